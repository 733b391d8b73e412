#pragma once

#include <cstdint>
#include <string_view>

#include "diagnostics/text_line.h"

namespace diagnostics {

// The gutter before a line of the file that a report shows, "   14 | ".
void RenderGutter(std::uint64_t lineNumber, TextLine* line);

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
