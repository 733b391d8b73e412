/*
 * Takes the length from the lead byte, folds in six bits from each continuation byte, then checks
 * the finished value; codePoint may hold a partial value when the result is 0, so callers must
 * test the length first.
 */
#include "plain_utf8.h"

namespace fuzz {

std::size_t CharacterLength(std::string_view s, std::size_t at, std::uint32_t& codePoint) {
    auto lead = static_cast<unsigned char>(s[at]);
    std::size_t length;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        auto b = static_cast<unsigned char>(s[at + k]);
        if ((b & 0xC0) != 0x80) return 0;
        codePoint = codePoint << 6 | (b & 0x3F);
    }
    // Indexed by length: C0 80 folds to 0, below 0x80, and is refused.
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length]) return 0;
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
    if (codePoint > 0x10FFFF) return 0;
    return length;
}

}  // namespace fuzz
