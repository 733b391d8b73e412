#pragma once

#include <string>
#include <string_view>

#include "platform/diagnostic.h"

namespace platform {

inline constexpr std::string_view TagKeySyntaxError = "bad syntax for struct tag key";
inline constexpr std::string_view TagPairSyntaxError = "bad syntax for struct tag pair";
inline constexpr std::string_view TagValueSyntaxError = "bad syntax for struct tag value";

// What is wrong with a tag that cannot be read.
enum class TagFault {
    None,
    NoKey,               // an entry starts with a byte that cannot start a key
    EndAfterKey,         // the tag ends right after a key
    EndAfterColon,       // the tag ends right after a key's colon
    NoColon,             // a key is followed by another byte than a colon
    NoOpeningQuote,      // the byte after the colon is not a double quote
    NoClosingQuote,      // the value's double quotes are not closed
    RawLineFeed,         // a line feed stands in the value as it is
    RawDoubleQuote,      // a double quote stands in the value unescaped
    UnknownEscape,       // a backslash before a byte that starts no escape
    ShortEscape,         // an escape without all the digits of its kind
    SurrogateEscape,     // \u or \U of a surrogate half
    EscapeAboveUnicode,  // \U above U+10FFFF
    OctalAboveByte,      // an octal escape above \377
};

// A tag that cannot be read: the failure's text, what is wrong, the key of
// the entry at fault (empty when there is none) and the bytes at fault. The
// views point into the tag; At is empty where the tag ends too soon, and
// then points at its end.
struct TagError {
    std::string_view Text;
    TagFault Fault = TagFault::None;
    std::string_view Key;
    std::string_view At;
};

// An entry as it stands in the tag: its key and the text between the double
// quotes of its value, not yet decoded.
struct RawTagEntry {
    std::string_view Key;
    std::string_view Body;
    bool DecodesToItself = false;  // no escape, no raw line feed, valid UTF-8
};

// Takes the next entry off the front of tag, without decoding its value, so
// that a caller that needs one entry reads the tag without copying it.
// Returns false at the end of the tag (error.Text empty) or on a syntax
// error of the key, the pair or the quotes.
bool NextRawTagEntry(std::string_view& tag, RawTagEntry& entry, TagError& error);

// The decoded value of an entry: its body itself when decoding would not
// change it, or else the body's decoding in scratch. Returns false, with
// error set, when the body breaks the literal's rules.
bool DecodeTagValue(const RawTagEntry& entry, std::string& scratch, std::string_view& value, TagError& error);

// The options of a decoded value as one text: what follows its first comma,
// commas and all; empty without a comma.
std::string_view TagOptionsText(std::string_view value);

// Decodes the text between the double quotes of an interpreted string
// literal. Returns false, with error's text, fault and bytes at fault set,
// when the text breaks the literal's rules. Raw bytes that are not valid
// UTF-8 become U+FFFD; bytes from octal and \x escapes pass through as they
// are.
bool DecodeInterpretedString(std::string_view body, std::string& out, TagError& error);

// Marks the bytes at fault, with the entry's key where the fault is in how
// the entry is built, and says in words what is wrong and how to mend it:
// "the value of ui has no closing double quote".
void DescribeTagError(const TagError& error, Diagnostic& where);

}  // namespace platform
