#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "diagnostics/diagnostic.h"
#include "platform/failure.h"
#include "platform/struct_tag.h"
#include "platform/unicode.h"

namespace diagnostics {

// How the report reads a struct tag beyond what the tag reader takes: the
// characters people mistake for the tag's own, and the shapes of entries
// around a fault. The explanations and the mends both read it here.

// A character of a text and the bytes it takes there.
struct Character {
    char32_t Value = 0;
    std::size_t Length = 1;
};

// The character at the front of s (not empty): U+FFFD of one byte for a
// byte that is not valid UTF-8. ASCII, the usual text, is told at once, as
// a tag's characters are read one by one.
Character FrontCharacterSlowly(std::string_view s);

inline Character FrontCharacter(std::string_view s) {
    auto lead = static_cast<unsigned char>(s[0]);
    return lead < 0x80 ? Character{lead, 1} : FrontCharacterSlowly(s);
}

struct CharacterAt {
    std::size_t Offset = 0;
    Character Found = {0, 0};
};

// Where the first quote of any kind at or after from in text starts: the
// double quote, or a quote-like character in UTF-8; the text's size where
// none does.
std::size_t NextQuoteStart(std::string_view text, std::size_t from);

// The first character of text from from on for which test(offset,
// character) holds; at the text's size, and of no length, where none does.
// Given next, which finds where the next character that may pass the test
// starts, only those are decoded and tested, so that long runs of a value
// are passed over.
template <typename Test>
CharacterAt FindCharacter(std::string_view text, Test test,
                          std::size_t (*next)(std::string_view, std::size_t) = nullptr, std::size_t from = 0) {
    for (std::size_t at = next ? next(text, from) : from; at < text.size();) {
        Character c = FrontCharacter(text.substr(at));
        if (test(at, c)) return {at, c};
        at += c.Length;
        if (next) at = next(text, at);
    }
    return {text.size(), {0, 0}};
}

// Taken for a comma: full-width, small, ideographic and of other scripts.
inline constexpr std::u32string_view Commas = U",\u055d\u060c\u07f8\u1802\u1808\u3001\ua4fe\ufe50\ufe51\uff0c\uff64";
// ՝ ، ߸ ᠂ ᠈ 、 ꓾ ﹐ ﹑ ， ､

// Taken for a semicolon: the Greek question mark, and those of other scripts.
inline constexpr std::u32string_view Semicolons = U";\u037e\u061b\u204f\ufe54\uff1b";
// ; ؛ ⁏ ﹔ ；

// Taken for a colon: modifier letters, the ratio sign, the colons of other
// scripts, and the small, vertical and full-width forms.
inline constexpr std::u32string_view LookAlikeColons =
    U"\u02d0\u02f8\u0589\u05c3\u0703\u0704\u16ec\u1804\u205a\u2236\ua4fd\ua789\ufe13\ufe55\uff1a";
// ː ˸ ։ ׃ ܃ ܄ ᛬ ᠄ ⁚ ∶ ꓽ ꞉ ︓ ﹕ ：

// Taken for a quote: the single quote, the guillemets, the acute accent,
// the curly quotes, the primes and the full-width quotes.
inline constexpr std::u32string_view QuoteLikes =
    U"'\u00ab\u00b4\u00bb\u2018\u2019\u201a\u201b\u201c\u201d\u201e\u201f\u2032\u2033\u2035\u2039\u203a\uff02"
    U"\uff07";
// « ´ » ‘ ’ ‚ ‛ “ ” „ ‟ ′ ″ ‵ ‹ › ＂ ＇

// Taken for a space, or for nothing, beyond the white space of Unicode:
// the zero-width space, non-joiner and joiner, the word joiner and the byte
// order mark.
inline constexpr std::u32string_view ZeroWidthSpaces = U"\u200b\u200c\u200d\u2060\ufeff";

// How a MemberReader reads: on from a place, back from it, or on to the
// first member.
enum class Reading { On, Back, Search };

// Reads a text for the characters of a set, of at most three bytes each,
// by their bytes and with no decoding: its state is how many bytes of a
// member it has read, taken from the member's first or, reading back, from
// its last. A key of 65,000 bytes of two full-width commas in turn takes
// 1.61 times its mended run, 9.68 with each character decoded, 2.13 with
// the bytes of each looked up in a table by a hash when it was added.
template <std::size_t States, Reading Way = Reading::On>
class MemberReader {
public:
    constexpr explicit MemberReader(std::initializer_list<std::u32string_view> lists) {
        Next.fill(Stuck);
        std::uint16_t added = 1;
        for (std::u32string_view list : lists) {
            for (char32_t c : list) {
                std::size_t length = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
                std::array<std::uint8_t, 3> bytes = {
                    static_cast<std::uint8_t>(length == 1   ? c
                                              : length == 2 ? 0xC0 | c >> 6
                                                            : 0xE0 | c >> 12),
                    static_cast<std::uint8_t>(0x80 | ((length == 2 ? c : c >> 6) & 0x3F)),
                    static_cast<std::uint8_t>(0x80 | (c & 0x3F))};
                if (Way == Reading::Back) std::reverse(bytes.begin(), bytes.begin() + length);
                std::uint16_t state = 0;
                for (std::size_t i = 0; i + 1 < length; state = Next[state + bytes[i++]]) {
                    if (Next[state + bytes[i]] != Stuck) continue;
                    if (added * 256 == Stuck) throw "a reader of more states is needed";
                    Read[added] = static_cast<std::uint8_t>(i + 1);
                    Next[state + bytes[i]] = static_cast<std::uint16_t>(added++ * 256);
                }
                Next[state + bytes[length - 1]] = 0;
            }
        }
        if (Way == Reading::Search) MakeSearch();
    }

