#include "diagnostics/elide_path.h"

#include "platform/unicode.h"

namespace diagnostics {

ElidedPath ElidePath(std::string_view path, std::size_t room) {
    std::size_t total = platform::ShownSize(path);
    if (total <= room) return {path, {}, false};
    std::size_t keep = room > PathCut.size() ? room - PathCut.size() : 0;
    std::size_t headRoom = keep / 3;
    std::size_t tailRoom = keep - headRoom;
    // The head is as many whole characters as fit in headRoom, the tail all
    // from the first character on which the rest fits in tailRoom.
    std::size_t headEnd = 0;
    std::size_t tailStart = path.size();
    std::size_t shownBefore = 0;
    for (std::size_t at = 0; at < path.size();) {
        platform::ShownCharacter shown = platform::ShowFront(path.substr(at));
        if (shownBefore + shown.TextSize <= headRoom) headEnd = at + shown.Length;
        if (tailStart == path.size() && total - shownBefore <= tailRoom) tailStart = at;
        shownBefore += shown.TextSize;
        at += shown.Length;
    }
    // Each cut at a slash where one falls within it: a slash is a character
    // of its own, never a byte of another.
    std::string_view head = path.substr(0, headEnd);
    std::string_view tail = path.substr(tailStart);
    if (std::size_t slash = head.rfind('/'); slash != std::string_view::npos) head = head.substr(0, slash + 1);
    if (std::size_t slash = tail.find('/'); slash != std::string_view::npos) tail.remove_prefix(slash);
    return {head, tail, true};
}

}  // namespace diagnostics
