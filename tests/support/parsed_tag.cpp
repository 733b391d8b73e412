#include "support/parsed_tag.h"

#include "platform/struct_tag.h"

namespace test_support {

namespace {

void SplitAtCommas(std::string_view value, TagEntry& entry) {
    std::size_t comma = value.find(',');
    entry.Name.assign(value.substr(0, comma));
    while (comma != std::string_view::npos) {
        value.remove_prefix(comma + 1);
        comma = value.find(',');
        entry.Options.emplace_back(value.substr(0, comma));
    }
}

}  // namespace

ParsedTag ParseStructTag(std::string_view tag) {
    ParsedTag parsed;
    platform::RawTagEntry raw;
    platform::TagError error;
    std::string scratch;
    while (platform::NextRawTagEntry(tag, raw, error)) {
        std::string_view value;
        if (!platform::DecodeTagValue(raw, scratch, value, error)) return {{}, error.Text};
        TagEntry& entry = parsed.Entries.emplace_back();
        entry.Key.assign(raw.Key);
        SplitAtCommas(value, entry);
    }
    if (!error.Text.empty()) return {{}, error.Text};
    return parsed;
}

}  // namespace test_support
