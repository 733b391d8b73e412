#include "platform/word_reader.h"

#include <poll.h>

#include "platform/console.h"
#include "platform/unicode.h"

namespace platform {

namespace {

// The next byte of the input, into reader->LastByte.
Next NextByte(WordReader* reader, Failure* failure) {
    // Once the input has ended it is not asked again: a terminal would wait.
    if (reader->Last != Next::Got) return reader->Last;
    char read = 0;
    std::size_t count = 0;
    if (!ReadSome(reader->Descriptor, &read, 1, &count, failure)) return reader->Last = Next::Failed;
    if (count == 0) return reader->Last = Next::End;
    reader->LastByte = static_cast<unsigned char>(read);
    return Next::Got;
}

}  // namespace

Next ReadWord(WordReader* reader, std::string* word, Failure* failure) {
    word->clear();
    // The word's bytes are taken as they come and made valid UTF-8 once it
    // is whole: a white space character is valid UTF-8, and its first byte
    // cannot continue a character before it, so it stands whole at the end
    // of the bytes as soon as its last byte is read.
    std::string bytes;
    while (true) {
        Next next = NextByte(reader, failure);
        if (next == Next::Failed) return next;
        if (next == Next::End) break;
        bytes.push_back(static_cast<char>(reader->LastByte));
        // White space before the word is skipped; after it, it ends the word.
        if (std::size_t space = TrailingWhiteSpaceLength(bytes); space > 0) {
            bytes.resize(bytes.size() - space);
            if (!bytes.empty()) break;
        }
    }
    AppendWithValidUtf8(word, bytes);
    return word->empty() ? Next::End : Next::Got;
}

bool SkipRestOfLine(WordReader* reader, std::string* dropped, Failure* failure) {
    // Neither a line feed nor a carriage return is ever part of a longer
    // UTF-8 sequence, so the bytes need no decoding.
    Next next = Next::Got;
    pollfd ready{reader->Descriptor, POLLIN, 0};
    while (reader->LastByte != '\n' && reader->LastByte != '\r' && reader->Last == Next::Got &&
           poll(&ready, 1, 0) > 0) {
        next = NextByte(reader, failure);
        if (next == Next::Got) dropped->push_back(static_cast<char>(reader->LastByte));
    }
    return next != Next::Failed;
}

}  // namespace platform
