#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace platform {

// Eight bytes as one word, to be tested all at once: a byte b of a word w
// is found as a zero byte of w ^ BytesOf(b), whose top bit taking
// BytesOf(1) from that word sets.
inline std::uint64_t WordAt(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

constexpr std::uint64_t BytesOf(unsigned char b) {
    return std::uint64_t{0x0101010101010101} * b;
}

// Where a pass over text from at on, Step bytes at a time, stops: at the
// first Step bytes for which stops(where they start) holds, or where fewer
// than Step are left, for the caller to finish a byte at a time.
template <std::size_t Step = sizeof(std::uint64_t), typename Stops>
std::size_t PassWords(std::string_view text, std::size_t at, Stops stops) {
    while (at + Step <= text.size() && !stops(text.data() + at)) at += Step;
    return at;
}

// An entry as it stands in the tag: its key and the text between the double
// quotes of its value, not yet decoded.
struct RawTagEntry {
    std::string_view Key;
    std::string_view Body;
    // Plain ASCII with no escape and no line feed, which decodes to itself:
    // known only where the body was read for it, and else false.
    bool DecodesToItself = false;
};

// Takes the next entry off the front of *tag, without decoding its value,
// so that a caller that needs one entry reads the tag without copying it:
// of a tag that LookupTagValue reads whole, or of the part of one that it
// read before its fault, whose keys each end at their colon, which memchr
// finds (a tag without ui of one key of 65,000 bytes of commas and
// full-width commas in turn takes 1.61 times its mended run, 2.06 with its
// key searched for any byte that may end a key, 16 bytes at a time). The
// body is not read, beyond the search for its closing quote;
// DecodeTagValue decodes it.
// Gives Next::Got with *tag set to what follows the entry, or Next::End
// when only spaces are left (*tag then empty); Next::Failed, with *tag as
// it was, only for a tag that the lookup does not read.
Next NextRawTagEntry(std::string_view* tag, RawTagEntry* entry);

// Sets *value to the decoded value of an entry, its body's decoding, which
// replaces what *scratch held. Raw bytes that are not valid UTF-8 become
// U+FFFD; bytes from octal and \x escapes pass through as they are. Returns
// false, with *failure set, when the body breaks the literal's rules.
bool DecodeTagValue(const RawTagEntry& entry, std::string* scratch, std::string_view* value, Failure* failure);

// Reads every entry of tag (the text between the backquotes) with its value,
// so that a syntax error anywhere in it is found, and sets *value to the
// decoded value of the first entry whose key is key, or to nothing when no
// entry has that key. The value is a view of the tag, or of *scratch when
// decoding changed it. Returns false, with *failure set, on a syntax error.
bool LookupTagValue(std::string_view tag, std::string_view key, std::string* scratch,
                    std::optional<std::string_view>* value, Failure* failure);

}  // namespace platform
