/*
 * Turns a struct tag into entries that tests can compare: a lookup over the whole tag reports any
 * syntax error first, and only a tag that passes is walked, decoded and split at commas.
 */
#include "support/parsed_tag.h"

#include <optional>

#include "diagnostics/faults.h"
#include "platform/struct_tag.h"

namespace test_support {

namespace {

// The text before the first comma is the name, and each comma starts one more option, empty or
// not: "a,,b" gives a with "" and "b".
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

// The tag is read whole by the lookup, which finds its first fault, and then
// walked entry by entry.
ParsedTag ParseStructTag(std::string_view tag) {
    ParsedTag parsed;
    platform::Failure failure;
    std::string scratch;
    std::optional<std::string_view> found;
    if (!platform::LookupTagValue(tag, "", &scratch, &found, &failure)) {
        return {{}, diagnostics::RowOf(failure.Kind).Stable};
    }
    platform::RawTagEntry raw;
    while (platform::NextRawTagEntry(&tag, &raw) == platform::Next::Got) {
        std::string_view value;
        platform::DecodeTagValue(raw, &scratch, &value, &failure);
        TagEntry& entry = parsed.Entries.emplace_back();
        entry.Key.assign(raw.Key);
        SplitAtCommas(value, entry);
    }
    return parsed;
}

}  // namespace test_support
