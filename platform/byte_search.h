#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The index of the first occurrence of needle in haystack, or npos. An empty
// needle occurs at 0. Uses the widest vector search the processor has.
std::size_t FindBytes(std::string_view haystack, std::string_view needle);

// The index of the first byte of s that is a, b or c, or above 0x7F; npos
// when there is none. Eight bytes are tested at a time.
std::size_t FindAnyOrNonAscii(std::string_view s, char a, char b, char c);

// How many times c occurs in s.
std::size_t CountByte(std::string_view s, char c);

#if defined(__x86_64__)
// The vector search that FindBytes uses where the processor has AVX2, open
// to tests so that it is checked on every machine that can run it.
std::size_t FindBytesAvx2(std::string_view haystack, std::string_view needle);
bool HasAvx2();
#endif

}  // namespace platform
