/*
 * Sorts a trimmed field line by what it holds: the test for "type" comes first, even over a tag,
 * then the search for backquotes, and only a line with two of them reaches LookupTagValue.
 * MissingUi picks the fault for a tag that reads but has no ui entry.
 */
#include "utils/read_field_tag.h"

#include <algorithm>
#include <optional>

#include "platform/struct_tag.h"

namespace utils {

namespace {

// Why a tag that reads has no ui entry: nothing, spaces, or entries of
// other keys.
platform::Fault MissingUi(std::string_view tag) {
    if (tag.empty()) return platform::Fault::TagEmpty;
    if (tag.find_first_not_of(' ') == std::string_view::npos) return platform::Fault::TagOnlySpaces;
    return platform::Fault::TagWithoutUi;
}

}  // namespace

bool ReadFieldTag(std::string_view field, std::string* scratch, FieldTag* tag, platform::Failure* failure) {
    if (field.find("type") != std::string_view::npos) {
        *tag = {FieldLine::HoldsType, field.size(), {}};
        return true;
    }
    std::size_t startBacktip = field.find('`');
    // Without a first backquote npos is passed on as it is: npos + 1 would wrap to 0.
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
        // A tag that does not read keeps the fault from LookupTagValue; only one that reads is
        // given its fault here.
        if (read) platform::Fail(failure, MissingUi(inside), {}, quotedTag);
        failure->Tag = quotedTag;
        failure->Line = field;
        return false;
    }
    *tag = {FieldLine::Tagged, startBacktip, *uiTags};
    return true;
}

}  // namespace utils
