#include "diagnostics/mend_tag.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "diagnostics/tag_text.h"
#include "diagnostics/wording.h"
#include "platform/struct_tag.h"
#include "platform/unicode.h"

namespace diagnostics {

namespace {

using platform::Failure;
using platform::Fault;
using platform::Next;
using platform::RawTagEntry;

bool StartsWithQuoteLike(std::string_view s) {
    return !s.empty() && IsQuoteLike(FrontCharacter(s).Value);
}

// Whether a tag, as mended so far, reads with a ui entry; otherwise
// *failure says why not.
[[gnu::noinline]] bool ReadsWithUi(std::string_view tag, Failure* failure) {
    std::string scratch;
    std::optional<std::string_view> value;
    if (!platform::LookupTagValue(tag, "ui", &scratch, &value, failure)) return false;
    if (value) return true;
    return platform::Fail(failure, Fault::TagWithoutUi, {}, tag);
}

// One change to a tag, for one usual mistake: its bytes [Begin, End)
// replaced by the pieces. Key and Found are the particulars of the hint.
struct Mend {
    std::string_view Pieces[4];
    std::string_view Key;
    // A tag fits in a line, whose offsets take 32 bits: a mend takes less
    // room on the stack.
    std::uint32_t Begin = 0;
    std::uint32_t End = 0;
    char32_t Found = 0;
    Hint Kind = Hint::None;
};

// The mend that replaces the bytes [begin, end) by up to four pieces.
Mend Replacing(Hint kind, std::size_t begin, std::size_t end, std::initializer_list<std::string_view> pieces,
               std::string_view key = {}, char32_t found = 0) {
    Mend mend;
    mend.Kind = kind;
    mend.Begin = static_cast<std::uint32_t>(begin);
    mend.End = static_cast<std::uint32_t>(end);
    std::copy(pieces.begin(), pieces.end(), mend.Pieces);
    mend.Key = key;
    mend.Found = found;
    return mend;
}

// What a character stands for where it is taken for a separator between
// entries: a comma or a semicolon, plain, full-width, small or of another
// script; Hint::None for any other character.
Hint SeparatorHint(char32_t c) {
    switch (c) {
        case ',':
        case 0x055D:                                    // ՝
        case 0x060C:                                    // ،
        case 0x07F8:                                    // ߸
        case 0x1802:                                    // ᠂
        case 0x1808:                                    // ᠈
        case 0x3001:                                    // 、
        case 0xA4FE:                                    // ꓾
        case 0xFE50:                                    // ﹐
        case 0xFE51:                                    // ﹑
        case 0xFF0C:                                    // ，
        case 0xFF64: return Hint::CommaBetweenEntries;  // ､
        case ';':
        case 0x037E:                                        // ; (the Greek question mark)
        case 0x061B:                                        // ؛
        case 0x204F:                                        // ⁏
        case 0xFE54:                                        // ﹔
        case 0xFF1B: return Hint::SemicolonBetweenEntries;  // ；
        default: return Hint::None;
    }
}

// Characters taken for a colon: full-width, small and vertical forms, the
// ratio sign, modifier letters, and the colons of other scripts.
bool IsLookAlikeColon(char32_t c) {
    switch (c) {
        case 0x02D0:               // ː
        case 0x02F8:               // ˸
        case 0x0589:               // ։
        case 0x05C3:               // ׃
        case 0x0703:               // ܃
        case 0x0704:               // ܄
        case 0x16EC:               // ᛬
        case 0x1804:               // ᠄
        case 0x205A:               // ⁚
        case 0x2236:               // ∶
        case 0xA4FD:               // ꓽ
        case 0xA789:               // ꞉
        case 0xFE13:               // ︓
        case 0xFE55:               // ﹕
        case 0xFF1A: return true;  // ：
        default: return false;
    }
}

// How many bytes the separators at the front of key take; *kind is set to
// the hint of the first of them.
std::size_t LeadingSeparators(std::string_view key, Hint* kind) {
    *kind = Hint::None;
    std::size_t at = 0;
    while (at < key.size()) {
        Character c = FrontCharacter(key.substr(at));
        Hint separator = SeparatorHint(c.Value);
        if (separator == Hint::None) break;
        if (*kind == Hint::None) *kind = separator;
        at += c.Length;
    }
    return at;
}

bool HoldsSeparator(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        Character c = FrontCharacter(text.substr(at));
        if (SeparatorHint(c.Value) != Hint::None) return true;
        at += c.Length;
    }
    return false;
}

// The keys taken for ui misspelt: the two swapped, or one of them slipped
// to a key beside it on the keyboard, doubled, dropped or accented. Other
// keys one change away, such as "di" or "uri", are too likely keys of their
// own.
constexpr std::string_view MisspeltUi[] = {
    "iu", "yi", "hi", "ji", "7i", "8i",      "ii",      "\u00fci", "\u00fai", "\u00f9i", "\u00fbi", "uo",  "uj", "uk",
    "ul", "u8", "u9", "u1", "uu", "u\u00ed", "u\u00ec", "u\u00ee", "u\u00ef", "u\u0131", "uii",     "uui", "u",  "i",
};

bool IsMisspeltUi(std::string_view key) {
    // Compared in lower case, so that "UJ" is ui misspelt too.
    auto sameInLowerCase = [](char keyByte, char slip) {
        return (keyByte >= 'A' && keyByte <= 'Z' ? static_cast<char>(keyByte - 'A' + 'a') : keyByte) == slip;
    };
    return std::any_of(std::begin(MisspeltUi), std::end(MisspeltUi), [&](std::string_view slip) {
        return std::equal(key.begin(), key.end(), slip.begin(), slip.end(), sameInLowerCase);
    });
}

bool IsUiOrMisspelt(std::string_view key) {
    return IsUiInAnyCase(key) || IsMisspeltUi(key);
}

// The key without the spaces of another kind at its ends; *found is set
// to the first of them, or 0 when there is none.
std::string_view WithoutOtherSpaces(std::string_view key, char32_t* found) {
    *found = 0;
    std::size_t begin = key.size();
    std::size_t end = 0;
    for (std::size_t at = 0; at < key.size();) {
        Character c = FrontCharacter(key.substr(at));
        if (!IsOtherSpace(c.Value)) {
            begin = std::min(begin, at);
            end = at + c.Length;
        } else if (*found == 0) {
            *found = c.Value;
        }
        at += c.Length;
    }
    return begin < end ? key.substr(begin, end - begin) : std::string_view();
}

// Options written after the value's closing quote, in the key that they
// make: ui:"text",required for ui:"text,required". The options are the key's
// first optionsEnd bytes, a comma and plain words between commas.
Mend MendOptionsAfterQuote(std::string_view tag, std::string_view key, std::size_t optionsEnd) {
    std::size_t begin = OffsetIn(tag, key);
    std::string_view options = key.substr(0, optionsEnd);
    bool plain = std::all_of(options.begin(), options.end(), [](char c) { return c == ',' || IsPlainKey({&c, 1}); });
    if (begin == 0 || tag[begin - 1] != '"' || key[0] != ',' || !plain ||
        options.find_first_not_of(',') == std::string_view::npos) {
        return {};
    }
    return Replacing(Hint::OptionsAfterQuote, begin - 1, begin + optionsEnd, {options, "\""});
}

// What a key shows of a usual mistake: separators or options before it, a
// space of another kind around it, or, where the tag has no ui entry yet, ui
// in another case or misspelt.
Mend MendKey(std::string_view tag, std::string_view key, bool uiFound) {
    std::size_t begin = OffsetIn(tag, key);
    std::size_t end = begin + key.size();
    // A space is put back where the entry would otherwise touch the one before.
    std::string_view space = begin > 0 && tag[begin - 1] != ' ' ? " " : "";
    Hint separator = Hint::None;
    if (std::size_t separators = LeadingSeparators(key, &separator)) {
        std::string_view rest = key.substr(separators);
        if (rest.empty()) return {};
        if (!HoldsSeparator(rest)) return Replacing(separator, begin, begin + separators, {space});
        // Options before the key: ,omitempty,ui.
        return MendOptionsAfterQuote(tag, key, key.rfind(','));
    }
    char32_t found = 0;
    std::string_view bare = WithoutOtherSpaces(key, &found);
    if (found != 0 && (IsPlainKey(bare) || IsUiOrMisspelt(bare))) {
        return Replacing(Hint::KeyBehindSpace, begin, end, {IsOtherSpace(FrontCharacter(key).Value) ? space : "", bare},
                         key, found);
    }
    if (uiFound) return {};
    if (IsUiInAnyCase(key) && key != "ui") return Replacing(Hint::KeyInOtherCase, begin, end, {"ui"}, key);
    if (IsMisspeltUi(key)) return Replacing(Hint::KeyMisspelt, begin, end, {"ui"}, key);
    return {};
}

// The key as the mends of its separators and spaces leave it.
std::string_view BareKey(std::string_view key) {
    Hint kind = Hint::None;
    char32_t found = 0;
    return WithoutOtherSpaces(key.substr(LeadingSeparators(key, &kind)), &found);
}

// Whether the key, mended, is ui.
[[gnu::noinline]] bool IsUiCandidate(std::string_view key) {
    return IsUiOrMisspelt(BareKey(key));
}

// Whether the key, without all but ASCII letters and digits at its ends,
// is ui or ui misspelt: a key that a mistake made of ui, mended or not.
[[gnu::noinline]] bool LooksLikeUi(std::string_view key) {
    auto isAlphanumeric = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    while (!key.empty() && !isAlphanumeric(key.front())) key.remove_prefix(1);
    while (!key.empty() && !isAlphanumeric(key.back())) key.remove_suffix(1);
    return IsUiOrMisspelt(key);
}

// ui written inside another entry's value, after a comma or a space:
// json:"name,ui:text" for json:"name" ui:"text", its value in escaped
// quotes or not. *holdsUi tells whether the value holds ui: there at all,
// at its start or after a comma or a space, where no mend may be.
[[gnu::noinline]] Mend MendUiInside(std::string_view tag, const RawTagEntry& entry, bool* holdsUi) {
    std::string_view body = entry.Body;
    std::size_t found = std::string_view::npos;
    int count = 0;
    for (std::size_t at = body.find("ui:"); at != std::string_view::npos; at = body.find("ui:", at + 1)) {
        if (at > 0 && body[at - 1] != ',' && body[at - 1] != ' ') continue;
        found = at;
        ++count;
    }
    *holdsUi = count > 0;
    if (count != 1 || found < 2) return {};
    std::string_view value = body.substr(found + 3);
    if (value.size() >= 4 && value.starts_with("\\\"") && value.ends_with("\\\"")) {
        value = value.substr(2, value.size() - 4);
    }
    if (value.empty()) return {};
    std::size_t separator = OffsetIn(tag, body) + found - 1;
    return Replacing(Hint::UiInsideValue, separator, OffsetIn(tag, body) + body.size(), {"\" ui:\"", value}, entry.Key);
}

// Whether the key shows a mistake that MendKey mends. Out of line, so that
// the mend it weighs takes room on the stack only while it runs.
[[gnu::noinline, gnu::flatten]] bool KeyHasMend(std::string_view tag, std::string_view key) {
    return MendKey(tag, key, false).Kind != Hint::None;
}

// Whether the entry's value holds ui that MendUiInside takes out, with
// *holdsUi as it tells. Out of line, as KeyHasMend is.
[[gnu::noinline]] bool ValueHasUiToMend(std::string_view tag, const RawTagEntry& entry, bool* holdsUi) {
    return MendUiInside(tag, entry, holdsUi).Kind != Hint::None;
}

// A tag that reads but has no ui entry: the first key or value that a
// mistake made, or else a ui entry added at the end. Nothing where two keys
// or values could each be the ui entry meant, as neither is sure, nor where
// one that looks like ui has no mend, as another entry would repeat it. The
// first entry to mend is found first and mended after, so that the stack
// holds one mend at a time: a failing run must not need more of it than a
// successful one.
// What a tag without a ui entry holds that could be the ui entry meant.
struct UiSurvey {
    RawTagEntry First;  // the first entry to mend, when there is one
    bool FirstFound = false;
    bool FirstInside = false;  // its value holds ui, rather than its key shows a mistake
    bool Sure = true;          // no key or value could be ui without a mend to make it so
    int Candidates = 0;        // keys and values that could each be ui
};

// Reads the entries of tag for the survey; out of line, so that the entry
// it reads is not on the stack while the mend is made.
[[gnu::noinline]] void SurveyForUi(std::string_view tag, UiSurvey* survey) {
    std::string_view rest = tag;
    RawTagEntry entry;
    Failure failure;
    while (platform::NextRawTagEntry(&rest, &entry, &failure) == Next::Got) {
        bool candidate = IsUiCandidate(entry.Key);
        bool holdsUi = false;
        bool inside = ValueHasUiToMend(tag, entry, &holdsUi);
        survey->Candidates += (candidate ? 1 : 0) + (inside ? 1 : 0);
        if ((!candidate && LooksLikeUi(entry.Key)) || (holdsUi && !inside)) survey->Sure = false;
        if (survey->FirstFound) continue;
        survey->FirstInside = !KeyHasMend(tag, entry.Key);
        survey->FirstFound = !survey->FirstInside || inside;
        if (survey->FirstFound) survey->First = entry;
    }
}

[[gnu::noinline]] Mend MendMissingUi(std::string_view tag) {
    UiSurvey survey;
    SurveyForUi(tag, &survey);
    if (!survey.Sure || survey.Candidates > 1) return {};
    bool holdsUi = false;
    if (survey.FirstFound) {
        return survey.FirstInside ? MendUiInside(tag, survey.First, &holdsUi) : MendKey(tag, survey.First.Key, false);
    }
    std::size_t end = tag.find_last_not_of(' ') + 1;
    return Replacing(Hint::AddUiEntry, end, tag.size(), {end > 0 ? " " : "", R"(ui:"text")"});
}

// A tag that reads with a ui entry, but still with a key that a mistake
// made: the mend of the first such key.
[[gnu::noinline]] Mend MendSlipKey(std::string_view tag) {
    std::string_view rest = tag;
    RawTagEntry entry;
    Failure failure;
    while (platform::NextRawTagEntry(&rest, &entry, &failure) == Next::Got) {
        Mend mend = MendKey(tag, entry.Key, true);
        if (mend.Kind != Hint::None) return mend;
    }
    return {};
}

// An equals sign for the colon, with spaces around it or not, from the
// end of the key on: ui="text", ui = "text", ui=text.
Mend MendEqualsSign(std::string_view tag, std::size_t keyEnd) {
    std::size_t sign = tag.find_first_not_of(' ', keyEnd);
    if (sign == std::string_view::npos || tag[sign] != '=') return {};
    std::size_t value = tag.find_first_not_of(' ', sign + 1);
    if (value == std::string_view::npos) return {};
    bool spaced = value - keyEnd > 1;
    return Replacing(spaced ? Hint::EqualsAndSpacesForColon : Hint::EqualsForColon, keyEnd, value, {":"});
}

// An equals sign or a colon of another kind in a key, after its plain
// start, where the colon belongs: ui="text", ui=text, ui："text".
Mend MendColonInKey(std::string_view tag, std::string_view key) {
    std::size_t begin = OffsetIn(tag, key);
    for (std::size_t at = 0; at < key.size();) {
        Character c = FrontCharacter(key.substr(at));
        if (c.Value == '=' || IsLookAlikeColon(c.Value)) {
            if (!IsPlainKey(key.substr(0, at))) return {};
            if (c.Value == '=') return MendEqualsSign(tag, begin + at);
            return Replacing(Hint::LookAlikeColon, begin + at, begin + at + c.Length, {":"}, {}, c.Value);
        }
        at += c.Length;
    }
    return {};
}

// A key split by a space: "u i" in u i:"text".
Mend MendSplitKey(std::string_view tag, std::string_view key, std::string_view at) {
    std::size_t spaces = OffsetIn(tag, at);
    std::size_t next = tag.find_first_not_of(' ', spaces);
    if (key != "u" || next == std::string_view::npos || tag.substr(next, 2) != "i:") return {};
    std::size_t keyStart = OffsetIn(tag, key);
    return Replacing(Hint::KeyMisspelt, spaces, next, {}, tag.substr(keyStart, next + 1 - keyStart));
}

// A key followed by another byte than a colon: separators or options after
// a value, spaces around the colon, an equals sign or another colon in its
// place, a colon left out, or ui split.
[[gnu::noinline]] Mend MendNoColon(std::string_view tag, std::string_view key, std::string_view at) {
    std::size_t begin = OffsetIn(tag, key);
    std::size_t end = begin + key.size();
    Hint separator = Hint::None;
    std::size_t separators = LeadingSeparators(key, &separator);
    bool space = at[0] == ' ';
    if (separators == key.size() && (space || at[0] == '\t')) return Replacing(separator, begin, end, {});
    if (separators > 0) return space ? MendOptionsAfterQuote(tag, key, key.size()) : Mend();
    if (Mend mend = MendColonInKey(tag, key); mend.Kind != Hint::None) return mend;
    if (at[0] == '"') return IsPlainKey(key) ? Replacing(Hint::MissingColon, end, end, {":"}) : Mend();
    std::size_t next = tag.find_first_not_of(' ', end);
    if (!space || next == std::string_view::npos) return {};
    if (tag[next] == '=') return MendEqualsSign(tag, end);
    if (tag[next] == '"') return IsPlainKey(key) ? Replacing(Hint::MissingColon, end, next, {":"}) : Mend();
    if (tag[next] != ':') return MendSplitKey(tag, key, at);
    std::size_t value = tag.find_first_not_of(' ', next + 1);
    if (value == std::string_view::npos) return {};
    return Replacing(value > next + 1 ? Hint::SpacesAroundColon : Hint::SpaceBeforeColon, end, value, {":"});
}

// A tag that ends right after a key: separators or options after the last
// value, or an equals sign or another colon in the key.
[[gnu::noinline]] Mend MendEndAfterKey(std::string_view tag, std::string_view key) {
    Hint separator = Hint::None;
    std::size_t separators = LeadingSeparators(key, &separator);
    if (separators == key.size()) return Replacing(separator, OffsetIn(tag, key), tag.size(), {});
    if (separators > 0) return MendOptionsAfterQuote(tag, key, key.size());
    return MendColonInKey(tag, key);
}

// The first character that can close a value opened by a quote-like one,
// followed by a space or the end of the tag: a double quote or another
// quote-like character. Gives its offset in value and its length, or a
// length of 0.
Character FindCloser(std::string_view value, std::size_t* offset) {
    for (std::size_t at = 0; at < value.size();) {
        Character c = FrontCharacter(value.substr(at));
        bool followedBySpace = at + c.Length == value.size() || value[at + c.Length] == ' ';
        if ((c.Value == '"' || IsQuoteLike(c.Value)) && followedBySpace) {
            *offset = at;
            return c;
        }
        at += c.Length;
    }
    return {0, 0};
}

// A value in quotes of another kind: 'text', “text”, «text».
Mend MendOpeningQuote(std::string_view tag, std::string_view at) {
    std::size_t open = OffsetIn(tag, at);
    std::size_t bodyStart = open + at.size();
    std::size_t closer = 0;
    Character close = FindCloser(tag.substr(bodyStart), &closer);
    if (close.Length == 0) return {};
    return Replacing(Hint::StraightQuotes, open, bodyStart + closer + close.Length,
                     {"\"", tag.substr(bodyStart, closer), "\""});
}

// Quotes escaped as in a Go string, as a tag copied from one has them:
// ui:\"text\", from the value's start on.
Mend MendEscapedQuotes(std::string_view tag, std::size_t value) {
    constexpr std::string_view EscapedQuote = "\\\"";
    if (tag.substr(value, 2) != EscapedQuote) return {};
    std::size_t body = value + 2;
    for (std::size_t at = tag.find(EscapedQuote, body); at != std::string_view::npos;
         at = tag.find(EscapedQuote, at + 1)) {
        std::size_t after = at + 2;
        if (after == tag.size() || tag[after] == ' ') {
            return Replacing(Hint::EscapedQuotes, value, after, {"\"", tag.substr(body, at - body), "\""});
        }
    }
    return {};
}

// A value without quotes, up to the next space: ui:text, ui:text,required,
// or one whose opening quote alone is missing, ui:text".
Mend MendUnquotedValue(std::string_view tag, std::size_t value) {
    std::size_t end = std::min(tag.find(' ', value), tag.size());
    std::string_view text = tag.substr(value, end - value);
    std::size_t quote = text.find('"');
    if (quote != std::string_view::npos) {
        if (quote + 1 != text.size() || quote == 0) return {};
        return Replacing(Hint::UnquotedValue, value, value, {"\""});
    }
    for (std::size_t at = 0; at < text.size();) {
        Character c = FrontCharacter(text.substr(at));
        if (IsQuoteLike(c.Value) || c.Value == '\\' || c.Value == '=') return {};
        // A mark that combines would sit on the opening quote.
        if (at == 0 && platform::ColumnWidth(c.Value) == 0) return {};
        at += c.Length;
    }
    return Replacing(Hint::UnquotedValue, value, end, {"\"", text, "\""});
}

// A value that does not start with a double quote: quotes of another kind,
// spaces after the colon, a second colon, escaped quotes, or no quotes.
[[gnu::noinline]] Mend MendNoOpeningQuote(std::string_view tag, std::string_view at) {
    std::size_t value = OffsetIn(tag, at);
    if (StartsWithQuoteLike(at)) return MendOpeningQuote(tag, at);
    if (at[0] == ' ' || at[0] == ':') {
        std::size_t next = tag.find_first_not_of(at[0], value);
        if (next == std::string_view::npos) return {};
        return Replacing(at[0] == ' ' ? Hint::SpaceAfterColon : Hint::DoubledColon, value, next, {});
    }
    if (at[0] == '\\') return MendEscapedQuotes(tag, value);
    return MendUnquotedValue(tag, value);
}

// Whether text starts with a space and a plain key and its colon. Only the
// key's own bytes are read, so that a value of many spaces costs no more.
bool StartsWithSpacedKey(std::string_view text) {
    std::size_t key = text.find_first_not_of(' ');
    if (key == 0 || key == std::string_view::npos) return false;
    std::size_t end = key;
    while (end < text.size() && IsPlainKey(text.substr(end, 1))) ++end;
    return end > key && end < text.size() && text[end] == ':';
}

// A value opened by a double quote and not closed: closed by a quote of
// another kind, before the next key or at the end, or not at all. Quotes of
// another kind in pairs are the value's own, as in label=“Name”.
[[gnu::noinline]] Mend MendNoClosingQuote(std::string_view tag, std::string_view key, std::string_view quoted) {
    std::string_view body = quoted.substr(1);
    std::size_t bodyStart = OffsetIn(tag, body);
    // A quote of another kind before the next key closes the value.
    for (std::size_t at = 0; at < body.size();) {
        Character c = FrontCharacter(body.substr(at));
        if (IsQuoteLike(c.Value) && !IsApostrophe(body, at, c) && StartsWithSpacedKey(body.substr(at + c.Length))) {
            return Replacing(Hint::StraightQuotes, bodyStart + at, bodyStart + at + c.Length, {"\""});
        }
        at += c.Length;
    }
    std::size_t end = body.find_last_not_of(' ') + 1;
    std::string_view place;
    if (end == 0 || !FindClosingQuotePlace(body.substr(0, end), &place)) return {};
    std::size_t at = OffsetIn(tag, place);
    if (!place.empty()) return Replacing(Hint::StraightQuotes, at, at + place.size(), {"\""});
    // An escaped quote may be the one meant to close it, and a key after a
    // space the next entry.
    if (body.find("\\\"") != std::string_view::npos || body[end - 1] == '\\') return {};
    for (std::size_t space = body.find(' '); space != std::string_view::npos; space = body.find(' ', space + 1)) {
        if (StartsWithSpacedKey(body.substr(space))) return {};
    }
    return Replacing(Hint::MissingClosingQuote, at, at, {"\""}, key);
}

// A value in backquotes, which end the tag: in ui:`text`, the tag is ui:
// and what follows its closing backquote is text`, then the rest of the
// tag that was meant and its own closing backquote.
[[gnu::noinline]] Mend MendBackquotes(std::string_view tag, std::string_view afterTag) {
    std::size_t valueEnd = afterTag.find('`');
    if (valueEnd == std::string_view::npos) return {};
    std::size_t restEnd = afterTag.find('`', valueEnd + 1);
    if (restEnd == std::string_view::npos) return {};
    return Replacing(Hint::BackquoteEndsTag, tag.size(), tag.size(),
                     {"\"", afterTag.substr(0, valueEnd), "\"", afterTag.substr(valueEnd + 1, restEnd - valueEnd - 1)});
}

// The mend for the fault of tag, when it shows a usual mistake. afterTag is
// what follows the tag's closing backquote in its line, for a value put in
// backquotes; only the tag as the line holds it ends there.
// A tab between entries, where a space belongs.
[[gnu::noinline]] Mend MendTab(std::string_view tag, std::string_view at) {
    return Replacing(Hint::TabBetweenEntries, OffsetIn(tag, at), OffsetIn(tag, at) + 1, {" "});
}

// Whether a value is left open before the fault.
[[gnu::noinline]] bool IsValueLeftOpen(const Failure& failure, std::string_view tag) {
    OpenValue open;
    return FindValueLeftOpen(tag, failure, &open);
}

// A value left open before the fault, closed where its quote belongs.
[[gnu::noinline]] Mend MendValueLeftOpen(const Failure& failure, std::string_view tag) {
    OpenValue open;
    if (!FindValueLeftOpen(tag, failure, &open)) return {};
    std::size_t gap = OffsetIn(tag, open.Gap);
    if (!open.Gap.empty()) return Replacing(Hint::StraightQuotes, gap, gap + open.Gap.size(), {"\""});
    return Replacing(Hint::MissingClosingQuote, gap, gap, {"\""}, open.Key);
}

// Each mend is out of line, so that the stack holds the one that is made
// and no other: a failing run must not need more of it than a successful
// one.
[[gnu::noinline]] Mend FindMend(const Failure& failure, std::string_view tag, std::string_view afterTag) {
    std::string_view key = failure.Key;
    std::string_view at = failure.At;
    if (IsValueLeftOpen(failure, tag)) return MendValueLeftOpen(failure, tag);
    switch (failure.Kind) {
        case Fault::TagEmpty:
        case Fault::TagOnlySpaces:
        case Fault::TagWithoutUi: return MendMissingUi(tag);
        case Fault::TagNoKey: return at[0] == '\t' ? MendTab(tag, at) : Mend();
        case Fault::TagNoColon: return MendNoColon(tag, key, at);
        case Fault::TagEndAfterKey: return MendEndAfterKey(tag, key);
        case Fault::TagEndAfterColon: return afterTag.data() == nullptr ? Mend() : MendBackquotes(tag, afterTag);
        case Fault::TagNoOpeningQuote: return MendNoOpeningQuote(tag, at);
        case Fault::TagNoClosingQuote: return MendNoClosingQuote(tag, key, at);
        default: return {};
    }
}

// How many mistakes a tag may have mended before the hint gives up, and how
// many kinds of them a help line may name.
constexpr int MaxMends = 16;
constexpr std::size_t MaxNamed = 3;

// The mistakes that a help line names, each once, with its particulars.
struct Named {
    Hint Kind = Hint::None;
    std::string Key;
    char32_t Found = 0;
};

struct NamedMistakes {
    Named Items[MaxNamed];
    std::size_t Count = 0;
};

// Adds the mistake that a mend mends, unless it is named already; false
// when there are too many kinds to name.
bool Name(NamedMistakes* named, const Mend& mend) {
    for (std::size_t i = 0; i < named->Count; ++i) {
        const Named& item = named->Items[i];
        if (item.Kind == mend.Kind && item.Key == mend.Key && item.Found == mend.Found) return true;
    }
    if (named->Count == MaxNamed) return false;
    named->Items[named->Count++] = {mend.Kind, std::string(mend.Key), mend.Found};
    return true;
}

// Where a help line goes: into a TextLine, or only counted, so that one that
// would not fit whole is not put at all.
struct Counted {
    std::size_t Bytes = 0;
};

void Put(TextLine* line, std::string_view text) {
    Append(line, text);
}
void Put(Counted* count, std::string_view text) {
    count->Bytes += text.size();
}
void PutKey(TextLine* line, std::string_view key) {
    AppendQuotedKey(line, key);
}
void PutKey(Counted* count, std::string_view key) {
    count->Bytes += QuotedKeySize(key);
}
void PutCodePoint(TextLine* line, char32_t c) {
    AppendCodePoint(line, c);
}
void PutCodePoint(Counted* count, char32_t c) {
    // "U+" and four hexadecimal digits, or as many as it takes.
    std::size_t digits = 4;
    for (char32_t rest = c >> 16; rest != 0; rest >>= 4) ++digits;
    count->Bytes += 2 + digits;
}

// The help line: what each mistake is, with its particulars, and the tag
// mended, in backquotes.
template <typename Out>
void PutHelp(Out* out, const NamedMistakes& named, std::string_view tag) {
    for (std::size_t i = 0; i < named.Count; ++i) {
        if (i > 0) Put(out, "; ");
        std::string_view text = HintText(named.Items[i].Kind);
        for (std::size_t open; (open = text.find('{')) != std::string_view::npos;) {
            std::size_t close = text.find('}', open);
            std::string_view place = text.substr(open + 1, close - open - 1);
            Put(out, text.substr(0, open));
            if (place == "key") PutKey(out, named.Items[i].Key);
            if (place == "char") PutCodePoint(out, named.Items[i].Found);
            text.remove_prefix(close + 1);
        }
        Put(out, text);
    }
    Put(out, ": `");
    Put(out, tag);
    Put(out, "`");
}

// Appends the help line when it fits whole. Out of line, as the mends are.
[[gnu::noinline]] void AppendHelpIfItFits(TextLine* out, const NamedMistakes& named, std::string_view tag) {
    Counted size;
    PutHelp(&size, named, tag);
    if (size.Bytes <= TextLine::Capacity - out->Size) PutHelp(out, named, tag);
}

// Writes tag with the mend made into *out; false when it does not fit.
bool MakeMend(const Mend& mend, std::string_view tag, TextLine* out) {
    std::size_t size = tag.size() - (mend.End - mend.Begin);
    for (std::string_view piece : mend.Pieces) size += piece.size();
    if (size > TextLine::Capacity) return false;
    out->Size = 0;
    Append(out, tag.substr(0, mend.Begin));
    for (std::string_view piece : mend.Pieces) {
        if (!piece.empty()) Append(out, piece);
    }
    Append(out, tag.substr(mend.End));
    return true;
}

// The tag of a failure, between its backquotes, and what follows it in its
// line; false when the splitter did not tell them.
bool FindTagInLine(const Failure& failure, std::string_view* tag, std::string_view* afterTag) {
    if (failure.Tag.size() < 2) return false;
    *tag = failure.Tag.substr(1, failure.Tag.size() - 2);
    *afterTag = failure.Line.substr(OffsetIn(failure.Line, failure.Tag) + failure.Tag.size());
    return true;
}

// Mends the tag of the failure one usual mistake at a time, until the tag
// reader accepts it with a ui entry and no key that a mistake made is left,
// and appends the help line, when it shows as it is and fits whole. Appends
// nothing when a fault on the way is not a usual mistake.
// What mending a tag works on, on the heap rather than the stack, which a
// failing run must not need more of than a successful one: the tag as
// mended so far, in one line while the next is written from it, the mend
// being made, the mistakes named, and the fault that the tag still has.
struct MendWork {
    TextLine Mended[2];
    Mend Next;
    NamedMistakes Named;
    Failure Fault;
};

[[gnu::noinline]] void AppendMendedTag(TextLine* out, const Failure& failure) {
    std::string_view tag;
    std::string_view afterTag;
    if (!FindTagInLine(failure, &tag, &afterTag)) return;
    std::unique_ptr<MendWork> work(new (std::nothrow) MendWork);
    if (!work) return;
    work->Fault = failure;
    std::string_view current = tag;
    for (int step = 0;; ++step) {
        // A fault of None: the tag reads with a ui entry. The mend is made
        // in place, so that no copy of it takes room on the stack.
        void* next = &work->Next;
        if (work->Fault.Kind == Fault::None) {
            ::new (next) Mend(MendSlipKey(current));
        } else {
            ::new (next) Mend(FindMend(work->Fault, current, afterTag));
        }
        const Mend& mend = work->Next;
        if (mend.Kind == Hint::None) break;
        TextLine* mended = &work->Mended[step % 2];
        if (step == MaxMends || !Name(&work->Named, mend) || !MakeMend(mend, current, mended)) return;
        // Only the tag as the line holds it ends at its backquote.
        if (mend.Kind == Hint::BackquoteEndsTag) afterTag = {};
        current = View(*mended);
        work->Fault = {};
        ReadsWithUi(current, &work->Fault);
    }
    if (work->Fault.Kind != Fault::None || !ShowsAsItIs(current)) return;
    AppendHelpIfItFits(out, work->Named, current);
}

}  // namespace

void MendTag(const Failure& failure, TextLine* help) {
    if (failure.Line.substr(0, 2) == "//") return Append(help, HintText(Hint::CommentedOutLine));
    try {
        AppendMendedTag(help, failure);
    } catch (const std::bad_alloc&) {
        // Reading a value with escapes, and naming a key, take memory; without
        // it there is no hint.
        help->Size = 0;
    }
}

}  // namespace diagnostics
