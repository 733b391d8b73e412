#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One entry of a struct tag: key:"name,option,option...".
struct TagEntry {
    std::string Key;
    std::string Name;
    std::vector<std::string> Options;
};

inline constexpr std::string_view TagKeySyntaxError = "bad syntax for struct tag key";
inline constexpr std::string_view TagPairSyntaxError = "bad syntax for struct tag pair";
inline constexpr std::string_view TagValueSyntaxError = "bad syntax for struct tag value";

// The entries of a tag in tag order, or one of the three syntax errors above
// (Error is empty on success).
struct ParsedTag {
    std::vector<TagEntry> Entries;
    std::string_view Error;
};

ParsedTag ParseStructTag(std::string_view tag);

// Decodes the text between the double quotes of an interpreted string
// literal. Returns false when the text breaks the literal's rules. Raw bytes
// that are not valid UTF-8 become U+FFFD; bytes from octal and \x escapes
// pass through as they are.
bool DecodeInterpretedString(std::string_view body, std::string& out);

}  // namespace platform
