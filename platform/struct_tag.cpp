#include "platform/struct_tag.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/unicode.h"

namespace platform {

namespace {

bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// How many bytes the escape at the front of s takes, backslash included,
// as its second byte wants: \xHH, \uHHHH, \UHHHHHHHH, \OOO or two.
std::size_t EscapeLength(std::string_view s) {
    if (s.size() < 2) return s.size();
    switch (s[1]) {
        case 'x': return 4;
        case 'u': return 6;
        case 'U': return 10;
        default: return IsOctalDigit(s[1]) ? 4 : 2;
    }
}

// Decodes one escape, the backslash and the bytes its kind takes (cut short
// when the body ends first).
Fault DecodeEscape(std::string_view escape, std::string* out) {
    // The escapes of one letter, and the bytes they stand for.
    constexpr std::string_view Letters = "abfnrtv\\\"";
    constexpr std::string_view Bytes = "\a\b\f\n\r\t\v\\\"";
    if (escape.size() < 2) return Fault::TagShortEscape;
    char kind = escape[1];
    if (std::size_t letter = Letters.find(kind); letter != std::string_view::npos) {
        out->push_back(Bytes[letter]);
        return Fault::None;
    }
    bool octal = IsOctalDigit(kind);
    if (!octal && kind != 'x' && kind != 'u' && kind != 'U') return Fault::TagUnknownEscape;
    // An octal escape is all digits; the others have theirs after the letter.
    std::string_view digits = escape.substr(octal ? 1 : 2);
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, octal ? 8 : 16);
    if (escape.size() != EscapeLength(escape) || error != std::errc() || end != digits.data() + digits.size()) {
        return Fault::TagShortEscape;
    }
    if (kind == 'u' || kind == 'U') {
        if (value >= 0xD800 && value <= 0xDFFF) return Fault::TagSurrogateEscape;
        if (value > 0x10FFFF) return Fault::TagEscapeAboveUnicode;
        AppendUtf8(out, value);
        return Fault::None;
    }
    // Two hex digits stay within a byte; three octal ones may not.
    if (value > 0xFF) return Fault::TagOctalAboveByte;
    out->push_back(static_cast<char>(value));
    return Fault::None;
}

// Every byte but the spaces, the control bytes, the colon, the double quote
// and DEL, looked up in a table, as a key is read a byte at a time.
constexpr auto KeyBytes = [] {
    std::array<bool, 256> keyBytes{};
    for (int b = 0; b < 256; ++b) keyBytes[b] = b > ' ' && b != ':' && b != '"' && b != 0x7F;
    return keyBytes;
}();

// The length of the quoted value that starts at quoted[0] (a double quote),
// closing quote included, or 0 when it is not closed: the first double
// quote after the opening one that an odd run of backslashes does not
// escape, which memchr finds.
std::size_t FindQuotedValue(std::string_view quoted) {
    const char* const body = quoted.data() + 1;
    const char* const end = quoted.data() + quoted.size();
    for (const char* at = body; at != end; ++at) {
        at = static_cast<const char*>(std::memchr(at, '"', static_cast<std::size_t>(end - at)));
        if (at == nullptr) return 0;
        const char* run = at;
        while (run != body && run[-1] == '\\') --run;
        if ((at - run) % 2 == 0) return static_cast<std::size_t>(at - quoted.data()) + 1;
    }
    return 0;
}

// The bytes that a body that decodes to itself without a look at them
// does not hold: the double quote, the backslash, the line feed and every
// byte above 0x7F.
constexpr auto ValueStops = [] {
    std::array<bool, 256> stops{};
    for (int b = 0; b < 256; ++b) stops[b] = b == '"' || b == '\\' || b == '\n' || b >= 0x80;
    return stops;
}();

// The length of the quoted value that starts at quoted[0], as
// FindQuotedValue finds it; decodesToItself tells whether its body is plain
// ASCII with no escape and no line feed, which is then taken as it is.
inline std::size_t ScanQuotedValue(std::string_view quoted, bool* decodesToItself) {
    // Most values are: the first double quote after the opening one, which
    // memchr finds, closes them (the big struct takes 0.967 of the time of
    // a byte walk alone). Any other is decoded in full.
    const void* close = std::memchr(quoted.data() + 1, '"', quoted.size() - 1);
    *decodesToItself = true;
    if (close == nullptr) return 0;
    auto end = static_cast<std::size_t>(static_cast<const char*>(close) - quoted.data());
    const auto* body = reinterpret_cast<const unsigned char*>(quoted.data() + 1);
    if (std::none_of(body, body + end - 1, [](unsigned char b) { return ValueStops[b]; })) return end + 1;
    *decodesToItself = false;
    return FindQuotedValue(quoted);
}

// Decodes the body of an interpreted string literal, appending what it
// decodes to to out; false, with *failure set, where it breaks the rules.
bool AppendDecodedLiteral(std::string_view body, std::string* out, Failure* failure) {
    while (!body.empty()) {
        // Raw text runs up to the next escape; a raw double quote or line
        // feed cannot stand in a literal.
        std::size_t special = body.find_first_of("\\\"\n");
        AppendWithValidUtf8(out, body.substr(0, special));
        if (special == std::string_view::npos) return true;
        body.remove_prefix(special);
        std::string_view escape = body.substr(0, body[0] == '\\' ? EscapeLength(body) : 1);
        Fault fault = body[0] == '\n'  ? Fault::TagRawLineFeed
                      : body[0] == '"' ? Fault::TagRawDoubleQuote
                                       : DecodeEscape(escape, out);
        // The key is the entry's, which DecodeTagValue fills in.
        if (fault != Fault::None) return Fail(failure, fault, {}, escape);
        body.remove_prefix(escape.size());
    }
    return true;
}

// Why the text after a key (the key empty where the entry starts with a
// byte that cannot start one) is not its colon and the opening quote of its
// value.
Next FailAfterKey(std::string_view key, std::string_view afterKey, Failure* failure) {
    auto fail = [&](Fault fault, std::string_view at) {
        Fail(failure, fault, key, at);
        return Next::Failed;
    };
    if (key.empty()) return fail(Fault::TagNoKey, afterKey.substr(0, 1));
    if (afterKey.empty()) return fail(Fault::TagEndAfterKey, afterKey);
    if (afterKey.size() == 1 && afterKey[0] == ':') return fail(Fault::TagEndAfterColon, afterKey.substr(1));
    if (afterKey[0] != ':' || afterKey.size() == 1) return fail(Fault::TagNoColon, afterKey.substr(0, 1));
    std::string_view found = afterKey.substr(1);
    return fail(Fault::TagNoOpeningQuote, found.substr(0, std::max<std::size_t>(1, Utf8ValidLength(found))));
}

// NextRawTagEntry itself, made inline here so that LookupTagValue, which
// reads every tagged line of a struct, reads each entry without a call
// (0.972 of the time on the big struct).
// Only a reader that decodes the values reads their bodies to tell whether
// they decode to themselves. The walk reads only tags that the reader has
// read, up to their fault where they have one, whose keys so end at their
// colons.
template <bool ReadsBody>
inline Next ReadRawTagEntry(std::string_view* tag, RawTagEntry* entry, Failure* failure) {
    const char* at = tag->data();
    const char* const end = at + tag->size();
    while (at != end && *at == ' ') ++at;
    if (at == end) {
        *tag = {end, 0};
        return Next::End;
    }
    const char* keyEnd = at;
    if constexpr (ReadsBody) {
        while (keyEnd != end && KeyBytes[static_cast<unsigned char>(*keyEnd)]) ++keyEnd;
    } else {
        const void* colon = std::memchr(at, ':', static_cast<std::size_t>(end - at));
        keyEnd = colon != nullptr ? static_cast<const char*>(colon) : end;
    }
    std::string_view key(at, static_cast<std::size_t>(keyEnd - at));
    std::string_view afterKey(keyEnd, static_cast<std::size_t>(end - keyEnd));
    if (key.empty() || afterKey.size() < 2 || afterKey[0] != ':' || afterKey[1] != '"') {
        return FailAfterKey(key, afterKey, failure);
    }
    std::string_view quoted = afterKey.substr(1);
    std::size_t quotedLength = 0;
    if constexpr (ReadsBody) {
        quotedLength = ScanQuotedValue(quoted, &entry->DecodesToItself);
    } else {
        entry->DecodesToItself = false;
        quotedLength = FindQuotedValue(quoted);
    }
    if (quotedLength == 0) {
        Fail(failure, Fault::TagNoClosingQuote, key, quoted);
        return Next::Failed;
    }
    entry->Key = key;
    entry->Body = {quoted.data() + 1, quotedLength - 2};
    *tag = {quoted.data() + quotedLength, quoted.size() - quotedLength};
    return Next::Got;
}

}  // namespace

