#include "diagnostics/diagnostic.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "platform/unicode.h"

namespace diagnostics {

void Append(TextLine* line, std::string_view text) {
    std::size_t room = TextLine::Capacity - line->Bytes.size();
    if (text.size() > room) {
        // Cut before the character that the first byte left out belongs to.
        text = text.substr(0, platform::CharacterStart(text, room));
        line->Cut = true;
    }
    line->Bytes.append(text);
}

void AppendNumber(TextLine* line, std::uint64_t number) {
    Append(line, std::to_string(number));
}

void AppendEscaped(TextLine* line, std::string_view bytes) {
    if (platform::AppendShown(&line->Bytes, bytes, TextLine::Capacity) < bytes.size()) line->Cut = true;
}

void AppendCodePoint(TextLine* line, char32_t codePoint) {
    char text[16];
    int size = std::snprintf(text, sizeof text, "U+%04" PRIX32, static_cast<std::uint32_t>(codePoint));
    Append(line, {text, static_cast<std::size_t>(size)});
}

ElidedPath ElidePath(std::string_view path, std::size_t room) {
    std::size_t keep = room > PathCut.size() ? room - PathCut.size() : 0;
    std::size_t headRoom = keep / 3;
    std::size_t tailRoom = keep - headRoom;
    // The head is as many whole characters as fit in headRoom; the path is
    // read from its start only until it is known not to fit in room.
    std::size_t headEnd = 0;
    std::size_t at = 0;
    for (std::size_t shownBefore = 0; at < path.size();) {
        platform::ShownCharacter shown = platform::ShowFront(path.substr(at));
        if (shownBefore + shown.TextSize > room) break;
        if (shownBefore + shown.TextSize <= headRoom) headEnd = at + shown.Length;
        shownBefore += shown.TextSize;
        at += shown.Length;
    }
    if (at == path.size()) return {path, {}, false};
    // The tail is all from the first character on which the rest fits in
    // tailRoom, read from the path's end.
    std::size_t tailStart = path.size();
    for (std::size_t shownAfter = 0; tailStart > 0;) {
        std::size_t start = platform::CharacterStart(path, tailStart - 1);
        std::size_t size = platform::ShowFront(path.substr(start)).TextSize;
        if (shownAfter + size > tailRoom) break;
        shownAfter += size;
        tailStart = start;
    }
    // Each cut at a slash where one falls within it: a slash is a character
    // of its own, never a byte of another.
    std::string_view head = path.substr(0, headEnd);
    std::string_view tail = path.substr(tailStart);
    if (std::size_t slash = head.rfind('/'); slash != std::string_view::npos) head = head.substr(0, slash + 1);
    if (std::size_t slash = tail.find('/'); slash != std::string_view::npos) tail.remove_prefix(slash);
    return {head, tail, true};
}

void RenderGutter(std::uint64_t lineNumber, TextLine* line, bool numbered) {
    char gutter[32];
    int size = std::snprintf(gutter, sizeof gutter, "%5" PRIu64 " | ", lineNumber);
    if (!numbered) std::fill(gutter, gutter + size - 2, ' ');
    Append(line, {gutter, static_cast<std::size_t>(size)});
}

namespace {

using platform::ShownCharacter;

// How a line of the file is shown under its location: the line, a window of
// it when it is wide, and the marker line under the marked bytes.
//
//    14 |     ID int `json:"id"`
//       |            ^~~~~~~~~~~
//
// Tabs are shown as four spaces and escaped bytes as their escapes; the
// marker follows the width of what is shown. The marked bytes are [markBegin,
// markEnd) of line, with caret among them, or caret == line.size() for the
// end of the line.
//
// A line too wide for EchoColumns, or whose shown bytes would not fit in a
// TextLine, is shown as its first columns (where the field's name is), an
// ellipsis, and a window around the caret's character: that character is
// always shown, whatever comes before it.
//
//    14 |     Description string `...tempty" xml:"description" yaml:"description" toml:"description" ui:textarea`
//       |                                                                                               ^~~~~~~~
struct MarkedLine {
    std::string_view Line;
    std::size_t Caret = 0;
    std::size_t MarkBegin = 0;
    std::size_t MarkEnd = 0;
};

// The most columns of a line that an echo shows, ellipses aside.
inline constexpr std::size_t EchoColumns = 100;

// Where the marked byte stands in a window of a wide line, from its left.
constexpr std::size_t LeftContext = 40;
// How much of the start of a wide line is kept before a window far to the
// right of it: where the field's name is.
constexpr std::size_t HeadColumns = 24;
// How much of a line too long to show is shown: where it starts, no more.
constexpr std::size_t StartColumns = 20;
constexpr std::string_view Ellipsis = "...";

// What stands for length bytes of the line in an echo: text, a column a byte.
ShownCharacter StandIn(std::size_t length, std::string_view text) {
    ShownCharacter shown;
    shown.Length = length;
    text.copy(shown.Text, text.size());
    shown.TextSize = shown.Columns = text.size();
    return shown;
}

// How the character at offset at of the marked line is shown in an echo,
// where a tab is as wide as it is in the file. A character of no width, such
// as a combining mark, is shown as its escape where the caret is, so that the
// caret has a column under it, and at the start of the line, where it would
// sit on the gutter.
ShownCharacter ShowInLine(const MarkedLine& marked, std::size_t at) {
    std::string_view s = marked.Line.substr(at);
    if (s[0] == '\t') return StandIn(1, "    ");
    ShownCharacter shown = platform::ShowFront(s);
    if (shown.Columns != 0 || (at != marked.Caret && at != 0)) return shown;
    return platform::ShowEscaped(s);
}

// Whole characters [Begin, End) of a line, and the columns and bytes that
// showing them takes.
struct Stretch {
    std::size_t Begin = 0;
    std::size_t End = 0;
    std::size_t Columns = 0;
    std::size_t Bytes = 0;
};

// What a stretch may take of an echo.
struct Room {
    std::size_t Columns = 0;
    std::size_t Bytes = 0;
};

Room Less(Room room, const Stretch& taken) {
    return {room.Columns - std::min(room.Columns, taken.Columns), room.Bytes - std::min(room.Bytes, taken.Bytes)};
}

// Counts the character in the stretch when it still fits in room.
bool Grow(Stretch* stretch, const ShownCharacter& shown, Room room) {
    if (stretch->Columns + shown.Columns > room.Columns || stretch->Bytes + shown.TextSize > room.Bytes) return false;
    stretch->Columns += shown.Columns;
    stretch->Bytes += shown.TextSize;
    return true;
}

constexpr Room Unlimited{SIZE_MAX, SIZE_MAX};

// The longest stretch from begin, the start of a character, that ends by
// limit and fits in room, each of its characters passed to visit(at, shown)
// as it is counted.
template <typename Visit>
Stretch Prefix(const MarkedLine& line, std::size_t begin, std::size_t limit, Room room, Visit visit) {
    Stretch stretch{begin, begin, 0, 0};
    for (ShownCharacter shown; stretch.End < limit; stretch.End += shown.Length) {
        shown = ShowInLine(line, stretch.End);
        if (!Grow(&stretch, shown, room)) break;
        visit(stretch.End, shown);
    }
    return stretch;
}

// A visit of Prefix that only measures.
constexpr auto Measure = [](std::size_t, const ShownCharacter&) {};

// The left side of a window, grown a character at a time from its end
// towards the line's start, and the start of its first character that has
// a width.
struct LeftSide {
    Stretch Taken;
    std::size_t WidthBegin = 0;
};

// Grows the left side while it begins at lowest or after and fits in room.
void GrowLeft(const MarkedLine& line, std::size_t lowest, Room room, LeftSide* left) {
    while (left->Taken.Begin > lowest) {
        std::size_t at = platform::CharacterStart(line.Line, left->Taken.Begin - 1);
        ShownCharacter shown = ShowInLine(line, at);
        if (!Grow(&left->Taken, shown, room)) break;
        left->Taken.Begin = at;
        if (shown.Columns != 0) left->WidthBegin = at;
    }
}

// The character that holds the caret, or the end of the line, which takes a
// column of the marker.
Stretch CaretCharacter(const MarkedLine& marked) {
    std::size_t size = marked.Line.size();
    if (marked.Caret >= size) return {size, size, 1, 0};
    return Prefix(marked, platform::CharacterStart(marked.Line, marked.Caret), marked.Caret + 1, Unlimited, Measure);
}

// The bounds of the window around the caret, from lowest on: the caret's
// character, LeftContext columns before it where the line has them, as much
// after it as the room leaves, and what is still left before it. Where the
// window does not reach lowest, it starts on a character that has a width.
Stretch WindowAround(const MarkedLine& line, const Stretch& caret, std::size_t lowest, Room room) {
    room = Less(room, caret);
    LeftSide side{{caret.Begin, caret.Begin, 0, 0}, caret.Begin};
    GrowLeft(line, lowest, {std::min(LeftContext, room.Columns), room.Bytes / 2}, &side);
    Stretch right = Prefix(line, caret.End, line.Line.size(), Less(room, side.Taken), Measure);
    // The room left of the right side holds the left one, which so grows.
    GrowLeft(line, lowest, Less(room, right), &side);
    // The characters of no width at its start would sit on the ellipsis.
    return {side.Taken.Begin > lowest ? side.WidthBegin : side.Taken.Begin, right.End};
}

// The marker for one shown character: a caret where the fault is, tildes
// under the rest of the marked bytes, spaces elsewhere. Returns whether the
// character is marked: whether its bytes hold any of the marked ones.
bool AppendMark(std::string* marker, const MarkedLine& marked, std::size_t at, const ShownCharacter& shown) {
    std::size_t end = at + shown.Length;
    bool isCaret = at <= marked.Caret && marked.Caret < end;
    bool isMarked = isCaret || (at < marked.MarkEnd && marked.MarkBegin < end);
    marker->append(shown.Columns, isMarked ? '~' : ' ');
    if (isCaret && shown.Columns != 0) (*marker)[marker->size() - shown.Columns] = '^';
    return isMarked;
}

// The stretches are measured to fit in the echo, which so takes them whole.
void RenderMarkedLine(const MarkedLine& marked, std::uint64_t lineNumber, TextLine* echo, TextLine* marker) {
    RenderGutter(lineNumber, echo);
    RenderGutter(lineNumber, marker, false);
    // The marker ends with its last mark.
    std::size_t markerEnd = marker->Bytes.size();
    auto show = [&](std::size_t at, const ShownCharacter& shown) {
        echo->Bytes.append(shown.Text, shown.TextSize);
        if (AppendMark(&marker->Bytes, marked, at, shown)) markerEnd = marker->Bytes.size();
    };
    std::string_view line = marked.Line;
    // Room for the line's text and an ellipsis on each side of a window.
    Room room{EchoColumns, TextLine::Capacity - echo->Bytes.size() - 2 * Ellipsis.size()};

    Stretch caret = CaretCharacter(marked);
    // The head is shown as it is measured: nothing comes before it. The
    // window after it reaches both the head and the end of a line that fits
    // whole, which is so shown whole.
    Stretch head = Prefix(marked, 0, caret.Begin, {HeadColumns, room.Bytes / 4}, show);
    Stretch window = WindowAround(marked, caret, head.End, Less(room, head));
    // The bytes left out between them stand as an ellipsis, marked or not.
    if (window.Begin != head.End) show(head.End, StandIn(window.Begin - head.End, Ellipsis));
    Prefix(marked, window.Begin, window.End, Unlimited, show);
    if (window.End < line.size()) echo->Bytes.append(Ellipsis);
    // A caret past the end of the line stands on a column of no text.
    if (caret.Begin == line.size()) show(line.size(), {.Columns = 1});
    marker->Bytes.resize(markerEnd);
}

}  // namespace

void RenderLineStart(std::string_view line, std::uint64_t lineNumber, TextLine* echo) {
    RenderGutter(lineNumber, echo);
    // Nothing is marked: the caret is past the line's end.
    MarkedLine unmarked{line, line.size(), line.size(), line.size()};
    Room room{StartColumns, TextLine::Capacity - echo->Bytes.size() - Ellipsis.size()};
    Stretch start = Prefix(unmarked, 0, line.size(), room, [&](std::size_t, const ShownCharacter& shown) {
        echo->Bytes.append(shown.Text, shown.TextSize);
    });
    if (start.End < line.size()) Append(echo, Ellipsis);
}

void Mark(Diagnostic* where, std::string_view caret, std::string_view marked) {
    where->Caret = caret.data();
    where->MarkBegin = std::min(marked.data(), caret.data());
    where->MarkEnd = std::max(marked.data() + marked.size(), caret.data() + std::max<std::size_t>(caret.size(), 1));
}

void Locate(Diagnostic* where, std::uint64_t lineNumber, std::string_view line) {
    auto offset = [&](const char* at) { return static_cast<std::size_t>(at - line.data()); };
    MarkedLine marked{line, offset(where->Caret), offset(where->MarkBegin), offset(where->MarkEnd)};
    where->Line = lineNumber;
    where->Column = marked.Caret + 1;
    RenderMarkedLine(marked, lineNumber, &where->Echo, &where->Marker);
    where->Caret = where->MarkBegin = where->MarkEnd = nullptr;
}

}  // namespace diagnostics
