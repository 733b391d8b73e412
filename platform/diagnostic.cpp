#include "platform/diagnostic.h"

#include <algorithm>
#include <cstring>

#include "platform/unicode.h"

namespace platform {

namespace {

constexpr std::size_t TabColumns = 4;
constexpr std::size_t GutterDigits = 5;
// Where the marked byte stands in a window of a wide line, from its left.
constexpr std::size_t LeftContext = 40;
// How much of a line too long to show is shown: where it starts, no more.
constexpr std::size_t StartColumns = 20;
constexpr std::string_view Ellipsis = "...";

// One character of the file as it is shown: how many bytes of the file it
// stands for, the text that shows it and the columns that text takes.
struct Shown {
    std::size_t Length = 1;
    char Text[12] = {};
    std::size_t TextSize = 0;
    std::size_t Columns = 0;
};

// Characters that would act on a terminal or hide or reorder what is shown:
// the C1 controls, the bidirectional controls, the zero-width characters and
// the line and paragraph separators, the byte order mark, the tag characters.
bool MustBeEscaped(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) ||
           (c >= 0xE0000 && c <= 0xE007F);
}

// Combining marks take no column of their own.
bool IsCombining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F);
}

// East Asian wide and fullwidth characters, and emoji, take two columns.
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || c == 0x2329 || c == 0x232A || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE10 && c <= 0xFE19) ||
           (c >= 0xFE30 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
           (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

void PutHex(Shown& shown, std::uint32_t value, int digits) {
    static const char hex[] = "0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) shown.Text[shown.TextSize++] = hex[value >> shift & 15];
}

void EscapeAs(Shown& shown, std::string_view prefix, std::uint32_t value, int digits) {
    std::memcpy(shown.Text, prefix.data(), prefix.size());
    shown.TextSize = prefix.size();
    PutHex(shown, value, digits);
    shown.Columns = shown.TextSize;
}

// How the character at the front of s (not empty) is shown. A tab becomes
// spaces when tabs are expanded, and is escaped otherwise.
Shown ShowFront(std::string_view s, bool expandTabs) {
    Shown shown;
    auto lead = static_cast<unsigned char>(s[0]);
    if (lead == '\t' && expandTabs) {
        std::memset(shown.Text, ' ', TabColumns);
        shown.TextSize = shown.Columns = TabColumns;
    } else if (lead < 0x20 || lead == 0x7F) {
        EscapeAs(shown, "\\x", lead, 2);
    } else if (lead < 0x80) {
        shown.Text[0] = static_cast<char>(lead);
        shown.TextSize = shown.Columns = 1;
    } else if (std::size_t length = Utf8ValidLength(s); length == 0) {
        EscapeAs(shown, "\\x", lead, 2);
    } else if (char32_t c = DecodeUtf8(s.substr(0, length)); MustBeEscaped(c)) {
        shown.Length = length;
        if (c > 0xFFFF) {
            EscapeAs(shown, "\\U", c, 8);
        } else {
            EscapeAs(shown, "\\u", c, 4);
        }
    } else {
        shown.Length = length;
        std::memcpy(shown.Text, s.data(), length);
        shown.TextSize = length;
        shown.Columns = IsCombining(c) ? 0 : IsWide(c) ? 2 : 1;
    }
    return shown;
}

bool Fits(const TextLine& line, std::size_t size) {
    return size <= TextLine::Capacity - line.Size;
}

void AppendShown(TextLine& line, const Shown& shown) {
    if (Fits(line, shown.TextSize)) Append(line, {shown.Text, shown.TextSize});
}

void AppendRepeated(TextLine& line, char c, std::size_t count) {
    count = std::min(count, TextLine::Capacity - line.Size);
    std::memset(line.Bytes + line.Size, c, count);
    line.Size += count;
}

std::size_t DigitCount(std::uint64_t number) {
    std::size_t digits = 1;
    for (; number >= 10; number /= 10) ++digits;
    return digits;
}

// "   14 | ", or as many spaces and the bar for the marker line.
// An unknown line number, 0, leaves the number out.
void AppendGutter(TextLine& line, std::uint64_t lineNumber, bool numbered) {
    std::size_t digits = DigitCount(lineNumber);
    AppendRepeated(line, ' ', std::max(digits, GutterDigits) - digits);
    if (numbered && lineNumber != 0) {
        AppendNumber(line, lineNumber);
    } else {
        AppendRepeated(line, ' ', digits);
    }
    Append(line, " | ");
}

// Whether the shown character at byte at holds any of the bytes [begin, end).
bool Overlaps(std::size_t at, const Shown& shown, std::size_t begin, std::size_t end) {
    return at < end && begin < at + shown.Length;
}

// The columns the whole line takes, and the column where caret stands.
void MeasureLine(const MarkedLine& marked, std::size_t& lineColumns, std::size_t& caretColumn) {
    std::string_view line = marked.Line;
    lineColumns = 0;
    caretColumn = 0;
    for (std::size_t at = 0; at < line.size();) {
        Shown shown = ShowFront(line.substr(at), true);
        if (Overlaps(at, shown, marked.Caret, marked.Caret + 1)) caretColumn = lineColumns;
        lineColumns += shown.Columns;
        at += shown.Length;
    }
    if (marked.Caret >= line.size()) caretColumn = lineColumns++;
}

// The marker for one shown character: a caret where the fault is, tildes
// under the rest of the marked bytes, spaces elsewhere. Returns whether the
// character is marked.
bool AppendMark(TextLine& marker, const MarkedLine& marked, std::size_t at, const Shown& shown) {
    bool isCaret = Overlaps(at, shown, marked.Caret, marked.Caret + 1);
    bool isMarked = isCaret || Overlaps(at, shown, marked.MarkBegin, marked.MarkEnd);
    if (shown.Columns == 0) return isMarked;
    if (isCaret) {
        Append(marker, "^");
        AppendRepeated(marker, '~', shown.Columns - 1);
    } else {
        AppendRepeated(marker, isMarked ? '~' : ' ', shown.Columns);
    }
    return isMarked;
}

}  // namespace

std::string_view View(const TextLine& line) {
    return {line.Bytes, line.Size};
}

void Append(TextLine& line, std::string_view text) {
    std::size_t room = TextLine::Capacity - line.Size;
    if (text.size() > room) {
        // Cut before a character that would not fit whole.
        text = text.substr(0, room);
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.remove_suffix(1);
        if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.remove_suffix(1);
    }
    std::memcpy(line.Bytes + line.Size, text.data(), text.size());
    line.Size += text.size();
}

void AppendNumber(TextLine& line, std::uint64_t number) {
    char digits[20];
    std::size_t count = 0;
    do {
        digits[sizeof digits - ++count] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    Append(line, {digits + sizeof digits - count, count});
}

void AppendEscaped(TextLine& line, std::string_view bytes) {
    while (!bytes.empty()) {
        Shown shown = ShowFront(bytes, false);
        AppendShown(line, shown);
        bytes.remove_prefix(shown.Length);
    }
}

void RenderMarkedLine(const MarkedLine& marked, std::uint64_t lineNumber, TextLine& echo, TextLine& marker) {
    std::size_t lineColumns = 0;
    std::size_t caretColumn = 0;
    MeasureLine(marked, lineColumns, caretColumn);
    // The window of columns [from, to) that is shown.
    std::size_t from = 0;
    std::size_t to = lineColumns;
    if (lineColumns > EchoColumns) {
        from = caretColumn > LeftContext ? caretColumn - LeftContext : 0;
        to = std::min(from + EchoColumns, lineColumns);
        from = to - EchoColumns;
    }

    AppendGutter(echo, lineNumber, true);
    AppendGutter(marker, lineNumber, false);
    if (from > 0) {
        Append(echo, Ellipsis);
        AppendRepeated(marker, ' ', Ellipsis.size());
    }
    std::size_t markerSize = marker.Size;  // up to the last mark
    std::string_view line = marked.Line;
    std::size_t column = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        Shown shown = ShowFront(line.substr(at), true);
        if (column + shown.Columns > to) break;
        if (column >= from) {
            AppendShown(echo, shown);
            if (AppendMark(marker, marked, at, shown)) markerSize = marker.Size;
        }
        column += shown.Columns;
        at += shown.Length;
    }
    if (at >= line.size() && marked.Caret >= line.size()) {
        Append(marker, "^");
        markerSize = marker.Size;
    }
    if (at < line.size()) Append(echo, Ellipsis);
    marker.Size = markerSize;
}

void RenderLineStart(std::string_view line, std::uint64_t lineNumber, TextLine& echo) {
    AppendGutter(echo, lineNumber, true);
    std::size_t columns = 0;
    while (!line.empty()) {
        Shown shown = ShowFront(line, true);
        if (columns + shown.Columns > StartColumns) break;
        columns += shown.Columns;
        AppendShown(echo, shown);
        line.remove_prefix(shown.Length);
    }
    if (!line.empty()) Append(echo, Ellipsis);
}

void Mark(Diagnostic& where, std::string_view caret, std::string_view marked) {
    where.Caret = caret.data();
    where.MarkBegin = std::min(marked.data(), caret.data());
    where.MarkEnd = std::max(marked.data() + marked.size(), caret.data() + std::max<std::size_t>(caret.size(), 1));
}

void Locate(Diagnostic& where, std::uint64_t lineNumber, std::string_view line) {
    auto offset = [&](const char* at) { return static_cast<std::size_t>(at - line.data()); };
    MarkedLine marked{line, offset(where.Caret), offset(where.MarkBegin), offset(where.MarkEnd)};
    where.Located = true;
    where.LineNumber = lineNumber;
    where.Column = marked.Caret + 1;
    RenderMarkedLine(marked, lineNumber, where.Echo, where.Marker);
    where.Caret = where.MarkBegin = where.MarkEnd = nullptr;
}

}  // namespace platform
