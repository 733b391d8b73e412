#include "platform/fatal.h"

#include <limits.h>

#include <cstring>
#include <memory>
#include <new>

#include "platform/console.h"
#include "platform/descriptor_io.h"
#include "platform/unicode_escape.h"

namespace platform {

namespace {

// A report goes out in one write of at most PIPE_BUF bytes, which a pipe
// takes whole, so that runs sharing standard error never split it.
constexpr std::size_t ReportCapacity = PIPE_BUF;
// The least of a long path that its location line keeps, start and end.
constexpr std::size_t LeastPathShown = 24;
constexpr std::string_view PathCut = "...";

// The bytes of one report, on the heap: the failure path must not need
// more stack than a successful run.
struct ReportBuffer {
    char Bytes[ReportCapacity];
    std::size_t Size = 0;
};

std::size_t Room(const ReportBuffer& out) {
    return ReportCapacity - out.Size;
}

void Put(ReportBuffer& out, std::string_view text) {
    std::memcpy(out.Bytes + out.Size, text.data(), text.size());
    out.Size += text.size();
}

// Puts line and a line feed when both fit whole.
void PutLine(ReportBuffer& out, std::string_view prefix, std::string_view line) {
    if (prefix.size() + line.size() + 1 > Room(out)) return;
    Put(out, prefix);
    Put(out, line);
    Put(out, "\n");
}

std::string_view TextOf(const ShownCharacter& shown) {
    return {shown.Text, shown.TextSize};
}

std::size_t ShownSize(std::string_view path) {
    std::size_t size = 0;
    while (!path.empty()) {
        ShownCharacter shown = ShowFront(path);
        size += shown.TextSize;
        path.remove_prefix(shown.Length);
    }
    return size;
}

void PutShown(ReportBuffer& out, std::string_view path) {
    while (!path.empty()) {
        ShownCharacter shown = ShowFront(path);
        Put(out, TextOf(shown));
        path.remove_prefix(shown.Length);
    }
}

// Puts the path escaped as the echo is, so that nothing in it acts on a
// terminal. A path that takes more than room keeps its start and its end
// around "...", cut at slashes where they fall within them:
// "very/long/.../models.go".
void PutPath(ReportBuffer& out, std::string_view path, std::size_t room) {
    std::size_t total = ShownSize(path);
    if (total <= room) return PutShown(out, path);
    std::size_t keep = room > PathCut.size() ? room - PathCut.size() : 0;
    std::size_t headRoom = keep / 3;
    std::size_t tailRoom = keep - headRoom;
    constexpr std::size_t None = std::string_view::npos;
    std::size_t headEnd = 0;
    std::size_t headAtSlash = None;
    std::size_t tailStart = None;
    std::size_t tailAtSlash = None;
    std::size_t shownBefore = 0;
    for (std::size_t at = 0, length = 0; at < path.size(); at += length) {
        ShownCharacter shown = ShowFront(path.substr(at));
        std::size_t size = shown.TextSize;
        length = shown.Length;
        if (shownBefore + size <= headRoom) {
            headEnd = at + length;
            if (path[at] == '/') headAtSlash = headEnd;
        }
        if (tailStart == None && total - shownBefore <= tailRoom) tailStart = at;
        if (tailStart != None && tailAtSlash == None && path[at] == '/') tailAtSlash = at;
        shownBefore += size;
    }
    PutShown(out, path.substr(0, headAtSlash != None ? headAtSlash : headEnd));
    Put(out, PathCut);
    PutShown(out, path.substr(tailAtSlash != None ? tailAtSlash : tailStart == None ? path.size() : tailStart));
}

void PutNumber(ReportBuffer& out, std::uint64_t number) {
    TextLine digits;
    AppendNumber(digits, number);
    Put(out, View(digits));
}

std::size_t SizeOfLine(const TextLine& line, std::size_t prefix = 0) {
    return line.Size == 0 ? 0 : prefix + line.Size + 1;
}

bool WriteReport(const ReportBuffer& out) {
    Failure failure;
    return WriteAll(StandardError, {out.Bytes, out.Size}, &failure);
}

}  // namespace

std::string ErrorDescription(int errnum) {
    std::string description = std::strerror(errnum);
    if (!description.empty() && description[0] >= 'A' && description[0] <= 'Z') {
        description[0] = static_cast<char>(description[0] - 'A' + 'a');
    }
    return description;
}

void Raise(const Failure& failure) {
    throw Panic{std::string(StableText(failure.Kind)), failure};
}

void RaiseSystemFailure(const Failure& failure, std::string_view name) {
    std::string text;
    text.append(StableText(failure.Kind)).append(" ").append(name).append(": ").append(ErrorDescription(failure.Errno));
    throw Panic{std::move(text), failure};
}

bool ReportPanic(std::string_view text) {
    Failure failure;
    return WriteAllPieces(StandardError, {"panic: ", text, "\n"}, &failure);
}

bool ReportDiagnostic(std::string_view path, const Diagnostic& where) {
    std::unique_ptr<ReportBuffer> out(new (std::nothrow) ReportBuffer);
    if (!out) return false;
    std::string_view changed = NoteText(Note::FileChanged);
    constexpr std::string_view HelpPrefix = "help: ";
    constexpr std::string_view NotePrefix = "note: ";
    std::size_t after = SizeOfLine(where.Echo) + SizeOfLine(where.Marker) + SizeOfLine(where.Help, HelpPrefix.size()) +
                        (where.FileChanged ? NotePrefix.size() + changed.size() + 1 : 0);
    // The location line: ":LINE:COLUMN: " holds at most 44 bytes.
    std::size_t place = 44 + where.Explanation.Size + 1;
    std::size_t pathRoom =
        ReportCapacity > after + place + LeastPathShown ? ReportCapacity - after - place : LeastPathShown;
    PutPath(*out, path, pathRoom);
    if (where.LineNumber != 0) {
        Put(*out, ":");
        PutNumber(*out, where.LineNumber);
        Put(*out, ":");
        PutNumber(*out, where.Column);
    }
    PutLine(*out, ": ", View(where.Explanation));
    if (where.Echo.Size > 0) PutLine(*out, "", View(where.Echo));
    if (where.Marker.Size > 0) PutLine(*out, "", View(where.Marker));
    if (where.Help.Size > 0) PutLine(*out, HelpPrefix, View(where.Help));
    if (where.FileChanged) PutLine(*out, NotePrefix, changed);
    return WriteReport(*out);
}

bool ReportNote(std::string_view path, std::uint64_t lineNumber, const TextLine& note) {
    std::unique_ptr<ReportBuffer> out(new (std::nothrow) ReportBuffer);
    if (!out) return false;
    PutPath(*out, path, ReportCapacity > note.Size + 64 ? ReportCapacity - note.Size - 64 : LeastPathShown);
    if (lineNumber != 0) {
        Put(*out, ":");
        PutNumber(*out, lineNumber);
    }
    PutLine(*out, ": note: ", View(note));
    return WriteReport(*out);
}

}  // namespace platform
