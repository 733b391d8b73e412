#include "diagnostics/elide_path.h"

#include "platform/unicode.h"

namespace diagnostics {

ElidedPath ElidePath(std::string_view path, std::size_t room) {
    std::size_t total = platform::ShownSize(path);
    if (total <= room) return {path, {}, false};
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
        platform::ShownCharacter shown = platform::ShowFront(path.substr(at));
        length = shown.Length;
        if (shownBefore + shown.TextSize <= headRoom) {
            headEnd = at + length;
            if (path[at] == '/') headAtSlash = headEnd;
        }
        if (tailStart == None && total - shownBefore <= tailRoom) tailStart = at;
        if (tailStart != None && tailAtSlash == None && path[at] == '/') tailAtSlash = at;
        shownBefore += shown.TextSize;
    }
    std::size_t tail = tailAtSlash != None ? tailAtSlash : tailStart == None ? path.size() : tailStart;
    return {path.substr(0, headAtSlash != None ? headAtSlash : headEnd), path.substr(tail), true};
}

}  // namespace diagnostics
