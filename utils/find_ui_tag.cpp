#include "utils/find_ui_tag.h"

#include "platform/struct_tag.h"

namespace utils {

namespace {

using platform::Fault;

// What a tag without a ui entry holds: nothing, spaces, or other entries.
Fault MissingUiFault(std::string_view tag) {
    if (tag.empty()) return Fault::TagEmpty;
    return tag.find_first_not_of(' ') == std::string_view::npos ? Fault::TagOnlySpaces : Fault::TagWithoutUi;
}

}  // namespace

bool FindUiTag(std::string_view quotedTag, std::string* scratch, std::string_view* uiTags, platform::Failure* failure) {
    std::string_view inside = quotedTag.substr(1, quotedTag.size() - 2);
    std::string_view tag = inside;
    // Entries are looked at in place; only a value with escapes or invalid
    // UTF-8 is decoded, and a later entry's decoding must not overwrite the
    // ui value, so the others have a buffer of their own.
    std::string otherScratch;
    bool found = false;
    platform::RawTagEntry entry;
    platform::Next next;
    while ((next = platform::NextRawTagEntry(&tag, &entry, failure)) == platform::Next::Got) {
        bool isUi = !found && entry.Key == "ui";
        std::string_view value;
        if (!platform::DecodeTagValue(entry, isUi ? scratch : &otherScratch, &value, failure)) return false;
        if (isUi) {
            *uiTags = value;
            found = true;
        }
    }
    if (next == platform::Next::Failed) return false;
    if (!found) return platform::Fail(failure, MissingUiFault(inside), {}, quotedTag);
    return true;
}

}  // namespace utils
