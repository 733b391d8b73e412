#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/file.h"

namespace platform {

// A line and its line feed (and a carriage return before it) must fit into
// this many bytes; the last line of a file without a final line feed may
// have one byte less.
inline constexpr std::size_t MaxLineBuffer = 65536;

inline constexpr std::string_view LineTooLongError = "token too long";

// Line numbers cost nothing until a failure asks for one: the reader keeps
// the file offset of its buffer, and the line feeds before the buffer are
// counted again from the file when it can be read again, or else as the
// bytes leave the buffer.
enum class LineCounting { Undecided, Rereading, AsDropped };

// Reads a file line by line through a buffer of one longest line, so that
// the whole lines before the last line feed in it can be skipped unsplit: a
// line that is too long fills the buffer without a line feed. A line is
// what stands between line feeds, without its line feed and one carriage
// return before it. Lines delivered are views into the buffer, valid until
// the next call.
struct LineReader {
    int Descriptor = -1;
    std::string_view Name;
    std::unique_ptr<char[]> Buffer;
    std::size_t Start = 0;               // first byte not yet delivered
    std::size_t End = 0;                 // end of the bytes read so far
    std::size_t SearchFrom = 0;          // no occurrence of the needle begins before this
    bool AtEnd = false;                  // the file has reported its end
    int ReadError = 0;                   // errno of a failed read
    bool TooLong = false;                // a line did not fit
    std::uint64_t BufferOffset = 0;      // of Buffer[0] in the file
    std::uint64_t LineFeedsDropped = 0;  // before Buffer[0], when counted AsDropped
    LineCounting Counting = LineCounting::Undecided;
};

LineReader MakeLineReader(const File& file);

// Fetches the next line. Returns false at the end of the input or on a
// failure, which FailIfBroken then raises.
bool NextLine(LineReader& reader, std::string_view& line);

// Skips the lines that do not contain needle and fetches the first one that
// does. Skipped lines are held to the same length limit as fetched ones.
bool NextLineContaining(LineReader& reader, std::string_view needle, std::string_view& line);

// The number, from 1, of the line that line (a line just delivered) is, or
// 0 when the file could not be read again to count it.
std::uint64_t LineNumberOf(const LineReader& reader, std::string_view line);

// Ends the run if the reader stopped on a failure rather than at the end:
// "read NAME: DESCRIPTION", or the over-long line with a diagnostic that
// says which line it is.
void FailIfBroken(const LineReader& reader);

}  // namespace platform
