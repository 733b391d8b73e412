#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace platform {

// How common a byte is in Go source, higher for more common ones: blanks
// and line feeds, then lower-case letters, then ASCII punctuation and
// digits, then upper-case letters, each kind of letter in the order of
// English text; bytes beyond ASCII are taken for the rarest.
constexpr int Commonness(unsigned char c) {
    constexpr std::string_view ByFrequency = "etaoinshrdlcumwfgypbvkjxqz";
    if (c == ' ' || c == '\t' || c == '\n') return 100;
    if (c >= 'a' && c <= 'z') return 70 - static_cast<int>(ByFrequency.find(static_cast<char>(c)));
    if (c >= 'A' && c <= 'Z') return 30 - static_cast<int>(ByFrequency.find(static_cast<char>(c - 'A' + 'a')));
    return c < 0x80 ? 40 : 0;
}

// The index in needle of its rarest byte, as Commonness tells.
constexpr std::size_t RarestByteOf(std::string_view needle) {
    std::size_t rarest = 0;
    for (std::size_t i = 1; i < needle.size(); ++i) {
        if (Commonness(static_cast<unsigned char>(needle[i])) <
            Commonness(static_cast<unsigned char>(needle[rarest]))) {
            rarest = i;
        }
    }
    return rarest;
}

// The index of the first occurrence of needle in haystack, or npos; an
// empty needle occurs at 0. memchr looks for the needle's byte at key,
// which should be its rarest, and the needle is compared in full only
// where that byte stands: std::string_view::find keys on the first byte,
// which on source text stops memchr far more often, and makes the search
// of 512 MiB take 1.48 times as long.
//
// They are called for every line of a struct, so they are defined here,
// where they cost their callers no call.
inline std::size_t FindBytes(std::string_view haystack, std::string_view needle, std::size_t key) {
    if (needle.empty()) return 0;
    if (needle.size() > haystack.size()) return std::string_view::npos;
    const char* data = haystack.data();
    const char* scan = data + key;
    const char* const stop = scan + (haystack.size() - needle.size() + 1);
    while (scan < stop) {
        const void* hit = std::memchr(scan, needle[key], static_cast<std::size_t>(stop - scan));
        if (hit == nullptr) break;
        const char* at = static_cast<const char*>(hit) - key;
        if (std::memcmp(at, needle.data(), needle.size()) == 0) return static_cast<std::size_t>(at - data);
        scan = static_cast<const char*>(hit) + 1;
    }
    return std::string_view::npos;
}

inline std::size_t FindBytes(std::string_view haystack, std::string_view needle) {
    return FindBytes(haystack, needle, RarestByteOf(needle));
}

// How many times c occurs in s: memchr from one to the next, for bytes that
// are rare in the text, such as braces in a line (std::count makes the big
// struct take 1.04 to 1.07 times as long).
inline std::size_t CountRareByte(std::string_view s, char c) {
    std::size_t count = 0;
    for (const char *at = s.data(), *end = at + s.size(); at != end; ++at, ++count) {
        at = static_cast<const char*>(std::memchr(at, c, static_cast<std::size_t>(end - at)));
        if (at == nullptr) break;
    }
    return count;
}

}  // namespace platform
