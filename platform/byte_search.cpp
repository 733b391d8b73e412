#include "platform/byte_search.h"

#include <string.h>

#include <bit>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// glibc's record of the processor (2.33 on), found by configuring. Its
// header is written for C, where _Bool is a type; to C++ it is bool.
#if UIFIELDS_HAVE_GLIBC_CPU_FEATURES
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#endif

namespace platform {

namespace {

std::size_t IndexIn(std::string_view haystack, const void* found) {
    if (found == nullptr) return std::string_view::npos;
    return static_cast<std::size_t>(static_cast<const char*>(found) - haystack.data());
}

std::size_t FindByMemmem(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return 0;
    if (needle.size() > haystack.size()) return std::string_view::npos;
    return IndexIn(haystack, memmem(haystack.data(), haystack.size(), needle.data(), needle.size()));
}

}  // namespace

#if defined(__x86_64__)

// The search tests 32 positions at once for the needle's first byte at the
// position and its last byte where the needle would end, and compares the
// middle only where both match: rare in text, so it runs at the speed of two
// loads and two compares per 32 bytes. The positions left after the last
// whole block are tested by one more block that ends with the haystack, its
// positions already tested masked off. Haystacks of fewer than 32 positions,
// and processors without AVX2, are left to memmem.

namespace {

constexpr std::size_t BlockWidth = 32;

struct NeedleEnds {
    __m256i First;
    __m256i Last;
    std::size_t LastOffset;
};

__attribute__((target("avx2"))) NeedleEnds EndsOf(std::string_view needle) {
    return {_mm256_set1_epi8(needle.front()), _mm256_set1_epi8(needle.back()), needle.size() - 1};
}

// Byte k is all ones when the first and last bytes of the needle match for
// the position at + k.
__attribute__((target("avx2"))) __m256i CandidateBytes(const char* at, const NeedleEnds& ends) {
    __m256i atFirst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i atLast = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + ends.LastOffset));
    return _mm256_and_si256(_mm256_cmpeq_epi8(atFirst, ends.First), _mm256_cmpeq_epi8(atLast, ends.Last));
}

__attribute__((target("avx2"))) unsigned Candidates(const char* at, const NeedleEnds& ends) {
    return static_cast<unsigned>(_mm256_movemask_epi8(CandidateBytes(at, ends)));
}

// The first whole block from `block` on, in steps of BlockWidth, that holds
// a candidate, with its candidates in mask; or, with mask 0, the first block
// that would not be whole. Kept apart from the comparison of the middle,
// whose call would cost the loop its vector registers; two blocks are tested
// a step, with one branch for both.
__attribute__((target("avx2"), noinline)) std::size_t NextCandidates(std::string_view haystack, std::string_view needle,
                                                                     std::size_t block, std::size_t positions,
                                                                     unsigned& mask) {
    const NeedleEnds ends = EndsOf(needle);
    const char* data = haystack.data();
    for (; block + 2 * BlockWidth <= positions; block += 2 * BlockWidth) {
        __m256i low = CandidateBytes(data + block, ends);
        __m256i high = CandidateBytes(data + block + BlockWidth, ends);
        __m256i both = _mm256_or_si256(low, high);
        if (!_mm256_testz_si256(both, both)) {
            mask = static_cast<unsigned>(_mm256_movemask_epi8(low));
            if (mask != 0) return block;
            mask = static_cast<unsigned>(_mm256_movemask_epi8(high));
            return block + BlockWidth;
        }
    }
    for (; block + BlockWidth <= positions; block += BlockWidth) {
        mask = Candidates(data + block, ends);
        if (mask != 0) return block;
    }
    mask = 0;
    return block;
}

}  // namespace