    // Where the run of members read from at towards end stops: after its
    // last member, reading on, and at its first, reading back.
    std::size_t Run(std::string_view text, std::size_t at, std::size_t end) const {
        static_assert(Way != Reading::Search);
        std::uint16_t state = Pass(text, &at, end);
        std::size_t last = at - Read[state / 256] * Step;
        for (; at != end && (state = Next[state + ByteAt(text, at)]) != Stuck; at += Step) {
            if (state == 0) last = at + Step;
        }
        return last;
    }

    // Where the first member in text starts; the text's size where none does.
    std::size_t Find(std::string_view text) const {
        static_assert(Way == Reading::Search);
        std::size_t at = 0;
        std::uint16_t state = Pass(text, &at, text.size());
        for (; at < text.size(); ++at) {
            std::uint16_t next = Next[state + ByteAt(text, at)];
            // A member of one byte is ASCII; one of more ends with a byte that is not.
            if (next == Found) return static_cast<unsigned char>(text[at]) < 0x80 ? at : at - Read[state / 256];
            state = next;
        }
        return text.size();
    }

private:
    // A state is the offset of its row of 256 in Next, which gives the state
    // after each byte: 0 where a member ends, Stuck where none can go on;
    // searching, Found once a member has ended.
    static constexpr std::uint16_t Stuck = (States - 1) * 256;
    static constexpr std::ptrdiff_t Step = Way == Reading::Back ? -1 : 1;
    static constexpr std::uint16_t Found = Stuck;
    std::array<std::uint16_t, States * 256> Next{};
    std::array<std::uint8_t, States> Read{};  // how many bytes of a member each state has read

    // Where none can go on, the byte may start a member, as none starts
    // with the continuation bytes read before it; and a member that ends is
    // found.
    constexpr void MakeSearch() {
        for (std::size_t i = 256; i < Stuck; ++i) Next[i] = Next[i] == Stuck ? Next[i % 256] : Next[i];
        for (std::size_t i = 0; i < Stuck; ++i) Next[i] = Next[i] == 0 ? Found : Next[i] == Stuck ? 0 : Next[i];
    }

    // The byte read at i: the one before it, reading back.
    static std::size_t ByteAt(std::string_view text, std::size_t i) {
        return static_cast<unsigned char>(text[Way == Reading::Back ? i - 1 : i]);
    }

