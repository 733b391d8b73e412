#include "diagnostics/tag_syntax.h"

#include <cstdint>
#include <functional>

#include "platform/unicode.h"

namespace diagnostics {

namespace {

bool IsPlainKeyByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// The quotes of any kind: the double quote and the quote-like characters.
constexpr MemberReader<7, Reading::Search> Quotes{U"\"", QuoteLikes};

}  // namespace

std::size_t NextQuoteStart(std::string_view text, std::size_t from) {
    // Sixteen bytes at a time are passed over while none is above 0x7F nor
    // a quote of ASCII: a value left open takes 1.74 times its mended run,
    // 2.64 without.
    using platform::BytesOf;
    auto marks = [](std::uint64_t w) {
        return ((w ^ BytesOf('"')) - BytesOf(1)) | ((w ^ BytesOf('\'')) - BytesOf(1)) | w;
    };
    auto stops = [&](const char* bytes) {
        return ((marks(platform::WordAt(bytes)) | marks(platform::WordAt(bytes + 8))) & BytesOf(0x80)) != 0;
    };
    std::size_t at = platform::PassWords<16>(text, from, stops);
    // Past that, by the bytes of the quotes, as other characters do not
    // start one but stop the words all the same (a value of 65,000 bytes of
    // zero-width and other spaces left open takes 1.14 times its mended
    // run, 1.61 with a table of what may follow the first byte of each,
    // 4.10 with each such character decoded).
    return at + Quotes.Find(text.substr(at));
}

Character FrontCharacterSlowly(std::string_view s) {
    constexpr char32_t ReplacementCodePoint = 0xFFFD;
    std::size_t length = platform::Utf8ValidLength(s);
    if (length == 0) return {ReplacementCodePoint, 1};
    return {platform::DecodeUtf8(s.substr(0, length)), length};
}

bool IsQuoteAt(std::string_view text, std::size_t at, Character c) {
    auto ofWord = [](char b) { return IsPlainKeyByte(b) || static_cast<unsigned char>(b) >= 0x80; };
    std::size_t after = at + c.Length;
    bool apostrophe = (c.Value == '\'' || c.Value == 0x2019) && at > 0 && after < text.size() && ofWord(text[at - 1]) &&
                      ofWord(text[after]);
    return IsOneOf(c.Value, QuoteLikes) && !apostrophe;
}

std::size_t OffsetIn(std::string_view text, std::string_view part) {
    return static_cast<std::size_t>(part.data() - text.data());
}

bool IsPlainKey(std::string_view key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), IsPlainKeyByte);
}

std::string_view PlainKeyWithColonAt(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && IsPlainKeyByte(text[end])) ++end;
    if (end == at || end == text.size() || text[end] != ':') return {};
    return text.substr(at, end - at);
}

bool IsUiInAnyCase(std::string_view key) {
    return key.size() == 2 && (key[0] == 'u' || key[0] == 'U') && (key[1] == 'i' || key[1] == 'I');
}

bool FindClosingQuotePlace(std::string_view text, std::string_view* place) {
    auto isQuote = [&](std::size_t at, Character c) { return IsQuoteAt(text, at, c); };
    std::size_t quotes = 0;
    CharacterAt last;
    for (CharacterAt quote = FindCharacter(text, isQuote, NextQuoteStart); quote.Offset < text.size();
         quote = FindCharacter(text, isQuote, NextQuoteStart, quote.Offset + quote.Found.Length)) {
        ++quotes;
        last = quote;
    }
    *place = text.substr(quotes % 2 == 0 ? text.size() : last.Offset);
    return quotes % 2 == 0 || last.Offset + last.Found.Length == text.size();
}

bool HoldsUiOption(std::string_view text) {
    return text.starts_with("ui=") || text.find(",ui=") != std::string_view::npos;
}

bool IsPlainOptions(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return IsPlainKeyByte(c) || c == ',' || c == '='; }) &&
           !HoldsUiOption(text);
}

bool FindEntryBefore(std::string_view tag, const platform::Failure& failure, platform::RawTagEntry* entry) {
    const char* fault = failure.Key.empty() ? failure.At.data() : failure.Key.data();
    // An entry ends right after its closing quote: the tag is walked only
    // where one stands before the fault.
    std::less<const char*> before;
    if (!before(tag.data(), fault) || before(tag.data() + tag.size(), fault) || fault[-1] != '"') return false;
    // The tag reader read the entries before the fault, so that their keys
    // end at their colons (a key of 65,000 bytes of ASCII before a value
    // and a doubled quote takes 1.36 times its mended run, 2.60 read as any
    // tag's).
    std::string_view rest = tag;
    while (rest.data() < fault && platform::NextRawTagEntry(&rest, entry) == platform::Next::Got) {
        if (rest.data() == fault) return true;
    }
    return false;
}

bool FindValueLeftOpen(std::string_view tag, const platform::Failure& failure, OpenValue* found) {
    platform::RawTagEntry entry;
    if (!FindEntryBefore(tag, failure, &entry)) return false;
    // The value ends with " KEY:", after something that is not a space.
    std::string_view body = entry.Body;
    std::size_t space = body.ends_with(':') ? body.rfind(' ') : std::string_view::npos;
    if (space == std::string_view::npos) return false;
    std::string_view next = body.substr(space + 1, body.size() - space - 2);
    std::size_t end = body.find_last_not_of(' ', space);
    if (!IsPlainKey(next) || end == std::string_view::npos) return false;
    // That key ends at its colon.
    std::string_view fromNext = tag.substr(OffsetIn(tag, next));
    platform::RawTagEntry nextEntry;
    if (platform::NextRawTagEntry(&fromNext, &nextEntry) != platform::Next::Got) return false;
    std::string_view gap;
    if (!FindClosingQuotePlace(body.substr(0, end + 1), &gap)) return false;
    *found = {entry.Key, gap, next, fromNext};
    return true;
}

bool ShowsAsItIs(std::string_view bytes) {
    // An escape is always longer than the bytes it stands for.
    return bytes.size() <= TextLine::Capacity && platform::ShownSize(bytes) == bytes.size();
}

void AppendQuotedKey(TextLine* out, std::string_view key) {
    Append(out, "\"");
    for (std::size_t backslash; (backslash = key.find('\\')) != std::string_view::npos;) {
        AppendEscaped(out, key.substr(0, backslash));
        Append(out, "\\\\");
        key.remove_prefix(backslash + 1);
    }
    AppendEscaped(out, key);
    Append(out, "\"");
}

}  // namespace diagnostics
