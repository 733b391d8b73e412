// The mends around a tag's values: the colon between a key and its value,
// the quotes around the value, and its escapes.

#include <algorithm>
#include <string>

#include "diagnostics/faults.h"
#include "diagnostics/mend_tag.h"
#include "diagnostics/tag_syntax.h"
#include "platform/unicode.h"

namespace diagnostics {

namespace {

using platform::Failure;

// Whether at is the end of tag or a space there: where an entry may end.
bool EndsEntry(std::string_view tag, std::size_t at) {
    return at >= tag.size() || tag[at] == ' ';
}

// An equals sign for the colon, with spaces around it or not, or a colon
// after spaces, from the end of the key on: ui="text", ui = "text",
// ui=text, ui :"text", ui : "text".
Mend MendSpacedColon(std::string_view tag, std::size_t keyEnd) {
    std::size_t sign = tag.find_first_not_of(' ', keyEnd);
    if (sign == std::string_view::npos || (tag[sign] != '=' && tag[sign] != ':')) return {};
    std::size_t value = tag.find_first_not_of(' ', sign + 1);
    if (value == std::string_view::npos) return {};
    Hint kind = value > sign + 1 ? hints::SpacesAroundColon : hints::SpaceBeforeColon;
    if (tag[sign] == '=') kind = value - keyEnd > 1 ? hints::EqualsAndSpacesForColon : hints::EqualsForColon;
    return {kind, keyEnd, value, {":"}};
}

// An equals sign or a colon of another kind in a key, after its plain
// start, where the colon belongs: ui="text", ui=text, ui："text".
Mend MendColonInKey(std::string_view tag, std::string_view key) {
    CharacterAt colon = FindCharacter(
        key, [](std::size_t, Character c) { return c.Value == '=' || IsOneOf(c.Value, LookAlikeColons); });
    if (colon.Offset == key.size() || !IsPlainKey(key.substr(0, colon.Offset))) return {};
    std::size_t at = OffsetIn(tag, key) + colon.Offset;
    if (colon.Found.Value == '=') return MendSpacedColon(tag, at);
    return {hints::LookAlikeColon, at, at + colon.Found.Length, {":"}, {}, colon.Found.Value};
}

// A dot for the colon, the one dot of a plain key: ui.text, json."name".
Mend MendDotForColon(std::string_view tag, std::string_view key) {
    std::size_t dot = key.find('.');
    if (dot == 0 || std::count(key.begin(), key.end(), '.') != 1 || !IsPlainKey(key)) return {};
    std::size_t at = OffsetIn(tag, key) + dot;
    return {hints::DotForColon, at, at + 1, {":"}};
}

// A quote after a value's closing one, before a space or the end of the
// tag: json:"name"", json:"name"'.
Mend MendStrayQuote(std::string_view tag, std::size_t at) {
    if (at == 0 || at >= tag.size() || tag[at - 1] != '"' || !EndsEntry(tag, at + 1)) return {};
    if (tag[at] != '"' && tag[at] != '\'') return {};
    return {tag[at] == '"' ? hints::DoubledQuote : hints::StraySingleQuote, at, at + 1, {}};
}

// A key that a slip made, before the tag's end or the next entry: a single
// quote left after a value, or a key and its value with a dot for the colon.
Mend MendSlipMadeKey(std::string_view tag, std::string_view key) {
    std::size_t next = tag.find_first_not_of(' ', OffsetIn(tag, key) + key.size());
    if (next < tag.size() && PlainKeyWithColonAt(tag, next).empty()) return {};
    return key == "'" ? MendStrayQuote(tag, OffsetIn(tag, key)) : MendDotForColon(tag, key);
}

// An option in double quotes of its own after a value's closing quote and
// a comma: json:"source","omitempty".
Mend MendQuotedOption(std::string_view tag, std::size_t comma) {
    std::size_t close = tag.find('"', comma + 2);
    if (comma == 0 || tag[comma - 1] != '"' || close == std::string_view::npos || !EndsEntry(tag, close + 1)) return {};
    if (close == comma + 2 || !IsPlainOptions(tag.substr(comma + 2, close - comma - 2))) return {};
    return {hints::OptionsAfterQuote, comma - 1, comma + 2, {","}};
}

// An entry in double quotes, whole or its key alone, from the quote on:
// "json:id,omitempty", "desc": "text".
Mend MendQuotedEntry(std::string_view tag, std::size_t quote) {
    if (tag[quote] != '"' || (quote > 0 && tag[quote - 1] != ' ')) return {};
    std::size_t keyStart = quote + 1;
    std::string_view key = PlainKeyWithColonAt(tag, keyStart);
    if (key.empty()) {
        std::size_t close = tag.find("\":", keyStart);
        if (close == std::string_view::npos || !IsPlainKey(tag.substr(keyStart, close - keyStart))) return {};
        return {hints::QuotedEntry, quote, close + 1, {tag.substr(keyStart, close - keyStart)}};
    }
    // The value runs to the closing quote, holding no space and no escape.
    std::size_t value = keyStart + key.size() + 1;
    std::size_t end = tag.find_first_of(" \"\\", value);
    if (end == std::string_view::npos || tag[end] != '"' || !EndsEntry(tag, end + 1)) return {};
    return {hints::QuotedEntry, quote, value, {key, ":\""}};
}

// A value in quotes of another kind: 'text', “text”, «text», closed by
// the first double quote or other quote-like character before a space or
// the end of the tag.
Mend MendOpeningQuote(std::string_view tag, std::string_view at) {
    std::size_t open = OffsetIn(tag, at);
    std::string_view body = tag.substr(open + at.size());
    auto closes = [&](std::size_t at, Character c) {
        return (c.Value == '"' || IsOneOf(c.Value, QuoteLikes)) && EndsEntry(body, at + c.Length);
    };
    CharacterAt close = FindCharacter(body, closes, NextQuoteStart);
    if (close.Offset == body.size()) return {};
    std::size_t end = OffsetIn(tag, body) + close.Offset + close.Found.Length;
    return {hints::StraightQuotes, open, end, {"\"", body.substr(0, close.Offset), "\""}};
}

// Quotes escaped as in a Go string, as a tag copied from one has them:
// ui:\"text\", from the value's start on.
Mend MendEscapedQuotes(std::string_view tag, std::size_t value) {
    constexpr std::string_view EscapedQuote = "\\\"";
    if (tag.substr(value, 2) != EscapedQuote) return {};
    std::size_t body = value + 2;
    for (std::size_t at = body; (at = tag.find(EscapedQuote, at)) != std::string_view::npos; ++at) {
        if (EndsEntry(tag, at + 2))
            return {hints::EscapedQuotes, value, at + 2, {"\"", tag.substr(body, at - body), "\""}};
    }
    return {};
}

// Options that people write where a name belongs, which an unquoted value
// holding one alone means as an option.
constexpr std::string_view OptionWords[] = {"omitempty", "omitzero"};

// A value without quotes, up to the next space: ui:text, ui:text,required,
// or one whose opening quote alone is missing, ui:text"; an option alone
// takes the comma before it, json:",omitempty".
Mend MendUnquotedValue(std::string_view tag, std::size_t value) {
    std::size_t end = std::min(tag.find(' ', value), tag.size());
    std::string_view text = tag.substr(value, end - value);
    std::size_t quote = text.find('"');
    if (quote != std::string_view::npos)
        return quote + 1 == text.size() ? Mend{hints::UnquotedValue, value, value, {"\""}} : Mend();
    // ui:=text may be an equals sign for the colon as well, and a mark that
    // combines would sit on the opening quote. The text holds no double
    // quote, so that the first quote of any kind is one of another kind,
    // found by its bytes (a value of 65,000 bytes of ASCII without quotes
    // takes 0.87 times its mended run, 5.50 with each character decoded).
    bool unsure = !text.empty() && (text[0] == '=' || platform::ColumnWidth(FrontCharacter(text).Value) == 0);
    if (unsure || text.find('\\') != std::string_view::npos) return {};
    if (NextQuoteStart(text, 0) < text.size() || HoldsUiOption(text)) return {};
    std::string_view first = text.substr(0, text.find(','));
    if (IsOneOf(first, OptionWords)) return {hints::OptionAsName, value, end, {"\",", text, "\""}, first};
    return {hints::UnquotedValue, value, end, {"\"", text, "\""}};
}

// Whether a space and then a plain key and its colon stand in text: where
// a value left open would run into the next entry. Each key is read back
// from its colon, no further than the colon before, so that a long value
// costs no more than its length.
bool HoldsSpacedKey(std::string_view text) {
    for (std::size_t from = 0, colon; (colon = text.find(':', from)) != std::string_view::npos; from = colon + 1) {
        std::string_view before = text.substr(from, colon - from);
        std::size_t space = before.rfind(' ');
        if (space != std::string_view::npos && IsPlainKey(before.substr(space + 1))) return true;
    }
    return false;
}

// The mends named after the faults that call for them.

// At is what follows the key in place of its colon, empty at the tag's end.
Mend MendNoColon(std::string_view tag, std::string_view key, std::string_view at) {
    std::size_t begin = OffsetIn(tag, key);
    std::size_t end = begin + key.size();
    Hint separator;
    std::size_t separators = LeadingSeparators(key, &separator);
    bool space = at.empty() || at[0] == ' ';
    if (separators == key.size() && (space || at[0] == '\t')) return {separator, begin, end, {}};
    // Each mend below keeps the key, which holds no space, but for one
    // character: a help line could not hold a longer one.
    if (key.size() > TextLine::Capacity + 4) return {};
    if (key == "," && at[0] == '"') return MendQuotedOption(tag, begin);
    if (separators > 0) return space ? MendOptionsAfterQuote(tag, key, key.size()) : Mend();
    if (Mend mend = MendColonInKey(tag, key)) return mend;
    if (at.empty()) return MendSlipMadeKey(tag, key);
    if (at[0] == '"' && IsPlainKey(key)) {
        if (tag.substr(end, 2) == "\":") return {hints::QuoteBeforeColon, end, end + 2, {":\""}};
        Mend dot = key.back() == '.' ? MendDotForColon(tag, key) : Mend();
        return dot ? dot : Mend{hints::MissingColon, end, end, {":"}};
    }
    std::size_t next = tag.find_first_not_of(' ', end);
    if (!space || next == std::string_view::npos) return {};
    // A key split by a space: "u i" in u i:"text".
    if (key == "u" && tag.substr(next, 2) == "i:")
        return {hints::KeyMisspelt, end, next, {}, tag.substr(begin, next + 1 - begin)};
    if (tag[next] == '"') return IsPlainKey(key) ? Mend{hints::MissingColon, end, next, {":"}} : Mend();
    return tag[next] == '=' || tag[next] == ':' ? MendSpacedColon(tag, end) : MendSlipMadeKey(tag, key);
}

Mend MendNoOpeningQuote(std::string_view tag, std::string_view at) {
    std::size_t value = OffsetIn(tag, at);
    if (IsOneOf(FrontCharacter(at).Value, QuoteLikes)) return MendOpeningQuote(tag, at);
    if (at[0] == ' ' || at[0] == ':') {
        std::size_t next = tag.find_first_not_of(at[0], value);
        if (next == std::string_view::npos) return {};
        return {at[0] == ' ' ? hints::SpaceAfterColon : hints::DoubledColon, value, next, {}};
    }
    if (at[0] == '\\') return MendEscapedQuotes(tag, value);
    return MendUnquotedValue(tag, value);
}

Mend MendNoClosingQuote(std::string_view tag, std::string_view key, std::string_view quoted) {
    std::string_view body = quoted.substr(1);
    // A quote of another kind before a space and the next key closes the value.
    auto closes = [&](std::size_t at, Character c) {
        std::size_t after = at + c.Length;
        return IsQuoteAt(body, at, c) && after < body.size() && body[after] == ' ' &&
               !PlainKeyWithColonAt(body, body.find_first_not_of(' ', after)).empty();
    };
    CharacterAt quote = FindCharacter(body, closes, NextQuoteStart);
    std::size_t quoteAt = OffsetIn(tag, body) + quote.Offset;
    if (quote.Offset < body.size()) return {hints::StraightQuotes, quoteAt, quoteAt + quote.Found.Length, {"\""}};
    auto isSpace = [](char c) { return c == ' '; };
    auto end = static_cast<std::size_t>(std::find_if_not(body.rbegin(), body.rend(), isSpace).base() - body.begin());
    std::string_view place;
    if (end == 0 || !FindClosingQuotePlace(body.substr(0, end), &place)) return {};
    std::size_t at = OffsetIn(tag, place);
    if (!place.empty()) return {hints::StraightQuotes, at, at + place.size(), {"\""}};
    // An escaped quote may be the one meant to close it, and a key after a
    // space the next entry.
    if (body.find("\\\"") != std::string_view::npos || body[end - 1] == '\\' || HoldsSpacedKey(body)) return {};
    return {hints::MissingClosingQuote, at, at, {"\""}, key};
}

Mend MendBackquotes(std::string_view tag, std::string_view afterTag) {
    std::size_t valueEnd = afterTag.find('`');
    std::size_t restEnd = valueEnd == std::string_view::npos ? valueEnd : afterTag.find('`', valueEnd + 1);
    if (restEnd == std::string_view::npos) return {};
    std::string_view value = afterTag.substr(0, valueEnd);
    std::string_view rest = afterTag.substr(valueEnd + 1, restEnd - valueEnd - 1);
    return {hints::BackquoteEndsTag, tag.size(), tag.size(), {"\"", value, "\"", rest}};
}

Mend MendNoKey(std::string_view tag, std::string_view at) {
    std::size_t begin = OffsetIn(tag, at);
    if (at.substr(0, 1) == "\t") return {hints::TabBetweenEntries, begin, begin + 1, {" "}};
    return begin > 0 && tag[begin - 1] == '"' ? MendStrayQuote(tag, begin) : MendQuotedEntry(tag, begin);
}

Mend MendUnknownEscape(std::string_view tag, std::string_view at) {
    // What follows the backslash where a value is a regular expression,
    // whose backslash is meant as it is: \d, \., \(.
    constexpr std::string_view RegexEscapes = "dDsSwWB.+*?()[]{}|^$";
    std::size_t begin = OffsetIn(tag, at);
    // JSON escapes a slash, which needs none.
    if (at == "\\/") return {hints::EscapedSlash, begin, begin + 1, {}};
    if (at.size() != 2 || RegexEscapes.find(at[1]) == std::string_view::npos) return {};
    return {hints::UnknownEscape, begin, begin + 1, {"\\\\"}};
}

// The key again at the start of its value, as in json:"json:"name".
Mend MendKeyInsideValue(const Failure& failure, std::string_view tag) {
    platform::RawTagEntry entry;
    if (!FindEntryBefore(tag, failure, &entry) || entry.Body != std::string(entry.Key) + ":") return {};
    std::size_t body = OffsetIn(tag, entry.Body);
    return {hints::KeyInsideValue, body, body + entry.Body.size() + 1, {}, entry.Key};
}

// A value left open before the fault, as in ui:"text json:"x", closed
// where its quote belongs.
Mend MendValueLeftOpen(const Failure& failure, std::string_view tag) {
    OpenValue open;
    if (!FindValueLeftOpen(tag, failure, &open)) return {};
    std::size_t gap = OffsetIn(tag, open.Gap);
    if (!open.Gap.empty()) return {hints::StraightQuotes, gap, gap + open.Gap.size(), {"\""}};
    // The quote meant there stands after the next entry: json:"a yaml:"b"".
    std::size_t moved = OffsetIn(tag, open.Rest);
    if (MendStrayQuote(tag, moved).Kind == hints::DoubledQuote) {
        return {hints::MovedClosingQuote, gap, moved + 1, {"\"", tag.substr(gap, moved - gap)}, open.Key};
    }
    return {hints::MissingClosingQuote, gap, gap, {"\""}, open.Key};
}

}  // namespace

Mend MendFault(const Failure& failure, std::string_view tag, std::string_view afterTag) {
    if (Mend open = MendValueLeftOpen(failure, tag)) return open;
    if (Mend repeated = MendKeyInsideValue(failure, tag)) return repeated;
    switch (RowOf(failure.Kind).Mend) {
        case Mends::None: return {};
        case Mends::NoKey: return MendNoKey(tag, failure.At);
        // At a key that ends the tag, At is empty.
        case Mends::NoColon:
        case Mends::EndAfterKey: return MendNoColon(tag, failure.Key, failure.At);
        case Mends::EndAfterColon: return MendBackquotes(tag, afterTag);
        case Mends::NoOpeningQuote: return MendNoOpeningQuote(tag, failure.At);
        case Mends::NoClosingQuote: return MendNoClosingQuote(tag, failure.Key, failure.At);
        case Mends::UnknownEscape: return MendUnknownEscape(tag, failure.At);
        case Mends::MissingUi: return MendMissingUi(tag);
    }
    return {};
}

}  // namespace diagnostics
