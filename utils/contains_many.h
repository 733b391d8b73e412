#pragma once

#include <span>
#include <string_view>

namespace utils {

// Whether every one of substrs occurs in s, by bytes. They are tried in
// order and the test stops at the first that is missing.
bool ContainsMany(std::string_view s, std::span<const std::string_view> substrs);

}  // namespace utils
