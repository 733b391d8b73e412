#include "utils/split_struct_field.h"

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/struct_tag.h"
#include "platform/unicode.h"

namespace utils {

namespace {

using platform::Fault;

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

// A tag that has no ui entry: empty, only spaces, or other entries.
Fault MissingUiFault(std::string_view tag) {
    if (tag.empty()) return Fault::TagEmpty;
    return tag.find_first_not_of(' ') == std::string_view::npos ? Fault::TagOnlySpaces : Fault::TagWithoutUi;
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
    platform::Failure failure;
    platform::Next next;
    while ((next = platform::NextRawTagEntry(&tag, &entry, &failure)) == platform::Next::Got) {
        bool isUi = !uiTags && entry.Key == "ui";
        std::string_view value;
        if (!platform::DecodeTagValue(entry, isUi ? &uiScratch : &scratch, &value, &failure)) platform::Raise(failure);
        if (isUi) uiTags = value;
    }
    if (next == platform::Next::Failed) platform::Raise(failure);
    if (!uiTags) platform::Raise({MissingUiFault(quotedTag.substr(1, quotedTag.size() - 2)), 0, {}, quotedTag});
    WriteOptionsLine(*uiTags);
}

}  // namespace

std::optional<types::Field> SplitStructField(std::string_view field) {
    // The string's own find: on a text as short as one line, memmem costs
    // more in setting up than in searching.
    if (field.find("type") != std::string_view::npos) return std::nullopt;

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
