#include "utils/find_ui_tag.h"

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

bool FindUiTag(std::string_view quotedTag, std::string* scratch, std::string_view* uiTags, platform::Failure* failure) {
    std::string_view tag = quotedTag.substr(1, quotedTag.size() - 2);
    std::optional<std::string_view> value;
    bool read = platform::LookupTagValue(tag, "ui", scratch, &value, failure);
    if (read && value) {
        *uiTags = *value;
        return true;
    }
    // A tag without a ui entry is marked whole, backquotes and all.
    if (read) platform::Fail(failure, MissingUi(tag), {}, quotedTag);
    failure->Tag = quotedTag;
    return false;
}

}  // namespace utils
