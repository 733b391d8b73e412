#include "utils/split_struct_field.h"

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/printed_form.h"
#include "platform/struct_tag.h"
#include "platform/unicode.h"

namespace utils {

namespace {

const platform::TagEntry* FindEntry(const std::vector<platform::TagEntry>& entries, std::string_view key) {
    for (const platform::TagEntry& entry : entries) {
        if (entry.Key == key) return &entry;
    }
    return nullptr;
}

void WriteUiOptions(std::string_view tag) {
    platform::ParsedTag parsed = platform::ParseStructTag(tag);
    if (!parsed.Error.empty()) platform::Fatal(parsed.Error);
    const platform::TagEntry* uiTags = FindEntry(parsed.Entries, "ui");
    if (uiTags == nullptr) platform::Fatal(TagDoesNotExistError);
    std::string line;
    platform::AppendTextList(line, uiTags->Options);
    line.push_back('\n');
    platform::WriteStandardOutput(line);
}

}  // namespace

std::optional<types::Field> SplitStructField(std::string_view field) {
    if (field.find("type") != std::string_view::npos) return std::nullopt;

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

    types::Field result;
    result.Name.assign(platform::TrimSpace(name));
    result.Type.assign(platform::TrimSpace(dataType));
    return result;
}

}  // namespace utils
