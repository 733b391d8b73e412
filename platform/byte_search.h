#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The ways to search a text for a needle: the C library's memmem, which
// runs everywhere, and a filter on the needle's first and last bytes with
// AVX2, which is faster on long texts where the processor has it.
enum class SearchKernel : unsigned char { Memmem, Avx2 };

// The fastest kernel that this processor runs. Whoever searches many long
// texts asks once and keeps the answer.
SearchKernel FastestSearchKernel();

// The index of the first occurrence of needle in haystack, or npos. An empty
// needle occurs at 0. FindBytesWith uses kernel, which the processor must
// run; FindBytes uses memmem.
std::size_t FindBytesWith(SearchKernel kernel, std::string_view haystack, std::string_view needle);
std::size_t FindBytes(std::string_view haystack, std::string_view needle);

// The index of the first byte of s that is a, b or c, or above 0x7F; npos
// when there is none. Eight bytes are tested at a time.
std::size_t FindAnyOrNonAscii(std::string_view s, char a, char b, char c);

// How many times c occurs in s.
std::size_t CountByte(std::string_view s, char c);

}  // namespace platform
