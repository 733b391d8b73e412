/*
 * Searches one string for several substrings in turn; with no substrings to look for the answer is
 * true.
 */
#include "utils/contains_many.h"

#include "platform/byte_search.h"

namespace utils {

bool ContainsMany(std::string_view s, std::span<const std::string_view> substrs) {
    for (std::string_view substr : substrs) {
        if (platform::FindBytes(s, substr) == std::string_view::npos) return false;
    }
    return true;
}

}  // namespace utils
