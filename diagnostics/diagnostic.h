#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace diagnostics {

// A line of a report, which holds at most Capacity bytes: what does not fit
// is cut off, never in the middle of a character or an escape, and Cut
// tells that something was.
struct TextLine {
    static constexpr std::size_t Capacity = 1024;
    std::string Bytes;
    bool Cut = false;
};

inline std::string_view View(const TextLine& line) {
    return line.Bytes;
}

// Appends text as it is: text that comes from the tool, not from the file.
void Append(TextLine* line, std::string_view text);

void AppendNumber(TextLine* line, std::uint64_t number);

// Appends bytes from the file so that they cannot act on a terminal, each
// character as ShowFront shows it: control bytes, DEL and bytes that are not
// valid UTF-8 become \xHH, the characters that are not graphic or are
// default ignorable \uHHHH. What does not fit is cut before an escape.
void AppendEscaped(TextLine* line, std::string_view bytes);

// Appends a code point as U+XXXX, with four hexadecimal digits or more.
void AppendCodePoint(TextLine* line, char32_t codePoint);

// Appends text, with each {name} in it replaced by what fill(line, name)
// appends for it: the one way the report's texts get their particulars.
template <typename Fill>
void AppendFilled(TextLine* line, std::string_view text, Fill fill) {
    while (!text.empty()) {
        std::size_t open = text.find('{');
        Append(line, text.substr(0, open));
        if (open == std::string_view::npos) return;
        std::size_t close = text.find('}', open);
        fill(line, text.substr(open + 1, close - open - 1));
        text.remove_prefix(close + 1);
    }
}

// A path cut to fit a width: its start and its end, with the cut mark
// between them when the middle is left out. Head and Tail are views of the
// path; uncut, Head is the whole path.
struct ElidedPath {
    std::string_view Head;
    std::string_view Tail;
    bool Cut = false;
};

inline constexpr std::string_view PathCut = "...";

// The path shortened in its middle so that, shown as ShowFront shows it,
// it takes at most room bytes with the cut mark: a third of the room for
// its start and the rest for its end, each cut at a slash where one falls
// within it, "very/long/.../models.go". A room smaller than the cut mark
// keeps nothing but the mark.
ElidedPath ElidePath(std::string_view path, std::size_t room);

// The gutter before a line of the file that a report shows, "   14 | ", or
// unnumbered as many spaces and the bar, for the marker line under it.
void RenderGutter(std::uint64_t lineNumber, TextLine* line, bool numbered = true);

// Only the start of a line, for a line too long to show: its first columns
// and an ellipsis.
void RenderLineStart(std::string_view line, std::uint64_t lineNumber, TextLine* echo);

// Where in the file a failure was found and what is wrong there, ready to be
// written after the panic line:
//
//   models.go:14:12: this struct tag has no ui entry (its keys: json)
//      14 |     ID int `json:"id"`
//         |            ^~~~~~~~~~~
//
// Whoever finds the failure marks the bytes of the line it concerns and
// says what is wrong; whoever knows the line as read and its number then
// locates it, before the line is gone.
struct Diagnostic {
    const char* Caret = nullptr;  // the byte at fault, or the end of the line
    const char* MarkBegin = nullptr;
    const char* MarkEnd = nullptr;
    TextLine Explanation;
    std::uint64_t Line = 0;
    std::uint64_t Column = 0;  // of the caret's byte in the line as read, from 1
    TextLine Echo;
    TextLine Marker;  // empty when nothing is marked
    TextLine Help;    // how to mend a usual mistake, when one is recognised
};

void Mark(Diagnostic* where, std::string_view caret, std::string_view marked);

// Fills in the place of a marked diagnostic from the line that holds the
// marks, and forgets the pointers into it.
void Locate(Diagnostic* where, std::uint64_t lineNumber, std::string_view line);

}  // namespace diagnostics
