#include "support/parsed_tag.h"

#include "diagnostics/faults.h"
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
    platform::Failure failure;
    std::string scratch;
    platform::Next next;
    while ((next = platform::NextRawTagEntry(&tag, &raw, &failure)) == platform::Next::Got) {
        std::string_view value;
        if (!platform::DecodeTagValue(raw, &scratch, &value, &failure))
            return {{}, diagnostics::RowOf(failure.Kind).Stable};
        TagEntry& entry = parsed.Entries.emplace_back();
        entry.Key.assign(raw.Key);
        SplitAtCommas(value, entry);
    }
    if (next == platform::Next::Failed) return {{}, diagnostics::RowOf(failure.Kind).Stable};
    return parsed;
}

}  // namespace test_support
