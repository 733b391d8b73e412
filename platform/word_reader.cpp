#include "platform/word_reader.h"

#include "platform/descriptor_io.h"
#include "platform/unicode.h"

namespace platform {

namespace {

constexpr int EndOfInput = -1;
constexpr int ReadFailure = -2;

int NextByte(WordReader& reader) {
    if (reader.PendingCount > 0) {
        unsigned char byte = reader.Pending[0];
        for (int i = 1; i < reader.PendingCount; ++i) reader.Pending[i - 1] = reader.Pending[i];
        --reader.PendingCount;
        return byte;
    }
    // Once the input has ended it is not asked again: a terminal would wait.
    if (reader.AtEnd) return EndOfInput;
    char byte = 0;
    std::size_t count = 0;
    if (ReadSome(reader.Descriptor, &byte, 1, count) != 0) return ReadFailure;
    if (count == 0) {
        reader.AtEnd = true;
        return EndOfInput;
    }
    return static_cast<unsigned char>(byte);
}

// Puts bytes back in front of whatever is still pending.
void PushBack(WordReader& reader, const unsigned char* bytes, int count) {
    for (int i = reader.PendingCount - 1; i >= 0; --i) reader.Pending[i + count] = reader.Pending[i];
    for (int i = 0; i < count; ++i) reader.Pending[i] = bytes[i];
    reader.PendingCount += count;
}

enum class Outcome { Character, End, Failure };

// Decodes the next character into its bytes; an invalid byte gives U+FFFD,
// and the bytes read after it are decoded again as the next characters.
Outcome NextCharacter(WordReader& reader, std::string& bytes, char32_t& codePoint) {
    int first = NextByte(reader);
    if (first == EndOfInput) return Outcome::End;
    if (first == ReadFailure) return Outcome::Failure;
    unsigned char sequence[4] = {static_cast<unsigned char>(first)};
    int length = Utf8SequenceLength(sequence[0]);
    bool valid = length > 0;
    int have = 1;
    while (valid && have < length) {
        int next = NextByte(reader);
        if (next == ReadFailure) return Outcome::Failure;
        if (next == EndOfInput) {
            valid = false;
            break;
        }
        sequence[have] = static_cast<unsigned char>(next);
        valid = Utf8ContinuationAccepted(sequence[0], have, sequence[have]);
        ++have;
    }
    if (!valid) {
        PushBack(reader, sequence + 1, have - 1);
        bytes.assign(ReplacementCharacter);
        codePoint = 0xFFFD;
        return Outcome::Character;
    }
    bytes.assign(reinterpret_cast<const char*>(sequence), static_cast<std::size_t>(length));
    codePoint = DecodeUtf8(bytes);
    return Outcome::Character;
}

}  // namespace

WordReader MakeWordReader(int descriptor) {
    WordReader reader;
    reader.Descriptor = descriptor;
    return reader;
}

std::string ReadWord(WordReader& reader) {
    std::string word;
    if (reader.Failed) return word;
    std::string bytes;
    char32_t codePoint = 0;
    while (true) {
        Outcome outcome = NextCharacter(reader, bytes, codePoint);
        if (outcome == Outcome::Failure) {
            reader.Failed = true;
            return {};
        }
        if (outcome == Outcome::End) return word;
        if (IsWhiteSpace(codePoint)) {
            if (word.empty()) continue;
            return word;
        }
        word.append(bytes);
    }
}

}  // namespace platform
