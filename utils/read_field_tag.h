#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace utils {

// What a trimmed field line holds before its name and type are split off.
enum class FieldLine : unsigned char {
    HoldsType,  // the line holds "type", and nothing is made of it
    Untagged,   // no tag: no backquote, or only one
    Tagged,     // a tag with a ui entry
};

struct FieldTag {
    FieldLine Kind = FieldLine::Untagged;
    std::size_t StartBacktip = 0;  // the first backquote, or the line's size when there is none
    std::string_view UiTags;       // the decoded value of the tag's first ui entry, when Tagged
};

// Reads a field line, already trimmed, as far as the splitter reads it
// before it writes the options and splits the line: a line holding "type"
// gives nothing, and the tag between the first two backquotes is read, its
// value decoded into *scratch where decoding changes it. Returns false,
// with *failure set, for a tag that does not read or has no ui entry
// (Fault::TagEmpty, TagOnlySpaces or TagWithoutUi, failure->At the whole
// tag with its backquotes, the bytes its report marks); failure->Tag is
// then the tag with its backquotes and failure->Line the field line.
bool ReadFieldTag(std::string_view field, std::string* scratch, FieldTag* tag, platform::Failure* failure);

}  // namespace utils
