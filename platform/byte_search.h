#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The index of the first occurrence of needle in haystack, or npos. An empty
// needle occurs at 0.
std::size_t FindBytes(std::string_view haystack, std::string_view needle);

}  // namespace platform
