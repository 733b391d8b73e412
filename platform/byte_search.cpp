#include "platform/byte_search.h"

#include <string.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform {

namespace {

std::size_t IndexIn(std::string_view haystack, const void* found) {
    if (found == nullptr) return std::string_view::npos;
    return static_cast<std::size_t>(static_cast<const char*>(found) - haystack.data());
}

std::size_t FindByMemmem(std::string_view haystack, std::string_view needle, std::size_t from) {
    std::string_view rest = haystack.substr(from);
    return IndexIn(haystack, memmem(rest.data(), rest.size(), needle.data(), needle.size()));
}

// What the vector searches leave to plain code: empty and one-byte needles,
// and needles longer than the haystack.
bool IsTrivial(std::string_view haystack, std::string_view needle, std::size_t& result) {
    if (needle.empty()) {
        result = 0;
        return true;
    }
    if (needle.size() > haystack.size()) {
        result = std::string_view::npos;
        return true;
    }
    if (needle.size() == 1) {
        result = IndexIn(haystack, memchr(haystack.data(), needle[0], haystack.size()));
        return true;
    }
    return false;
}

#if defined(__x86_64__)

// Whether the needle stands at `at`, whose first and last bytes are known to
// match already.
bool MatchesAt(const char* at, std::string_view needle) {
    return memcmp(at + 1, needle.data() + 1, needle.size() - 2) == 0;
}

#endif

}  // namespace

#if defined(__x86_64__)

// Both searches test a block of positions at once for the needle's first
// byte at the position and its last byte where the needle would end, and
// compare the middle only where both match: rare in text, so the search
// runs at the speed of two loads and two compares per block.

std::size_t FindBytesSse2(std::string_view haystack, std::string_view needle) {
    if (std::size_t result; IsTrivial(haystack, needle, result)) return result;
    const char* data = haystack.data();
    const std::size_t lastOffset = needle.size() - 1;
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    std::size_t i = 0;
    for (; i + lastOffset + 16 <= haystack.size(); i += 16) {
        __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        __m128i atLast = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + lastOffset));
        __m128i both = _mm_and_si128(_mm_cmpeq_epi8(atFirst, first), _mm_cmpeq_epi8(atLast, last));
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(both)); mask != 0; mask &= mask - 1) {
            std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
            if (MatchesAt(data + at, needle)) return at;
        }
    }
    return FindByMemmem(haystack, needle, i);
}

__attribute__((target("avx2"))) std::size_t FindBytesAvx2(std::string_view haystack, std::string_view needle) {
    if (std::size_t result; IsTrivial(haystack, needle, result)) return result;
    const char* data = haystack.data();
    const std::size_t lastOffset = needle.size() - 1;
    const __m256i first = _mm256_set1_epi8(needle.front());
    const __m256i last = _mm256_set1_epi8(needle.back());
    std::size_t i = 0;
    for (; i + lastOffset + 32 <= haystack.size(); i += 32) {
        __m256i atFirst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        __m256i atLast = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + lastOffset));
        __m256i both = _mm256_and_si256(_mm256_cmpeq_epi8(atFirst, first), _mm256_cmpeq_epi8(atLast, last));
        for (auto mask = static_cast<unsigned>(_mm256_movemask_epi8(both)); mask != 0; mask &= mask - 1) {
            std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
            if (MatchesAt(data + at, needle)) return at;
        }
    }
    // The rest is shorter than a block: the narrower search takes it.
    std::size_t rest = FindBytesSse2(haystack.substr(i), needle);
    return rest == std::string_view::npos ? rest : i + rest;
}

bool HasAvx2() {
    return __builtin_cpu_supports("avx2");
}

std::size_t FindBytes(std::string_view haystack, std::string_view needle) {
    return HasAvx2() ? FindBytesAvx2(haystack, needle) : FindBytesSse2(haystack, needle);
}

#else

std::size_t FindBytes(std::string_view haystack, std::string_view needle) {
    if (std::size_t result; IsTrivial(haystack, needle, result)) return result;
    return FindByMemmem(haystack, needle, 0);
}

#endif

}  // namespace platform
