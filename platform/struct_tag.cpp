#include "platform/struct_tag.h"

#include <algorithm>

#include "platform/unicode.h"

namespace platform {

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads `digits` hexadecimal digits from the front of s into value.
bool TakeHex(std::string_view& s, int digits, char32_t& value) {
    if (s.size() < static_cast<std::size_t>(digits)) return false;
    value = 0;
    for (int i = 0; i < digits; ++i) {
        int digit = HexDigitValue(s[static_cast<std::size_t>(i)]);
        if (digit < 0) return false;
        value = value << 4 | static_cast<char32_t>(digit);
    }
    s.remove_prefix(static_cast<std::size_t>(digits));
    return true;
}

// Reads the two octal digits that follow the first, already taken one.
bool TakeOctal(std::string_view& s, char first, char32_t& value) {
    if (s.size() < 2) return false;
    value = static_cast<char32_t>(first - '0');
    for (int i = 0; i < 2; ++i) {
        char c = s[static_cast<std::size_t>(i)];
        if (c < '0' || c > '7') return false;
        value = value << 3 | static_cast<char32_t>(c - '0');
    }
    s.remove_prefix(2);
    return value <= 0xFF;
}

bool IsUnicodeScalar(char32_t value) {
    return value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
}

// Decodes one escape; s starts right after the backslash.
bool DecodeEscape(std::string_view& s, std::string& out) {
    if (s.empty()) return false;
    char c = s[0];
    s.remove_prefix(1);
    char32_t value = 0;
    switch (c) {
        case 'a': out.push_back('\a'); return true;
        case 'b': out.push_back('\b'); return true;
        case 'f': out.push_back('\f'); return true;
        case 'n': out.push_back('\n'); return true;
        case 'r': out.push_back('\r'); return true;
        case 't': out.push_back('\t'); return true;
        case 'v': out.push_back('\v'); return true;
        case '\\': out.push_back('\\'); return true;
        case '"': out.push_back('"'); return true;
        case 'x':
            if (!TakeHex(s, 2, value)) return false;
            out.push_back(static_cast<char>(value));
            return true;
        case 'u':
        case 'U':
            if (!TakeHex(s, c == 'u' ? 4 : 8, value) || !IsUnicodeScalar(value)) return false;
            AppendUtf8(out, value);
            return true;
        default:
            if (c < '0' || c > '7' || !TakeOctal(s, c, value)) return false;
            out.push_back(static_cast<char>(value));
            return true;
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
        char c = quoted[i];
        if (c == '"') return i + 1;
        if (c == '\\' || c == '\n') {
            decodesToItself = false;
            i += c == '\\' ? 2 : 1;
        } else if (static_cast<unsigned char>(c) < 0x80) {
            ++i;
        } else if (std::size_t length = Utf8ValidLength(quoted.substr(i))) {
            i += length;
        } else {
            decodesToItself = false;
            ++i;
        }
    }
    return 0;
}

void SplitAtCommas(std::string_view value, TagEntry& entry) {
    std::size_t comma = value.find(',');
    entry.Name.assign(value.substr(0, comma));
    while (comma != std::string_view::npos) {
        value.remove_prefix(comma + 1);
        comma = value.find(',');
        entry.Options.emplace_back(value.substr(0, comma));
    }
}

}  // namespace

bool DecodeInterpretedString(std::string_view body, std::string& out) {
    while (!body.empty()) {
        // Raw text runs up to the next escape; a raw double quote or line
        // feed cannot stand in a literal.
        std::size_t special = body.find_first_of("\\\"\n");
        AppendWithValidUtf8(out, body.substr(0, special));
        if (special == std::string_view::npos) return true;
        if (body[special] != '\\') return false;
        body.remove_prefix(special + 1);
        if (!DecodeEscape(body, out)) return false;
    }
    return true;
}

bool NextRawTagEntry(std::string_view& tag, RawTagEntry& entry, std::string_view& error) {
    error = {};
    tag.remove_prefix(std::min(tag.find_first_not_of(' '), tag.size()));
    if (tag.empty()) return false;

    std::size_t keyLength = 0;
    while (keyLength < tag.size() && IsKeyByte(static_cast<unsigned char>(tag[keyLength]))) ++keyLength;
    if (keyLength == 0) {
        error = TagKeySyntaxError;
    } else if (keyLength + 1 >= tag.size() || tag[keyLength] != ':') {
        error = TagPairSyntaxError;
    } else if (tag[keyLength + 1] != '"') {
        error = TagValueSyntaxError;
    }
    if (!error.empty()) return false;

    std::string_view quoted = tag.substr(keyLength + 1);
    std::size_t quotedLength = ScanQuotedValue(quoted, entry.DecodesToItself);
    if (quotedLength == 0) {
        error = TagValueSyntaxError;
        return false;
    }
    entry.Key = tag.substr(0, keyLength);
    entry.Body = quoted.substr(1, quotedLength - 2);
    tag.remove_prefix(keyLength + 1 + quotedLength);
    return true;
}

bool DecodeTagValue(const RawTagEntry& entry, std::string& scratch, std::string_view& value) {
    if (entry.DecodesToItself) {
        value = entry.Body;
        return true;
    }
    scratch.clear();
    if (!DecodeInterpretedString(entry.Body, scratch)) return false;
    value = scratch;
    return true;
}

std::string_view TagOptionsText(std::string_view value) {
    std::size_t comma = value.find(',');
    return comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
}

ParsedTag ParseStructTag(std::string_view tag) {
    ParsedTag parsed;
    RawTagEntry raw;
    std::string_view error;
    std::string scratch;
    while (NextRawTagEntry(tag, raw, error)) {
        std::string_view value;
        if (!DecodeTagValue(raw, scratch, value)) return {{}, TagValueSyntaxError};
        TagEntry& entry = parsed.Entries.emplace_back();
        entry.Key.assign(raw.Key);
        SplitAtCommas(value, entry);
    }
    if (!error.empty()) return {{}, error};
    return parsed;
}

}  // namespace platform