    // Passes over text from *at towards end sixteen bytes at a time while
    // they leave the reader neither stuck nor having found a member, and
    // gives the state there.
    std::uint16_t Pass(std::string_view text, std::size_t* at, std::size_t end) const {
        std::uint16_t state = 0;
        for (; (Way == Reading::Back ? *at - end : end - *at) >= 16; *at += 16 * Step) {
            std::uint16_t next = state;
            for (std::ptrdiff_t i = 0; i < 16; ++i) next = Next[next + ByteAt(text, *at + i * Step)];
            if (next == Stuck) break;
            state = next;
        }
        return state;
    }
};

inline constexpr MemberReader<18> Separators{Commas, Semicolons};
inline constexpr MemberReader<18, Reading::Search> SeparatorSearch{Commas, Semicolons};
inline constexpr MemberReader<12> OtherSpacesAhead{platform::WhiteSpaceBeyondAscii, ZeroWidthSpaces};
inline constexpr MemberReader<43, Reading::Back> OtherSpacesBack{platform::WhiteSpaceBeyondAscii, ZeroWidthSpaces};

// Whether item is one of items: a character of a list above, or a word.
template <typename Item, typename Items>
bool IsOneOf(const Item& item, const Items& items) {
    return std::find(std::begin(items), std::end(items), item) != std::end(items);
}

// Whether c, at offset at of text, stands for a quote: it is quote-like,
// and no apostrophe, a single quote or a right single quote between two
// characters of a word, as in it’s.
bool IsQuoteAt(std::string_view text, std::size_t at, Character c);

// Where part, a view into text, begins in it.
std::size_t OffsetIn(std::string_view text, std::string_view part);

// Whether key is a key as people write them: ASCII letters, digits, '_',
// '-' and '.', one or more.
bool IsPlainKey(std::string_view key);

// The plain key that starts at at in text and is followed by a colon, as
// json in ` json:"x"`; empty when there is none.
std::string_view PlainKeyWithColonAt(std::string_view text, std::size_t at);

bool IsUiInAnyCase(std::string_view key);

// Whether text holds an option named ui, at its start or after a comma:
// ui=x there is a ui entry with an equals sign for its colon.
bool HoldsUiOption(std::string_view text);

// Whether text is options as people write them, none named ui: plain keys,
// commas and equals signs.
bool IsPlainOptions(std::string_view text);

// Where the closing double quote of a value belongs after its text: in
// place of the quote of another kind that ends it, unless that one closes a
// pair of the text's own, as in label=“Name”, or else, as an empty view,
// right after the text. False where a quote of another kind that pairs with
// none stands inside the text, and the place is not sure.
bool FindClosingQuotePlace(std::string_view text, std::string_view* place);

// A value left open before the next entry, as in ui:"text json:"x": the
// double quote meant to open json's value closes ui's, and what follows it
// is read as a key, where the tag reader stops.
struct OpenValue {
    std::string_view Key;  // the key of the value left open: ui
    // Where its closing quote belongs: the quote of another kind that it
    // ends with, or none, after its text.
    std::string_view Gap;
    std::string_view NextKey;  // the key that the value ends with: json
    std::string_view Rest;     // what follows that key's entry
};

// Sets *entry to the entry of tag that ends where the fault of failure
// starts, at its key or, where there is none, at the byte at fault.
bool FindEntryBefore(std::string_view tag, const platform::Failure& failure, platform::RawTagEntry* entry);

// Finds the value left open before the fault of failure in tag: the entry
// before the fault's key (or the byte at fault, where there is no key) is
// closed right before it; its value ends with a space, a plain key and a
// colon; and what stands from that key on reads as an entry. The views of
// failure point into tag.
bool FindValueLeftOpen(std::string_view tag, const platform::Failure& failure, OpenValue* found);

// Whether AppendEscaped shows bytes as they are: printable, and short
// enough to fit a line.
bool ShowsAsItIs(std::string_view bytes);

// A key as a person reads it: in double quotes and escaped, a backslash
// doubled so that it is not taken for the start of an escape. Spaces other
// than the plain one are among what AppendEscaped shows as \uHHHH, so that
// " ui" shows what it holds.
void AppendQuotedKey(TextLine* out, std::string_view key);

}  // namespace diagnostics
