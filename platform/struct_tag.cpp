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
bool ReadHex(std::string_view digits, char32_t& value) {
    value = 0;
    for (char c : digits) {
        int digit = HexDigitValue(c);
        if (digit < 0) return false;
        value = value << 4 | static_cast<char32_t>(digit);
    }
    return true;
}

bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// Reads digits as one octal number; false when one is not a digit.
bool ReadOctal(std::string_view digits, char32_t& value) {
    value = 0;
    for (char c : digits) {
        if (!IsOctalDigit(c)) return false;
        value = value << 3 | static_cast<char32_t>(c - '0');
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

TagFault DecodeCharacterEscape(std::string_view digits, std::string& out) {
    char32_t value = 0;
    if (!ReadHex(digits, value)) return TagFault::ShortEscape;
    if (value >= 0xD800 && value <= 0xDFFF) return TagFault::SurrogateEscape;
    if (value > 0x10FFFF) return TagFault::EscapeAboveUnicode;
    AppendUtf8(out, value);
    return TagFault::None;
}

// Decodes one escape, the backslash and the bytes its kind takes (cut short
// when the body ends first).
TagFault DecodeEscape(std::string_view escape, std::string& out) {
    if (escape.size() < 2) return TagFault::ShortEscape;
    char kind = escape[1];
    bool whole = escape.size() == EscapeLength(escape.substr(0, 2));
    std::string_view digits = escape.substr(2);
    char32_t value = 0;
    switch (kind) {
        case 'a': out.push_back('\a'); return TagFault::None;
        case 'b': out.push_back('\b'); return TagFault::None;
        case 'f': out.push_back('\f'); return TagFault::None;
        case 'n': out.push_back('\n'); return TagFault::None;
        case 'r': out.push_back('\r'); return TagFault::None;
        case 't': out.push_back('\t'); return TagFault::None;
        case 'v': out.push_back('\v'); return TagFault::None;
        case '\\': out.push_back('\\'); return TagFault::None;
        case '"': out.push_back('"'); return TagFault::None;
        case 'x':
            if (!whole || !ReadHex(digits, value)) return TagFault::ShortEscape;
            out.push_back(static_cast<char>(value));
            return TagFault::None;
        case 'u':
        case 'U':
            if (!whole) return TagFault::ShortEscape;
            return DecodeCharacterEscape(digits, out);
        default:
            if (!IsOctalDigit(kind)) return TagFault::UnknownEscape;
            if (!whole || !ReadOctal(escape.substr(1), value)) return TagFault::ShortEscape;
            if (value > 0xFF) return TagFault::OctalAboveByte;
            out.push_back(static_cast<char>(value));
            return TagFault::None;
    }
}

bool IsKeyByte(unsigned char b) {
    return b > ' ' && b != ':' && b != '"' && b != 0x7F;
}

// The length of the quoted value that starts at quoted[0] (a double quote),
// closing quote included, or 0 when it is not closed. A backslash takes the
// byte after it into the value whatever it is. decodesToItself tells whether
// the body holds no escape, no raw line feed and only valid UTF-8.
std::size_t ScanQuotedValue(std::string_view quoted, bool& decodesToItself) {
    decodesToItself = true;
    std::size_t i = 1;
    while (i < quoted.size()) {
        std::size_t stop = FindAnyOrNonAscii(quoted.substr(i), '"', '\\', '\n');
        if (stop == std::string_view::npos) return 0;
        i += stop;
        char c = quoted[i];
        if (c == '"') return i + 1;
        if (c == '\\' || c == '\n') {
            decodesToItself = false;
            i += c == '\\' ? 2 : 1;
        } else if (std::size_t length = Utf8ValidLength(quoted.substr(i))) {
            i += length;
        } else {
            decodesToItself = false;
            ++i;
        }
    }
    return 0;
}

// Names the character at the front of at for a person: "a colon", "'x'",
// "the control byte \x01".
void AppendCharacterName(TextLine& out, std::string_view at) {
    if (at.empty()) return Append(out, "the end of the tag");
    switch (at[0]) {
        case ' ': return Append(out, "a space");
        case '\t': return Append(out, "a tab");
        case ':': return Append(out, "a colon");
        case '"': return Append(out, "a double quote");
        case '\'': return Append(out, "a single quote");
        case '\\': return Append(out, "a backslash");
        default: break;
    }
    auto lead = static_cast<unsigned char>(at[0]);
    std::size_t length = lead < 0x80 ? 1 : Utf8ValidLength(at);
    if (lead < 0x20 || lead == 0x7F) {
        Append(out, "the control byte ");
    } else if (length == 0) {
        Append(out, "the byte ");
    } else {
        Append(out, "'");
        AppendEscaped(out, at.substr(0, length));
        return Append(out, "'");
    }
    AppendEscaped(out, at.substr(0, 1));
}

void AppendKeyPhrase(TextLine& out, std::string_view before, const TagError& error, std::string_view after) {
    Append(out, before);
    AppendEscaped(out, error.Key);
    Append(out, after);
}

// "\q in the value of ui", the start of what is said of a bad escape.
void AppendEscapePhrase(TextLine& out, const TagError& error) {
    AppendEscaped(out, error.At);
    AppendKeyPhrase(out, " in the value of ", error, "");
}

std::string_view ShortEscapeRule(std::string_view escape) {
    switch (escape.size() < 2 ? '\0' : escape[1]) {
        case 'x': return "\\x takes two hexadecimal digits";
        case 'u': return "\\u takes four hexadecimal digits";
        case 'U': return "\\U takes eight hexadecimal digits";
        default: return "an octal escape takes three octal digits, \\000 to \\377";
    }
}

// Sets error to a fault of the entry with key, at the bytes at; returns
// false, so that the caller can return it.
bool Fail(TagError& error, std::string_view text, TagFault fault, std::string_view key, std::string_view at) {
    error = {text, fault, key, at};
    return false;
}

bool IsFaultInsideValue(TagFault fault) {
    switch (fault) {
        case TagFault::None:
        case TagFault::NoKey:
        case TagFault::EndAfterKey:
        case TagFault::EndAfterColon:
        case TagFault::NoColon:
        case TagFault::NoOpeningQuote:
        case TagFault::NoClosingQuote: return false;
        default: return true;
    }
}

void ExplainTagError(const TagError& error, TextLine& out) {
    switch (error.Fault) {
        case TagFault::None: return;
        case TagFault::NoKey:
            Append(out, "expected the key of an entry, found ");
            AppendCharacterName(out, error.At);
            return Append(out, error.At[0] == '\t'
                                   ? ": entries are separated by spaces, not tabs"
                                   : R"(: each entry is key:"value", and entries are separated by spaces)");
        case TagFault::EndAfterKey:
            return AppendKeyPhrase(out, "the key ", error,
                                   " must be followed by a colon and a double-quoted value, but the tag ends here");
        case TagFault::EndAfterColon:
            return AppendKeyPhrase(out, "the key ", error, " has a colon but no value: the tag ends here");
        case TagFault::NoColon:
            AppendKeyPhrase(out, "the key ", error, " must be followed by a colon, found ");
            AppendCharacterName(out, error.At);
            if (error.At[0] == ' ') Append(out, ": no space may stand between a key and its colon");
            return;
        case TagFault::NoOpeningQuote:
            AppendKeyPhrase(out, "the value of ", error, " must be in double quotes, found ");
            AppendCharacterName(out, error.At);
            if (error.At[0] == '\'') Append(out, ": struct tag values take double quotes");
            return;
        case TagFault::NoClosingQuote:
            AppendKeyPhrase(out, "the value of ", error, " has no closing double quote");
            // Had the last double quote not been escaped, it would have closed the value.
            if (error.At.size() > 1 && error.At.back() == '"') {
                Append(out, ": the last one is escaped by the backslash before it");
            }
            return;
        case TagFault::RawLineFeed:
            return AppendKeyPhrase(out, "the value of ", error, R"( holds a line feed as it is; write it as \n)");
        case TagFault::RawDoubleQuote:
            return AppendKeyPhrase(out, "the value of ", error, R"( holds a double quote as it is; write it as \")");
        case TagFault::UnknownEscape:
            AppendEscapePhrase(out, error);
            return Append(out, error.At == R"(\')"
                                   ? " is not an escape: a single quote needs no backslash"
                                   : R"( is not an escape: the escapes are \a \b \f \n \r \t \v \\ \", )"
                                     R"(\x, \u, \U and octal \000 to \377)");
        case TagFault::ShortEscape:
            AppendEscapePhrase(out, error);
            Append(out, " is cut short: ");
            return Append(out, ShortEscapeRule(error.At));
        case TagFault::SurrogateEscape:
            AppendEscapePhrase(out, error);
            return Append(out, " is a surrogate half, which is not a character");
        case TagFault::EscapeAboveUnicode:
            AppendEscapePhrase(out, error);
            return Append(out, R"( is above \U0010ffff, the largest character)");
        case TagFault::OctalAboveByte:
            AppendEscapePhrase(out, error);
            return Append(out, R"( is above \377, the largest byte)");
    }
}

}  // namespace

bool DecodeInterpretedString(std::string_view body, std::string& out, TagError& error) {
    while (!body.empty()) {
        // Raw text runs up to the next escape; a raw double quote or line
        // feed cannot stand in a literal.
        std::size_t special = body.find_first_of("\\\"\n");
        AppendWithValidUtf8(out, body.substr(0, special));
        if (special == std::string_view::npos) return true;
        body.remove_prefix(special);
        std::string_view escape = body.substr(0, body[0] == '\\' ? EscapeLength(body) : 1);
        TagFault fault = body[0] == '\n'  ? TagFault::RawLineFeed
                         : body[0] == '"' ? TagFault::RawDoubleQuote
                                          : DecodeEscape(escape, out);
        // The key is the entry's, which DecodeTagValue fills in.
        if (fault != TagFault::None) return Fail(error, TagValueSyntaxError, fault, {}, escape);
        body.remove_prefix(escape.size());
    }
    return true;
}

bool NextRawTagEntry(std::string_view& tag, RawTagEntry& entry, TagError& error) {
    error = {};
    tag.remove_prefix(std::min(tag.find_first_not_of(' '), tag.size()));
    if (tag.empty()) return false;

    std::size_t keyLength = 0;
    while (keyLength < tag.size() && IsKeyByte(static_cast<unsigned char>(tag[keyLength]))) ++keyLength;
    std::string_view key = tag.substr(0, keyLength);
    std::string_view afterKey = tag.substr(keyLength);
    if (keyLength == 0) return Fail(error, TagKeySyntaxError, TagFault::NoKey, key, afterKey.substr(0, 1));
    if (afterKey.empty()) return Fail(error, TagPairSyntaxError, TagFault::EndAfterKey, key, afterKey);
    if (afterKey.size() == 1 && afterKey[0] == ':') {
        return Fail(error, TagPairSyntaxError, TagFault::EndAfterColon, key, afterKey.substr(1));
    }
    if (afterKey[0] != ':' || afterKey.size() == 1) {
        return Fail(error, TagPairSyntaxError, TagFault::NoColon, key, afterKey.substr(0, 1));
    }
    if (afterKey[1] != '"') {
        return Fail(error, TagValueSyntaxError, TagFault::NoOpeningQuote, key, afterKey.substr(1, 1));
    }

    std::string_view quoted = afterKey.substr(1);
    std::size_t quotedLength = ScanQuotedValue(quoted, entry.DecodesToItself);
    if (quotedLength == 0) return Fail(error, TagValueSyntaxError, TagFault::NoClosingQuote, key, quoted);
    entry.Key = key;
    entry.Body = quoted.substr(1, quotedLength - 2);
    tag.remove_prefix(keyLength + 1 + quotedLength);
    return true;
}

bool DecodeTagValue(const RawTagEntry& entry, std::string& scratch, std::string_view& value, TagError& error) {
    if (entry.DecodesToItself) {
        value = entry.Body;
        return true;
    }
    scratch.clear();
    if (!DecodeInterpretedString(entry.Body, scratch, error)) {
        error.Key = entry.Key;
        return false;
    }
    value = scratch;
    return true;
}

std::string_view TagOptionsText(std::string_view value) {
    std::size_t comma = value.find(',');
    return comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
}

void DescribeTagError(const TagError& error, Diagnostic& where) {
    bool markKey = !error.Key.empty() && !IsFaultInsideValue(error.Fault);
    Mark(where, error.At, markKey ? error.Key : error.At);
    ExplainTagError(error, where.Explanation);
}

}  // namespace platform
