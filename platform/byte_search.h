#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The index of the first occurrence of needle in haystack, or npos. An empty
// needle occurs at 0. Uses the widest vector search the processor has.
std::size_t FindBytes(std::string_view haystack, std::string_view needle);

#if defined(__x86_64__)
// The vector searches FindBytes chooses between, open to tests so that each
// can be checked on any machine that runs it. FindBytesAvx2 needs a
// processor with AVX2.
std::size_t FindBytesSse2(std::string_view haystack, std::string_view needle);
std::size_t FindBytesAvx2(std::string_view haystack, std::string_view needle);
bool HasAvx2();
#endif

}  // namespace platform
