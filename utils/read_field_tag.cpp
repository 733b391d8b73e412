#include "utils/read_field_tag.h"

#include <algorithm>

#include "platform/byte_search.h"
#include "utils/find_ui_tag.h"

namespace utils {

bool ReadFieldTag(std::string_view field, std::string* scratch, FieldTag* tag, platform::Failure* failure) {
    if (platform::FindBytes(field, "type") != std::string_view::npos) {
        *tag = {FieldLine::HoldsType, field.size(), {}, {}};
        return true;
    }
    std::size_t startBacktip = field.find('`');
    std::size_t endBacktip = startBacktip == std::string_view::npos ? startBacktip : field.find('`', startBacktip + 1);
    if (endBacktip == std::string_view::npos) {
        *tag = {FieldLine::Untagged, std::min(startBacktip, field.size()), {}, {}};
        return true;
    }
    std::string_view quotedTag = field.substr(startBacktip, endBacktip - startBacktip + 1);
    std::string_view uiTags;
    if (!FindUiTag(quotedTag, scratch, &uiTags, failure)) {
        failure->Line = field;
        return false;
    }
    *tag = {FieldLine::Tagged, startBacktip, quotedTag, uiTags};
    return true;
}

}  // namespace utils
