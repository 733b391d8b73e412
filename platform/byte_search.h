#pragma once

#include <bit>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

// The ways to search a text for a needle: the C library's memmem, which
// runs everywhere, and a filter on the needle's first and last bytes with
// AVX2, which is faster on long texts where the processor has it.
enum class SearchKernel : unsigned char { Memmem, Avx2 };

// The fastest kernel that this processor runs. Whoever searches many long
// texts asks once and keeps the answer. On x86-64 the answer is glibc's,
// which asked the processor at start-up, where glibc keeps it (2.33 on),
// and else the compiler's.
SearchKernel FastestSearchKernel();

// The index of the first occurrence of needle in haystack, or npos. An empty
// needle occurs at 0. FindBytesWith, for long texts, uses kernel, which the
// processor must run. FindBytes, for short texts such as one line, needs no
// set-up: where the processor has SSE2 (every x86-64 one), it tests the
// needle's first and last bytes for 16 positions at once.
std::size_t FindBytesWith(SearchKernel kernel, std::string_view haystack, std::string_view needle);
inline std::size_t FindBytes(std::string_view haystack, std::string_view needle);

// The index of the first byte of s that is a, b or c, or above 0x7F; npos
// when there is none. Sixteen bytes are tested at a time with SSE2, else
// eight.
inline std::size_t FindAnyOrNonAscii(std::string_view s, char a, char b, char c);

// How many more times up occurs in s than down, both counted in one pass.
inline long long ByteBalance(std::string_view s, char up, char down);

// Whether a and b hold the same bytes: by memcmp for long texts, here for
// short ones, such as keys, where it costs less than the call.
inline bool SameBytes(std::string_view a, std::string_view b);

// The searches of a line are called for every line of a struct, so they
// are made here, where the caller's constant bytes are known to them and
// they cost no call. What they seldom need is in byte_search.cpp.
namespace search_detail {

bool SameLongBytes(std::string_view a, std::string_view b);

// Whether the bytes at `at` hold the needle's middle, its first and last
// bytes being known to match.
inline bool SameMiddle(const char* at, std::string_view needle) {
    return SameBytes({at + 1, needle.size() - 2}, needle.substr(1, needle.size() - 2));
}

// The first whole match among the candidates of the block at `block`: bit k
// of mask stands for the position block + k, where the needle's first and
// last bytes match.
inline std::size_t FirstMatchIn(std::string_view haystack, std::string_view needle, std::size_t block, unsigned mask) {
    for (; mask != 0; mask &= mask - 1) {
        std::size_t at = block + static_cast<std::size_t>(__builtin_ctz(mask));
        if (SameMiddle(haystack.data() + at, needle)) return at;
    }
    return std::string_view::npos;
}

// FindAnyOrNonAscii eight bytes at a time, or one by one in fewer than eight.
std::size_t FindAnyOrNonAsciiInWords(std::string_view s, char a, char b, char c);

#if defined(__SSE2__)

inline constexpr std::size_t Width = 16;

inline __m128i Load(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The offset of the lowest bit set in the mask of a block, or the block's
// width when none is.
inline std::size_t LowestOf(unsigned mask) {
    return mask != 0 ? static_cast<std::size_t>(__builtin_ctz(mask)) : Width;
}

// Bit k is set when the needle's first byte stands at at + k and its last
// byte lastOffset further on.
inline unsigned Candidates(const char* at, __m128i first, __m128i last, std::size_t lastOffset) {
    __m128i both = _mm_and_si128(_mm_cmpeq_epi8(Load(at), first), _mm_cmpeq_epi8(Load(at + lastOffset), last));
    return static_cast<unsigned>(_mm_movemask_epi8(both));
}

// The needle's first and last bytes tested for 16 positions at once, as
// the AVX2 search does for 32. The positions left after the last whole
// block are tested by one more block that ends with them, the positions
// already tested masked off. Needs a needle of two bytes or more and 16
// positions or more.
inline std::size_t Find(std::string_view haystack, std::string_view needle) {
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    const std::size_t lastOffset = needle.size() - 1;
    const std::size_t positions = haystack.size() - lastOffset;
    const char* data = haystack.data();
    std::size_t block = 0;
    for (; block + Width <= positions; block += Width) {
        if (unsigned mask = Candidates(data + block, first, last, lastOffset); mask != 0) {
            if (std::size_t at = FirstMatchIn(haystack, needle, block, mask); at != std::string_view::npos) return at;
        }
    }
    if (block == positions) return std::string_view::npos;
    std::size_t finalBlock = positions - Width;
    unsigned untested = ~0u << (block - finalBlock);
    unsigned mask = Candidates(data + finalBlock, first, last, lastOffset) & untested;
    return mask != 0 ? FirstMatchIn(haystack, needle, finalBlock, mask) : std::string_view::npos;
}

// The offset of the first byte among the 16 at at that is a, b or c, or
// above 0x7F, or 16 when there is none.
inline std::size_t FirstAnyOrNonAscii(const char* at, __m128i a, __m128i b, __m128i c) {
    __m128i bytes = Load(at);
    // A byte above 0x7F has its high bit set, which is a hit as it is.
    __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, a), _mm_cmpeq_epi8(bytes, b)),
                                _mm_or_si128(_mm_cmpeq_epi8(bytes, c), bytes));
    return LowestOf(static_cast<unsigned>(_mm_movemask_epi8(hits)));
}

