#include "utils/find_ui_tag.h"

#include "platform/struct_tag.h"

namespace utils {

bool FindUiTag(std::string_view quotedTag, std::string* scratch, std::string_view* uiTags, platform::Failure* failure) {
    std::string_view tag = quotedTag.substr(1, quotedTag.size() - 2);
    if (platform::ReadUiValue(tag, scratch, uiTags, failure)) return true;
    // A tag without a ui entry is marked whole, backquotes and all.
    if (platform::LacksUi(failure->Kind)) failure->At = quotedTag;
    return false;
}

}  // namespace utils
