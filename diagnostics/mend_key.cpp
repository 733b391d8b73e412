// The mends of a tag's keys: separators before them, options made into a
// key, spaces of another kind, ui in another case or misspelt, ui inside
// another entry's value, and a ui entry added where none is.

#include <algorithm>
#include <cstdint>
#include <string>

#include "diagnostics/mend_tag.h"
#include "diagnostics/tag_syntax.h"
#include "platform/struct_tag.h"
#include "platform/unicode.h"

namespace diagnostics {

namespace {

using platform::Next;
using platform::RawTagEntry;

// What u and i slip to: the keys beside each on the keyboard, the other of
// the two, a digit that looks alike, and the accented letters.
constexpr std::string_view SlipsOfU[] = {"y", "h", "j", "7", "8", "i", "\u00fc", "\u00fa", "\u00f9", "\u00fb"};
constexpr std::string_view SlipsOfI[] = {"u", "o",      "j",      "k",      "l",      "8",     "9",
                                         "1", "\u00ed", "\u00ec", "\u00ee", "\u00ef", "\u0131"};

// Keys that a letter put in makes of ui but that are keys of their own (an
// id, an address, a graphical or terminal interface); "id" is two slips off.
constexpr std::string_view OwnKeys[] = {"uid", "uri", "gui", "tui"};

// Whether key is ui with a letter put in, doubled, dropped, swapped with
// the other or slipped, in any case.
bool IsMisspeltUi(std::string_view key) {
    if (key.empty() || key.size() > 3) return false;
    std::string k(key);
    for (char& c : k) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (k == "u" || k == "i" || k == "iu") return true;
    if (k[0] == 'u' && IsOneOf(k.substr(1), SlipsOfI)) return true;
    if (k.back() == 'i' && IsOneOf(k.substr(0, k.size() - 1), SlipsOfU)) return true;
    bool letters = std::all_of(k.begin(), k.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    bool putIn = k.size() == 3 && (k.ends_with("ui") || k.starts_with("ui") || (k[0] == 'u' && k[2] == 'i'));
    return letters && putIn && !IsOneOf(k, OwnKeys);
}

// How many bytes the options written before a ui key take, as in
// required,ui:"a": none where the key is not of that shape.
std::size_t OptionsBeforeUi(std::string_view key) {
    return key.ends_with(",ui") && key[0] != ',' && IsPlainOptions(key.substr(0, key.size() - 3)) ? key.size() - 3 : 0;
}

bool IsUiOrMisspelt(std::string_view key) {
    return IsUiInAnyCase(key) || IsMisspeltUi(key);
}

// What the mends read of a key, each read once (a tag whose one key is
// 65,000 bytes of zero-width spaces takes 1.77 times its mended run, 1.90
// read twice): the separators at its front, and what follows them without
// the spaces of another kind at its ends.
struct KeyShape {
    std::size_t Separators = 0;
    Hint Separator;         // of the first separator
    std::string_view Bare;  // the key without its separators and spaces
    char32_t Found = 0;     // the first space of another kind, or 0
};

// Of the spaces of another kind only those at the ends are read: one in
// the middle leaves no plain key nor ui, whose mend would name it.
KeyShape ShapeOf(std::string_view key) {
    KeyShape shape;
    shape.Separators = LeadingSeparators(key, &shape.Separator);
    key.remove_prefix(shape.Separators);
    std::size_t begin = OtherSpacesAhead.Run(key, 0, key.size());
    std::size_t end = OtherSpacesBack.Run(key, key.size(), begin);
    if (begin > 0 || end < key.size()) shape.Found = FrontCharacter(key.substr(begin > 0 ? 0 : end)).Value;
    shape.Bare = key.substr(begin, end - begin);
    return shape;
}

// What an entry's key, of that shape, shows of a usual mistake: separators
// or options before it, a space of another kind around it, or, where the
// tag has no ui entry yet, ui in another case or misspelt.
Mend MendKey(std::string_view tag, const RawTagEntry& entry, const KeyShape& shape, bool uiFound) {
    std::string_view key = entry.Key;
    std::size_t begin = OffsetIn(tag, key);
    std::size_t end = begin + key.size();
    // A space is put back where the entry would otherwise touch the one before.
    std::string_view space = begin > 0 && tag[begin - 1] != ' ' ? " " : "";
    if (std::size_t separators = shape.Separators) {
        std::string_view rest = key.substr(separators);
        if (rest.empty()) return {};
        if (SeparatorSearch.Find(rest) == rest.size()) return {shape.Separator, begin, begin + separators, {space}};
        // Options before the key: ,omitempty,ui.
        return MendOptionsAfterQuote(tag, key, key.rfind(','));
    }
    if (shape.Found != 0 && (IsPlainKey(shape.Bare) || IsUiOrMisspelt(shape.Bare))) {
        std::string_view lead = shape.Bare.data() != key.data() ? space : "";
        return {hints::KeyBehindSpace, begin, end, {lead, shape.Bare}, key, shape.Found};
    }
    if (uiFound) return {};
    if (std::size_t options = OptionsBeforeUi(key)) {
        // They go at the end of ui's value.
        if (entry.Body.empty()) return {};
        std::size_t close = OffsetIn(tag, entry.Body) + entry.Body.size();
        return {hints::OptionsAfterQuote, begin, close, {"ui:\"", entry.Body, ",", key.substr(0, options)}};
    }
    if (IsUiInAnyCase(key) && key != "ui") return {hints::KeyInOtherCase, begin, end, {"ui"}, key};
    if (IsMisspeltUi(key)) return {hints::KeyMisspelt, begin, end, {"ui"}, key};
    return {};
}

bool IsAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether any of the sixteen bytes at bytes is an ASCII letter or digit.
// Sixteen bytes above 0x7F, of characters of more than a byte, are told at
// once (a key of two combining marks in turn takes 1.32 times its mended
// run, 1.60 without). Else each byte, its top bit cleared, is added to 0x80
// less a bound, which sets its top bit where it is at least the bound and
// carries into no other byte; setting 0x20 makes each letter the lower
// case one.
bool HoldsAlphanumeric(const char* bytes) {
    using platform::BytesOf;
    std::uint64_t first = platform::WordAt(bytes);
    std::uint64_t second = platform::WordAt(bytes + 8);
    if ((first & second & BytesOf(0x80)) == BytesOf(0x80)) return false;
    auto atLeast = [](std::uint64_t ascii, unsigned char bound) { return ascii + BytesOf(0x80 - bound); };
    auto holds = [&](std::uint64_t w) {
        std::uint64_t ascii = w & BytesOf(0x7F);
        std::uint64_t lower = ascii | BytesOf(0x20);
        std::uint64_t letters = atLeast(lower, 'a') & ~atLeast(lower, 'z' + 1);
        std::uint64_t digits = atLeast(ascii, '0') & ~atLeast(ascii, '9' + 1);
        return (letters | digits) & ~w;
    };
    return ((holds(first) | holds(second)) & BytesOf(0x80)) != 0;
}

// How many bytes at the front of s are not ASCII letters or digits. They
// are read as bytes, whatever their characters, as no character of more
// than a byte holds an ASCII one, sixteen at a time: a key of 65,000 bytes
// of two combining marks in turn takes 1.19 times its mended run, 2.69 with
// std::find_if over its bytes, 11.70 read a character at a time.
std::size_t LeadingOthers(std::string_view s) {
    for (std::size_t at = 0;;) {
        at = platform::PassWords<16>(s, at, HoldsAlphanumeric);
        std::size_t stop = std::min(s.size(), at + 16);
        while (at < stop && !IsAlphanumeric(s[at])) ++at;
        if (at < stop || at == s.size()) return at;
    }
}

// Whether the key, without all but ASCII letters and digits at its ends,
// is ui or ui misspelt: a key that a mistake made of ui, mended or not.
bool LooksLikeUi(std::string_view key) {
    key.remove_prefix(LeadingOthers(key));
    // ui misspelt takes three bytes at most, which only bytes that are
    // neither letters nor digits may follow: they are read from the front
    // (a key of a letter and 65,000 commas takes 1.93 times its mended run,
    // 3.43 read from the back a byte at a time).
    if (key.size() > 3 && LeadingOthers(key.substr(3)) < key.size() - 3) return false;
    key = key.substr(0, 3);
    while (!key.empty() && !IsAlphanumeric(key.back())) key.remove_suffix(1);
    return IsUiOrMisspelt(key);
}

// ui written inside another entry's value, after a comma or a space:
// json:"name,ui:text" for json:"name" ui:"text", its value in escaped
// quotes or not. *holdsUi tells whether the value holds ui: there at all,
// at its start or after a comma or a space, where no mend may be.
Mend MendUiInside(std::string_view tag, const RawTagEntry& entry, bool* holdsUi) {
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
    return {hints::UiInsideValue, separator, OffsetIn(tag, body) + body.size(), {"\" ui:\"", value}, entry.Key};
}

}  // namespace

std::size_t LeadingSeparators(std::string_view key, Hint* kind) {
    std::size_t separators = Separators.Run(key, 0, key.size());
    *kind = separators == 0                              ? Hint{}
            : IsOneOf(FrontCharacter(key).Value, Commas) ? hints::CommaBetweenEntries
                                                         : hints::SemicolonBetweenEntries;
    return separators;
}

Mend MendOptionsAfterQuote(std::string_view tag, std::string_view key, std::size_t optionsEnd) {
    std::size_t begin = OffsetIn(tag, key);
    std::string_view options = key.substr(0, optionsEnd);
    if (begin == 0 || tag[begin - 1] != '"' || key[0] != ',') return {};
    if (!IsPlainOptions(options) || options.find_first_not_of(',') == std::string_view::npos) return {};
    return {hints::OptionsAfterQuote, begin - 1, begin + optionsEnd, {options, "\""}};
}

Mend MendMissingUi(std::string_view tag) {
    std::string_view rest = tag;
    RawTagEntry entry;
    Mend first;              // the mend of the first entry that has one, of its key or else of ui inside its value
    int candidates = 0;      // keys and values that could each be ui
    std::size_t widest = 0;  // the most bytes an entry walked takes, with the spaces before it
    for (std::size_t from = 0; platform::NextRawTagEntry(&rest, &entry) == Next::Got; from = OffsetIn(tag, rest)) {
        KeyShape shape = ShapeOf(entry.Key);
        bool candidate = IsUiOrMisspelt(shape.Bare) || OptionsBeforeUi(entry.Key) > 0;  // ui once mended
        bool holdsUi = false;
        Mend inside = MendUiInside(tag, entry, &holdsUi);
        candidates += (candidate ? 1 : 0) + (inside ? 1 : 0);
        // Separators and spaces are neither letters nor digits: LooksLikeUi
        // finds the same in the bare key, already past them (1.68 and 1.77
        // times the mended runs of the keys of commas and of zero-width
        // spaces, 1.80 and 1.92 from the key's front).
        if ((!candidate && LooksLikeUi(shape.Bare)) || (holdsUi && !inside) || candidates > 1) return {};
        if (!first) first = MendKey(tag, entry, shape, false);
        if (!first) first = inside;
        // A mend changes one entry and the quote before it, and keeps the
        // rest of the tag: once that is more than a help line holds for
        // every entry walked and every one after them, no mend would fit.
        widest = std::max(widest, OffsetIn(tag, rest) - from);
        if (OffsetIn(tag, rest) > TextLine::Capacity + 1 && tag.size() > TextLine::Capacity + widest + 1) return {};
    }
    if (first) return first;
    std::size_t end = tag.find_last_not_of(' ') + 1;
    return {hints::AddUiEntry, end, tag.size(), {end > 0 ? " " : "", R"(ui:"text")"}};
}

Mend MendSlipKey(std::string_view tag) {
    std::string_view rest = tag;
    RawTagEntry entry;
    while (platform::NextRawTagEntry(&rest, &entry) == Next::Got) {
        if (Mend mend = MendKey(tag, entry, ShapeOf(entry.Key), true)) return mend;
    }
    return {};
}

}  // namespace diagnostics
