#include "utils/split_struct_field.h"

#include <algorithm>
#include <string>

#include "platform/byte_search.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/struct_tag.h"
#include "platform/unicode.h"

namespace utils {

namespace {

// Writes the ui entry's options as one line in the printed form of a list.
// The options are the value's pieces after its first comma, so the commas
// between them become the list's spaces.
void WriteOptionsLine(std::string_view uiTags) {
    std::string_view options = platform::TagOptionsText(uiTags);
    std::string line;
    line.reserve(options.size() + 3);
    line.append("[").append(options);
    std::replace(line.begin() + 1, line.end(), ',', ' ');
    line.append("]\n");
    platform::WriteStandardOutput(line);
}

// Reads the whole tag, so that a syntax error anywhere in it ends the run,
// and writes the options of its first ui entry. Entries are looked at in
// place; only a value with escapes or invalid UTF-8 is decoded into a copy.
void WriteUiOptions(std::string_view tag) {
    std::string scratch;
    std::string uiScratch;
    std::optional<std::string_view> uiTags;
    platform::RawTagEntry entry;
    std::string_view error;
    while (platform::NextRawTagEntry(tag, entry, error)) {
        bool isUi = !uiTags && entry.Key == "ui";
        std::string_view value;
        if (!platform::DecodeTagValue(entry, isUi ? uiScratch : scratch, value)) {
            platform::Fatal(platform::TagValueSyntaxError);
        }
        if (isUi) uiTags = value;
    }
    if (!error.empty()) platform::Fatal(error);
    if (!uiTags) platform::Fatal(TagDoesNotExistError);
    WriteOptionsLine(*uiTags);
}

}  // namespace

std::optional<types::Field> SplitStructField(std::string_view field) {
    if (platform::FindBytes(field, "type") != std::string_view::npos) return std::nullopt;

    std::size_t startBacktip = field.find('`');
    if (startBacktip == std::string_view::npos) {
        startBacktip = field.size();
    } else if (std::size_t endBacktip = field.find('`', startBacktip + 1); endBacktip != std::string_view::npos) {
        WriteUiOptions(field.substr(startBacktip + 1, endBacktip - startBacktip - 1));
    }

    // Only the first two pieces between single spaces matter; the rest of
    // the line is ignored.
    std::string_view declaration = platform::TrimSpace(field.substr(0, startBacktip));
    std::size_t firstSpace = declaration.find(' ');
    if (firstSpace == std::string_view::npos) return std::nullopt;
    std::string_view name = declaration.substr(0, firstSpace);
    std::string_view rest = declaration.substr(firstSpace + 1);
    std::string_view dataType = rest.substr(0, rest.find(' '));

    return types::Field{std::string(platform::TrimSpace(name)), std::string(platform::TrimSpace(dataType)), {}};
}

}  // namespace utils
