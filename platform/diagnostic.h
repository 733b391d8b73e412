#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// A line of text of fixed capacity, so that a failure report is made and
// written without taking memory. What does not fit is cut off, never in the
// middle of a character or an escape.
struct TextLine {
    static constexpr std::size_t Capacity = 1024;
    char Bytes[Capacity];
    std::size_t Size = 0;
};

std::string_view View(const TextLine& line);

// Appends text as it is: text that comes from the tool, not from the file.
void Append(TextLine& line, std::string_view text);

void AppendNumber(TextLine& line, std::uint64_t number);

// Appends bytes from the file so that they cannot act on a terminal, each
// character as ShowFront shows it: control bytes, DEL and bytes that are not
// valid UTF-8 become \xHH, the characters that are not graphic or are
// default ignorable \uHHHH. What does not fit is cut before an escape.
void AppendEscaped(TextLine& line, std::string_view bytes);

// Only the start of a line, for a line too long to show: its first columns
// and an ellipsis.
void RenderLineStart(std::string_view line, std::uint64_t lineNumber, TextLine& echo);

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
    std::uint64_t LineNumber = 0;  // 0 when it could not be told
    std::uint64_t Column = 0;      // of the caret's byte in the line as read, from 1
    bool FileChanged = false;      // the file no longer holds the line, so it has no number
    TextLine Echo;
    TextLine Marker;  // empty when nothing is marked
    TextLine Help;    // how to mend a usual mistake, when one is recognised
};

void Mark(Diagnostic& where, std::string_view caret, std::string_view marked);

// Fills in the place of a marked diagnostic from the line that holds the
// marks, and forgets the pointers into it.
void Locate(Diagnostic& where, std::uint64_t lineNumber, std::string_view line);

}  // namespace platform

namespace platform {

// Appends text, an explanation of the failure catalogue, with each {name}
// in it replaced by what fill(line, name) appends for it.
template <typename Fill>
void AppendFilled(TextLine& line, std::string_view text, Fill fill) {
    while (!text.empty()) {
        std::size_t open = text.find('{');
        Append(line, text.substr(0, open));
        if (open == std::string_view::npos) return;
        std::size_t close = text.find('}', open);
        fill(line, text.substr(open + 1, close - open - 1));
        text.remove_prefix(close + 1);
    }
}

}  // namespace platform