Next NextRawTagEntry(std::string_view* tag, RawTagEntry* entry) {
    Failure failure;
    return ReadRawTagEntry<false>(tag, entry, &failure);
}

bool DecodeTagValue(const RawTagEntry& entry, std::string* scratch, std::string_view* value, Failure* failure) {
    scratch->clear();
    if (!AppendDecodedLiteral(entry.Body, scratch, failure)) {
        failure->Key = entry.Key;
        return false;
    }
    *value = *scratch;
    return true;
}

bool LookupTagValue(std::string_view tag, std::string_view key, std::string* scratch,
                    std::optional<std::string_view>* value, Failure* failure) {
    *value = std::nullopt;
    // Entries are looked at in place; only a value with escapes or invalid
    // UTF-8 is decoded, and a later entry's decoding must not overwrite the
    // value looked for, so the others have a buffer of their own.
    std::string otherScratch;
    RawTagEntry entry;
    Next next;
    while ((next = ReadRawTagEntry<true>(&tag, &entry, failure)) == Next::Got) {
        bool isWanted = !value->has_value() && entry.Key == key;
        // Most values decode to themselves, and are taken here without a call.
        std::string_view decoded = entry.Body;
        if (!entry.DecodesToItself && !DecodeTagValue(entry, isWanted ? scratch : &otherScratch, &decoded, failure)) {
            return false;
        }
        if (isWanted) *value = decoded;
    }
    return next == Next::End;
}

}  // namespace platform
