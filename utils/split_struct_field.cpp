#include "utils/split_struct_field.h"

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/unicode.h"
#include "utils/read_field_tag.h"

namespace utils {

namespace {

// Writes the ui entry's options as one line in the printed form of a list,
// escaped on a terminal so that none of their bytes acts on it. The options
// are the value's pieces after its first comma (none without one), so the
// commas between them become the list's spaces; an escape holds no comma,
// so they are replaced in what is shown.
bool WriteOptionsLine(std::string_view uiTags, bool forTerminal, platform::Failure* failure) {
    std::size_t comma = uiTags.find(',');
    std::string_view options = comma == std::string_view::npos ? std::string_view() : uiTags.substr(comma + 1);
    std::string shown;
    options = platform::ShownIf(forTerminal, options, &shown);
    // Most lines are short and are made on the stack: 0.918 of the time of
    // a std::string on the big struct.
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
    return platform::WriteAll(platform::StandardOutput, {line, size}, failure);
}

}  // namespace

bool SplitStructField(std::string_view field, types::FieldList* fields, platform::Failure* failure) {
    std::string scratch;
    FieldTag tag;
    if (!ReadFieldTag(field, &scratch, &tag, failure)) return false;
    if (tag.Kind == FieldLine::HoldsType) return true;
    if (tag.Kind == FieldLine::Tagged) {
        if (!WriteOptionsLine(tag.UiTags, fields->ForTerminal, failure)) return false;
        ++fields->OptionsLines;
    }

    // The line came trimmed, so only the end before a backquote can hold
    // white space. Only the first two pieces between single spaces matter;
    // the rest of the line is ignored.
    std::string_view declaration = platform::TrimTrailingSpace(field.substr(0, tag.StartBacktip));
    std::size_t firstSpace = declaration.find(' ');
    if (firstSpace == std::string_view::npos) return true;
    std::string_view name = declaration.substr(0, firstSpace);
    std::string_view rest = declaration.substr(firstSpace + 1);
    std::string_view dataType = rest.substr(0, rest.find(' '));

    types::AppendField(fields, platform::TrimSpace(name), platform::TrimSpace(dataType));
    return true;
}

}  // namespace utils
