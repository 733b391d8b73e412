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
    // Most lines are short and are made on the stack.
    char shortLine[256];
    std::string longLine;
    char* line = shortLine;
    std::size_t size = options.size() + 3;
    if (size > sizeof shortLine) {
        longLine.resize(size);
        line = longLine.data();
    }
    line[0] = '[';
    std::replace_copy(options.begin(), options.end(), line + 1, ',', ' ');
    line[size - 2] = ']';
    line[size - 1] = '\n';
    platform::WriteStandardOutput({line, size});
}

[[noreturn]] void FailAtTagError(const platform::TagError& error) {
    platform::Panic panic{std::string(error.Text), {}};
    platform::DescribeTagError(error, panic.Where);
    throw panic;
}

bool IsUiInOtherCase(std::string_view key) {
    return key.size() == 2 && (key[0] == 'u' || key[0] == 'U') && (key[1] == 'i' || key[1] == 'I');
}

// Says what the tag without a ui entry holds instead: nothing, spaces, or
// the keys of its entries.
void ExplainMissingUi(std::string_view tag, platform::TextLine& explanation) {
    constexpr std::size_t KeysNamed = 8;
    if (tag.empty()) return platform::Append(explanation, "this struct tag is empty");
    platform::RawTagEntry entry;
    platform::TagError error;
    std::size_t keys = 0;
    bool uiInOtherCase = false;
    while (platform::NextRawTagEntry(tag, entry, error)) {
        uiInOtherCase |= IsUiInOtherCase(entry.Key);
        if (++keys > KeysNamed) continue;
        platform::Append(explanation, keys == 1 ? "this struct tag has no ui entry (its keys: " : ", ");
        platform::AppendEscaped(explanation, entry.Key);
    }
    if (keys == 0) return platform::Append(explanation, "this struct tag holds only spaces");
    if (keys > KeysNamed) {
        platform::Append(explanation, " and ");
        platform::AppendNumber(explanation, keys - KeysNamed);
        platform::Append(explanation, " more");
    }
    platform::Append(explanation, "); every tagged field needs one, such as ui:\"text\"");
    if (uiInOtherCase) platform::Append(explanation, ", and keys are case-sensitive");
}

[[noreturn]] void FailWithoutUiEntry(std::string_view quotedTag) {
    platform::Panic panic{std::string(TagDoesNotExistError), {}};
    platform::Mark(panic.Where, quotedTag.substr(0, 1), quotedTag);
    ExplainMissingUi(quotedTag.substr(1, quotedTag.size() - 2), panic.Where.Explanation);
    throw panic;
}

// Reads the whole tag, backquotes included, so that a syntax error anywhere
// in it ends the run, and writes the options of its first ui entry. Entries
// are looked at in place; only a value with escapes or invalid UTF-8 is
// decoded into a copy.
void WriteUiOptions(std::string_view quotedTag) {
    std::string_view tag = quotedTag.substr(1, quotedTag.size() - 2);
    // The ui value may live in its scratch until the end of the tag; a later
    // entry's decoding must not overwrite it, so it has a buffer of its own.
    std::string scratch;
    std::string uiScratch;
    std::optional<std::string_view> uiTags;
    platform::RawTagEntry entry;
    platform::TagError error;
    while (platform::NextRawTagEntry(tag, entry, error)) {
        bool isUi = !uiTags && entry.Key == "ui";
        std::string_view value;
        if (!platform::DecodeTagValue(entry, isUi ? uiScratch : scratch, value, error)) FailAtTagError(error);
        if (isUi) uiTags = value;
    }
    if (!error.Text.empty()) FailAtTagError(error);
    if (!uiTags) FailWithoutUiEntry(quotedTag);
    WriteOptionsLine(*uiTags);
}

}  // namespace

std::optional<types::Field> SplitStructField(std::string_view field) {
    if (platform::FindBytes(field, "type") != std::string_view::npos) return std::nullopt;

    std::size_t startBacktip = field.find('`');
    if (startBacktip == std::string_view::npos) {
        startBacktip = field.size();
    } else if (std::size_t endBacktip = field.find('`', startBacktip + 1); endBacktip != std::string_view::npos) {
        WriteUiOptions(field.substr(startBacktip, endBacktip - startBacktip + 1));
    }

    // The line came trimmed, so only the end before a backquote can hold
    // white space. Only the first two pieces between single spaces matter;
    // the rest of the line is ignored.
    std::string_view declaration = platform::TrimTrailingSpace(field.substr(0, startBacktip));
    std::size_t firstSpace = declaration.find(' ');
    if (firstSpace == std::string_view::npos) return std::nullopt;
    std::string_view name = declaration.substr(0, firstSpace);
    std::string_view rest = declaration.substr(firstSpace + 1);
    std::string_view dataType = rest.substr(0, rest.find(' '));

    return types::Field{std::string(platform::TrimSpace(name)), std::string(platform::TrimSpace(dataType)), {}};
}

}  // namespace utils