// Whole blocks in turn, then the block that ends s, whose bytes already
// tested hold no hit. Needs 16 bytes or more.
inline std::size_t FindAnyOrNonAscii(std::string_view s, char a, char b, char c) {
    const __m128i repeatedA = _mm_set1_epi8(a);
    const __m128i repeatedB = _mm_set1_epi8(b);
    const __m128i repeatedC = _mm_set1_epi8(c);
    std::size_t at = 0;
    for (; at + Width <= s.size(); at += Width) {
        std::size_t hit = FirstAnyOrNonAscii(s.data() + at, repeatedA, repeatedB, repeatedC);
        if (hit < Width) return at + hit;
    }
    if (at == s.size()) return std::string_view::npos;
    std::size_t last = s.size() - Width;
    std::size_t hit = FirstAnyOrNonAscii(s.data() + last, repeatedA, repeatedB, repeatedC);
    return hit < Width ? last + hit : std::string_view::npos;
}

// How many more of the lanes in counted hold up than hold down, among the
// 16 bytes at at.
inline int Balance(const char* at, __m128i up, __m128i down, unsigned counted) {
    __m128i bytes = Load(at);
    unsigned ups = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, up))) & counted;
    unsigned downs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, down))) & counted;
    // Most blocks hold neither, and cost no count.
    if ((ups | downs) == 0) return 0;
    return std::popcount(ups) - std::popcount(downs);
}

// Needs 16 bytes or more.
inline long long ByteBalance(std::string_view s, char up, char down) {
    const __m128i ups = _mm_set1_epi8(up);
    const __m128i downs = _mm_set1_epi8(down);
    long long balance = 0;
    std::size_t at = 0;
    for (; at + Width <= s.size(); at += Width) balance += Balance(s.data() + at, ups, downs, 0xFFFF);
    // The block that ends s, in its lanes not counted yet.
    if (at < s.size()) {
        unsigned uncounted = 0xFFFFu << (Width - (s.size() - at)) & 0xFFFF;
        balance += Balance(s.data() + s.size() - Width, ups, downs, uncounted);
    }
    return balance;
}

#endif

}  // namespace search_detail

inline bool SameBytes(std::string_view a, std::string_view b) {
    constexpr std::size_t Short = 8;
    if (a.size() != b.size()) return false;
    if (a.size() > Short) return search_detail::SameLongBytes(a, b);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

inline std::size_t FindBytes(std::string_view haystack, std::string_view needle) {
#if defined(__SSE2__)
    if (needle.size() >= 2 && haystack.size() >= needle.size() - 1 + search_detail::Width) {
        return search_detail::Find(haystack, needle);
    }
#endif
    return haystack.find(needle);
}

inline std::size_t FindAnyOrNonAscii(std::string_view s, char a, char b, char c) {
#if defined(__SSE2__)
    if (s.size() >= search_detail::Width) return search_detail::FindAnyOrNonAscii(s, a, b, c);
#endif
    return search_detail::FindAnyOrNonAsciiInWords(s, a, b, c);
}

inline long long ByteBalance(std::string_view s, char up, char down) {
#if defined(__SSE2__)
    if (s.size() >= search_detail::Width) return search_detail::ByteBalance(s, up, down);
#endif
    long long balance = 0;
    for (char c : s) balance += (c == up) - (c == down);
    return balance;
}

}  // namespace platform
