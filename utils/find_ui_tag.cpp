#include "utils/find_ui_tag.h"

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

bool FailFindingUiTag(std::string_view quotedTag, bool read, platform::Failure* failure) {
    // A tag without a ui entry is marked whole, backquotes and all.
    if (read) platform::Fail(failure, MissingUi(quotedTag.substr(1, quotedTag.size() - 2)), {}, quotedTag);
    failure->Tag = quotedTag;
    return false;
}

}  // namespace utils
