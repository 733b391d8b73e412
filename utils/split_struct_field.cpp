#include "utils/split_struct_field.h"

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/struct_tag.h"
#include "platform/unicode.h"
#include "platform/unicode_escape.h"
#include "utils/find_ui_tag.h"

namespace utils {

namespace {

// The options line as a terminal shows it: the options escaped, so that
// none of their bytes acts on it.
void WriteOptionsLineForTerminal(std::string_view options) {
    std::string line = "[";
    std::string spaced(options);
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    platform::AppendTerminalSafe(line, spaced);
    line.append("]\n");
    platform::WriteStandardOutput(line);
}

// Writes the ui entry's options as one line in the printed form of a list.
// The options are the value's pieces after its first comma, so the commas
// between them become the list's spaces.
void WriteOptionsLine(std::string_view uiTags, const platform::Console& console) {
    std::string_view options = platform::TagOptionsText(uiTags);
    if (console.OutputIsTerminal) return WriteOptionsLineForTerminal(options);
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

// Ends the run with a failure of the tag in field, the line that the hints
// of its report look at.
[[noreturn]] void RaiseTagFailure(platform::Failure failure, std::string_view field) {
    failure.Line = field;
    platform::Raise(failure);
}

// Reads the whole tag, backquotes included, so that a syntax error anywhere
// in it ends the run, and writes the options of its first ui entry.
void WriteUiOptions(std::string_view quotedTag, std::string_view field, const platform::Console& console) {
    std::string scratch;
    std::string_view uiTags;
    platform::Failure failure;
    if (!FindUiTag(quotedTag, &scratch, &uiTags, &failure)) RaiseTagFailure(failure, field);
    WriteOptionsLine(uiTags, console);
}

}  // namespace

std::optional<types::Field> SplitStructField(std::string_view field, const platform::Console& console) {
    // The string's own find: on a text as short as one line, memmem costs
    // more in setting up than in searching.
    if (field.find("type") != std::string_view::npos) return std::nullopt;

    std::string_view quotedTag;
    std::size_t startBacktip = platform::FindTagOfLine(field, &quotedTag);
    if (!quotedTag.empty()) WriteUiOptions(quotedTag, field, console);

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
