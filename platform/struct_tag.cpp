#include "platform/struct_tag.h"

#include <algorithm>

#include "platform/byte_search.h"
#include "platform/unicode.h"

namespace platform {

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads digits as one hexadecimal number; false when one is not a digit.
bool ReadHex(std::string_view digits, char32_t* value) {
    *value = 0;
    for (char c : digits) {
        int digit = HexDigitValue(c);
        if (digit < 0) return false;
        *value = *value << 4 | static_cast<char32_t>(digit);
    }
    return true;
}

bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// Reads digits as one octal number; false when one is not a digit.
bool ReadOctal(std::string_view digits, char32_t* value) {
    *value = 0;
    for (char c : digits) {
        if (!IsOctalDigit(c)) return false;
        *value = *value << 3 | static_cast<char32_t>(c - '0');
    }
    return true;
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

Fault DecodeCharacterEscape(std::string_view digits, std::string* out) {
    char32_t value = 0;
    if (!ReadHex(digits, &value)) return Fault::TagShortEscape;
    if (value >= 0xD800 && value <= 0xDFFF) return Fault::TagSurrogateEscape;
    if (value > 0x10FFFF) return Fault::TagEscapeAboveUnicode;
    AppendUtf8(out, value);
    return Fault::None;
}

// Decodes one escape, the backslash and the bytes its kind takes (cut short
// when the body ends first).
Fault DecodeEscape(std::string_view escape, std::string* out) {
    if (escape.size() < 2) return Fault::TagShortEscape;
    char kind = escape[1];
    bool whole = escape.size() == EscapeLength(escape.substr(0, 2));
    std::string_view digits = escape.substr(2);
    char32_t value = 0;
    switch (kind) {
        case 'a': out->push_back('\a'); return Fault::None;
        case 'b': out->push_back('\b'); return Fault::None;
        case 'f': out->push_back('\f'); return Fault::None;
        case 'n': out->push_back('\n'); return Fault::None;
        case 'r': out->push_back('\r'); return Fault::None;
        case 't': out->push_back('\t'); return Fault::None;
        case 'v': out->push_back('\v'); return Fault::None;
        case '\\': out->push_back('\\'); return Fault::None;
        case '"': out->push_back('"'); return Fault::None;
        case 'x':
            if (!whole || !ReadHex(digits, &value)) return Fault::TagShortEscape;
            out->push_back(static_cast<char>(value));
            return Fault::None;
        case 'u':
        case 'U':
            if (!whole) return Fault::TagShortEscape;
            return DecodeCharacterEscape(digits, out);
        default:
            if (!IsOctalDigit(kind)) return Fault::TagUnknownEscape;
            if (!whole || !ReadOctal(escape.substr(1), &value)) return Fault::TagShortEscape;
            if (value > 0xFF) return Fault::TagOctalAboveByte;
            out->push_back(static_cast<char>(value));
            return Fault::None;
    }
}

bool IsKeyByte(unsigned char b) {
    return b > ' ' && b != ':' && b != '"' && b != 0x7F;
}

// The length of the quoted value that starts at quoted[0] (a double quote),
// closing quote included, or 0 when it is not closed. A backslash takes the
// byte after it into the value whatever it is. decodesToItself tells whether
// the body holds no escape, no raw line feed and only valid UTF-8.
std::size_t ScanQuotedValue(std::string_view quoted, bool* decodesToItself) {
    *decodesToItself = true;
    std::size_t i = 1;
    while (i < quoted.size()) {
        std::size_t stop = FindAnyOrNonAscii(quoted.substr(i), '"', '\\', '\n');
        if (stop == std::string_view::npos) return 0;
        i += stop;
        char c = quoted[i];
        if (c == '"') return i + 1;
        if (c == '\\' || c == '\n') {
            *decodesToItself = false;
            i += c == '\\' ? 2 : 1;
        } else if (std::size_t length = Utf8ValidLength(quoted.substr(i))) {
            i += length;
        } else {
            *decodesToItself = false;
            ++i;
        }
    }
    return 0;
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

}  // namespace

Next NextRawTagEntry(std::string_view* tag, RawTagEntry* entry, Failure* failure) {
    std::string_view rest = tag->substr(std::min(tag->find_first_not_of(' '), tag->size()));
    if (rest.empty()) {
        *tag = rest;
        return Next::End;
    }

    std::size_t keyLength = 0;
    while (keyLength < rest.size() && IsKeyByte(static_cast<unsigned char>(rest[keyLength]))) ++keyLength;
    std::string_view key = rest.substr(0, keyLength);
    std::string_view afterKey = rest.substr(keyLength);
    auto fail = [&](Fault fault, std::string_view at) {
        Fail(failure, fault, key, at);
        return Next::Failed;
    };
    if (keyLength == 0) return fail(Fault::TagNoKey, afterKey.substr(0, 1));
    if (afterKey.empty()) return fail(Fault::TagEndAfterKey, afterKey);
    if (afterKey.size() == 1 && afterKey[0] == ':') return fail(Fault::TagEndAfterColon, afterKey.substr(1));
    if (afterKey[0] != ':' || afterKey.size() == 1) return fail(Fault::TagNoColon, afterKey.substr(0, 1));
    if (afterKey[1] != '"') {
        std::string_view found = afterKey.substr(1);
        return fail(Fault::TagNoOpeningQuote, found.substr(0, std::max<std::size_t>(1, Utf8ValidLength(found))));
    }

    std::string_view quoted = afterKey.substr(1);
    std::size_t quotedLength = ScanQuotedValue(quoted, &entry->DecodesToItself);
    if (quotedLength == 0) return fail(Fault::TagNoClosingQuote, quoted);
    entry->Key = key;
    entry->Body = quoted.substr(1, quotedLength - 2);
    *tag = rest.substr(keyLength + 1 + quotedLength);
    return Next::Got;
}

bool DecodeTagValue(const RawTagEntry& entry, std::string* scratch, std::string_view* value, Failure* failure) {
    if (entry.DecodesToItself) {
        *value = entry.Body;
        return true;
    }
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
    while ((next = NextRawTagEntry(&tag, &entry, failure)) == Next::Got) {
        bool isWanted = !value->has_value() && entry.Key == key;
        std::string_view decoded;
        if (!DecodeTagValue(entry, isWanted ? scratch : &otherScratch, &decoded, failure)) return false;
        if (isWanted) *value = decoded;
    }
    return next == Next::End;
}

}  // namespace platform
