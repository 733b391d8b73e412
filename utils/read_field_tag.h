#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/byte_search.h"
#include "platform/failure.h"
#include "platform/struct_tag.h"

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
//
// It is read for every line of a struct, so it is defined here, where it
// costs its callers no call: 0.989 of the time on the big struct.
inline bool ReadFieldTag(std::string_view field, std::string* scratch, FieldTag* tag, platform::Failure* failure) {
    constexpr std::string_view Type = "type";
    if (platform::FindBytes(field, Type, platform::RarestByteOf(Type)) != std::string_view::npos) {
        *tag = {FieldLine::HoldsType, field.size(), {}};
        return true;
    }
    std::size_t startBacktip = field.find('`');
    std::size_t endBacktip = startBacktip == std::string_view::npos ? startBacktip : field.find('`', startBacktip + 1);
    if (endBacktip == std::string_view::npos) {
        *tag = {FieldLine::Untagged, std::min(startBacktip, field.size()), {}};
        return true;
    }
    std::string_view quotedTag = field.substr(startBacktip, endBacktip - startBacktip + 1);
    std::string_view inside = quotedTag.substr(1, quotedTag.size() - 2);
    std::optional<std::string_view> uiTags;
    bool read = platform::LookupTagValue(inside, "ui", scratch, &uiTags, failure);
    if (!read || !uiTags) {
        // A tag that reads has no ui entry where it is empty, holds only
        // spaces, or holds entries of other keys.
        using platform::Fault;
        bool spaces = inside.find_first_not_of(' ') == std::string_view::npos;
        Fault missing = inside.empty() ? Fault::TagEmpty : spaces ? Fault::TagOnlySpaces : Fault::TagWithoutUi;
        if (read) platform::Fail(failure, missing, {}, quotedTag);
        failure->Tag = quotedTag;
        failure->Line = field;
        return false;
    }
    *tag = {FieldLine::Tagged, startBacktip, *uiTags};
    return true;
}

}  // namespace utils
