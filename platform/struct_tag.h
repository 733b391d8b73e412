#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view TagKeySyntaxError = "bad syntax for struct tag key";
inline constexpr std::string_view TagPairSyntaxError = "bad syntax for struct tag pair";
inline constexpr std::string_view TagValueSyntaxError = "bad syntax for struct tag value";

// An entry as it stands in the tag: its key and the text between the double
// quotes of its value, not yet decoded.
struct RawTagEntry {
    std::string_view Key;
    std::string_view Body;
    bool DecodesToItself = false;  // no escape, no raw line feed, valid UTF-8
};

// Takes the next entry off the front of tag, without decoding its value, so
// that a caller that needs one entry reads the tag without copying it.
// Returns false at the end of the tag (error empty) or on a syntax error of
// the key, the pair or the quotes (error set to its text).
bool NextRawTagEntry(std::string_view& tag, RawTagEntry& entry, std::string_view& error);

// The decoded value of an entry: its body itself when decoding would not
// change it, or else the body's decoding in scratch. Returns false when the
// body breaks the literal's rules.
bool DecodeTagValue(const RawTagEntry& entry, std::string& scratch, std::string_view& value);

// The options of a decoded value as one text: what follows its first comma,
// commas and all; empty without a comma.
std::string_view TagOptionsText(std::string_view value);

// Decodes the text between the double quotes of an interpreted string
// literal. Returns false when the text breaks the literal's rules. Raw bytes
// that are not valid UTF-8 become U+FFFD; bytes from octal and \x escapes
// pass through as they are.
bool DecodeInterpretedString(std::string_view body, std::string& out);

}  // namespace platform