namespace {

__attribute__((target("avx2"))) std::size_t FindByAvx2(std::string_view haystack, std::string_view needle) {
    if (needle.size() < 2 || needle.size() > haystack.size()) return FindByMemmem(haystack, needle);
    const std::size_t positions = haystack.size() - needle.size() + 1;
    if (positions < BlockWidth) return FindByMemmem(haystack, needle);
    std::size_t block = 0;
    while (true) {
        unsigned mask = 0;
        block = NextCandidates(haystack, needle, block, positions, mask);
        if (mask == 0) break;
        if (std::size_t at = search_detail::FirstMatchIn(haystack, needle, block, mask); at != std::string_view::npos) {
            return at;
        }
        block += BlockWidth;
    }
    if (block == positions) return std::string_view::npos;
    std::size_t finalBlock = positions - BlockWidth;
    unsigned untested = ~0u << (block - finalBlock);
    unsigned mask = Candidates(haystack.data() + finalBlock, EndsOf(needle)) & untested;
    return search_detail::FirstMatchIn(haystack, needle, finalBlock, mask);
}

}  // namespace

SearchKernel FastestSearchKernel() {
#if UIFIELDS_HAVE_GLIBC_CPU_FEATURES
    // glibc (2.33 on) has asked the processor at start-up, and the system
    // whether it keeps the AVX registers, for its own string functions. To
    // ask again would cost a CPUID, which a virtual machine traps, and the
    // builtin would bring libgcc's probe, which runs at every start-up.
    bool avx2 = CPU_FEATURE_ACTIVE(AVX2);
#else
    bool avx2 = __builtin_cpu_supports("avx2");
#endif
    return avx2 ? SearchKernel::Avx2 : SearchKernel::Memmem;
}

std::size_t FindBytesWith(SearchKernel kernel, std::string_view haystack, std::string_view needle) {
    return kernel == SearchKernel::Avx2 ? FindByAvx2(haystack, needle) : FindByMemmem(haystack, needle);
}

#else

SearchKernel FastestSearchKernel() {
    return SearchKernel::Memmem;
}

std::size_t FindBytesWith(SearchKernel, std::string_view haystack, std::string_view needle) {
    return FindByMemmem(haystack, needle);
}

#endif

namespace {

constexpr std::uint64_t EachByte = 0x0101010101010101;
constexpr std::uint64_t HighBits = 0x8080808080808080;

// The high bit of each zero byte of word is set, and no bit below the first
// zero byte, so the lowest set bit marks the first zero byte.
std::uint64_t ZeroBytes(std::uint64_t word) {
    return (word - EachByte) & ~word & HighBits;
}

}  // namespace

namespace search_detail {

bool SameLongBytes(std::string_view a, std::string_view b) {
    return memcmp(a.data(), b.data(), a.size()) == 0;
}

std::size_t FindAnyOrNonAsciiInWords(std::string_view s, char a, char b, char c) {
    if constexpr (std::endian::native == std::endian::little) {
        if (s.size() >= 8) {
            const std::uint64_t repeatedA = EachByte * static_cast<unsigned char>(a);
            const std::uint64_t repeatedB = EachByte * static_cast<unsigned char>(b);
            const std::uint64_t repeatedC = EachByte * static_cast<unsigned char>(c);
            auto hitsAt = [&](std::size_t at) {
                std::uint64_t word;
                memcpy(&word, s.data() + at, 8);
                return (word & HighBits) | ZeroBytes(word ^ repeatedA) | ZeroBytes(word ^ repeatedB) |
                       ZeroBytes(word ^ repeatedC);
            };
            auto firstHit = [](std::size_t at, std::uint64_t hits) {
                return at + static_cast<std::size_t>(__builtin_ctzll(hits)) / 8;
            };
            std::size_t i = 0;
            for (; i + 8 <= s.size(); i += 8) {
                if (std::uint64_t hits = hitsAt(i)) return firstHit(i, hits);
            }
            if (i == s.size()) return std::string_view::npos;
            // The last bytes are read as the word that ends s; the bytes of
            // it already tested hold no hit.
            std::size_t last = s.size() - 8;
            std::uint64_t hits = hitsAt(last);
            return hits != 0 ? firstHit(last, hits) : std::string_view::npos;
        }
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        char byte = s[i];
        if (byte == a || byte == b || byte == c || static_cast<unsigned char>(byte) >= 0x80) return i;
    }
    return std::string_view::npos;
}

}  // namespace search_detail

}  // namespace platform
