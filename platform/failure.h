#pragma once

#include <string_view>

namespace platform {

// Every way a run can fail. What goes with each fault, the stable text of
// its panic line, its explanation for a person, its notes, what its marker
// covers and the hints it can get, stands in one row of the table in
// diagnostics/faults.cpp.
enum class Fault : unsigned char {
    None,
    // Failures of the system, whose text names the operation and the file.
    Open,
    Read,
    Write,
    OutOfMemory,
    // A line of the file that does not fit the line buffer.
    LineTooLong,
    // A struct tag that cannot be read.
    TagNoKey,               // an entry starts with a byte that cannot start a key
    TagEndAfterKey,         // the tag ends right after a key
    TagEndAfterColon,       // the tag ends right after a key's colon
    TagNoColon,             // a key is followed by another byte than a colon
    TagNoOpeningQuote,      // the byte after the colon is not a double quote
    TagNoClosingQuote,      // the value's double quotes are not closed
    TagRawLineFeed,         // a line feed stands in the value as it is
    TagRawDoubleQuote,      // a double quote stands in the value unescaped
    TagUnknownEscape,       // a backslash before a byte that starts no escape
    TagShortEscape,         // an escape without all the digits of its kind
    TagSurrogateEscape,     // \u or \U of a surrogate half
    TagEscapeAboveUnicode,  // \U above U+10FFFF
    TagOctalAboveByte,      // an octal escape above \377
    // A struct tag that can be read but has no ui entry.
    TagEmpty,
    TagOnlySpaces,
    TagWithoutUi,
};

// What a function that failed tells its caller: the fault, the errno of a
// failed system call, and for a fault in the file's text the key of the
// entry at fault (empty when there is none) and the bytes at fault. The
// views point into the text that was read; At is empty where the text ends
// too soon, and then points at its end. For a struct tag, Tag is the tag
// with its backquotes and Line the trimmed field line that holds it, once
// the splitter has told them: the report reads the whole tag and what
// stands around it.
struct Failure {
    Fault Kind = Fault::None;
    int Errno = 0;
    std::string_view Key;
    std::string_view At;
    std::string_view Tag;
    std::string_view Line;
};

// Fills in failure and returns false, so that a function that fails can
// say so in one statement: return Fail(failure, Fault::Read, errno).
inline bool Fail(Failure* failure, Fault kind, int errnum = 0) {
    *failure = {kind, errnum, {}, {}, {}, {}};
    return false;
}

inline bool Fail(Failure* failure, Fault kind, std::string_view key, std::string_view at) {
    *failure = {kind, 0, key, at, {}, {}};
    return false;
}

// What a reader of a sequence (lines, tag entries, words) gives at each
// call: the next item, the end of the sequence, or a failure that it has
// described in the Failure it was handed.
enum class Next : unsigned char { Got, End, Failed };

}  // namespace platform
