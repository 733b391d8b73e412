#include "platform/byte_search.h"

#include <string.h>

namespace platform {

std::size_t FindBytes(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return 0;
    const void* found = memmem(haystack.data(), haystack.size(), needle.data(), needle.size());
    if (found == nullptr) return std::string_view::npos;
    return static_cast<std::size_t>(static_cast<const char*>(found) - haystack.data());
}

}  // namespace platform
