#include "platform/word_reader.h"

#include <poll.h>

#include "platform/console.h"
#include "platform/unicode.h"

namespace platform {

namespace {

// The next byte of the input into *byte.
Next NextByte(WordReader* reader, unsigned char* byte, Failure* failure) {
    if (reader->PendingCount > 0) {
        *byte = reader->Pending[0];
        for (int i = 1; i < reader->PendingCount; ++i) reader->Pending[i - 1] = reader->Pending[i];
        --reader->PendingCount;
        return Next::Got;
    }
    // Once the input has ended it is not asked again: a terminal would wait.
    if (reader->Last != Next::Got) return reader->Last;
    char read = 0;
    std::size_t count = 0;
    if (!ReadSome(reader->Descriptor, &read, 1, &count, failure)) return reader->Last = Next::Failed;
    if (count == 0) return reader->Last = Next::End;
    reader->LastByte = *byte = static_cast<unsigned char>(read);
    return Next::Got;
}

// Puts bytes back in front of whatever is still pending.
void PushBack(WordReader* reader, const unsigned char* bytes, int count) {
    for (int i = reader->PendingCount - 1; i >= 0; --i) reader->Pending[i + count] = reader->Pending[i];
    for (int i = 0; i < count; ++i) reader->Pending[i] = bytes[i];
    reader->PendingCount += count;
}

// Decodes the next character into *bytes and *codePoint; an invalid byte
// gives U+FFFD, and the bytes read after it are decoded again as the next
// characters.
Next NextCharacter(WordReader* reader, std::string* bytes, char32_t* codePoint, Failure* failure) {
    unsigned char sequence[4] = {};
    if (Next first = NextByte(reader, &sequence[0], failure); first != Next::Got) return first;
    int length = Utf8SequenceLength(sequence[0]);
    bool valid = length > 0;
    int have = 1;
    while (valid && have < length) {
        Next next = NextByte(reader, &sequence[have], failure);
        if (next == Next::Failed) return next;
        valid = next == Next::Got && Utf8ContinuationAccepted(sequence[0], have, sequence[have]);
        if (next == Next::Got) ++have;
    }
    if (!valid) {
        PushBack(reader, sequence + 1, have - 1);
        bytes->assign(ReplacementCharacter);
        *codePoint = 0xFFFD;
        return Next::Got;
    }
    bytes->assign(reinterpret_cast<const char*>(sequence), static_cast<std::size_t>(length));
    *codePoint = DecodeUtf8(*bytes);
    return Next::Got;
}

}  // namespace

WordReader MakeWordReader(int descriptor) {
    WordReader reader;
    reader.Descriptor = descriptor;
    return reader;
}

Next ReadWord(WordReader* reader, std::string* word, Failure* failure) {
    word->clear();
    std::string bytes;
    char32_t codePoint = 0;
    while (true) {
        Next next = NextCharacter(reader, &bytes, &codePoint, failure);
        if (next == Next::Failed) {
            word->clear();
            return next;
        }
        if (next == Next::End) return word->empty() ? Next::End : Next::Got;
        if (IsWhiteSpace(codePoint) && !word->empty()) return Next::Got;
        if (!IsWhiteSpace(codePoint)) word->append(bytes);
    }
}

bool SkipRestOfLine(WordReader* reader, std::string* dropped, Failure* failure) {
    // Neither a line feed nor a carriage return is ever part of a longer
    // UTF-8 sequence, so the bytes need no decoding.
    unsigned char byte = reader->LastByte;
    Next next = Next::Got;
    pollfd ready{reader->Descriptor, POLLIN, 0};
    while (byte != '\n' && byte != '\r' && reader->Last == Next::Got && poll(&ready, 1, 0) > 0) {
        next = NextByte(reader, &byte, failure);
        if (next == Next::Got) dropped->push_back(static_cast<char>(byte));
    }
    return next != Next::Failed;
}

}  // namespace platform
