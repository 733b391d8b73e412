#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

// A plain UTF-8 decoder for the checks, kept apart from the tool's: the
// length of the valid character at s[at] and its code point, or 0 when the
// byte there does not start one (overlong forms, surrogates and values above
// U+10FFFF are not valid).
std::size_t CharacterLength(std::string_view s, std::size_t at, std::uint32_t& codePoint);

}  // namespace fuzz
