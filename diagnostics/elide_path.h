#pragma once

#include <cstddef>
#include <string_view>

namespace diagnostics {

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

}  // namespace diagnostics
