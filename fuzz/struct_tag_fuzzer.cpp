// Reads the input as a struct tag and checks the tool's tag reader against a
// slow reader written here from the rules alone, then checks that the
// entries, written back as a tag, read back the same.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "plain_utf8.h"
#include "platform/struct_tag.h"
#include "support/parsed_tag.h"

namespace {

// ---- A plain reader of interpreted string literals. It shares nothing with
// the tool's, so that a fault in one shows as a disagreement.

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

std::size_t ValidCharacterLength(std::string_view s, std::size_t at) {
    std::uint32_t codePoint;
    return fuzz::CharacterLength(s, at, codePoint);
}

// Uses the shortest form that holds c: U+20AC becomes E2 82 AC. Surrogates and values above
// U+10FFFF are not checked here, so the caller must refuse them first.
void PutUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 + (c >> 6));
        out += static_cast<char>(0x80 + (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 + (c >> 12));
        out += static_cast<char>(0x80 + ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 + (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 + (c >> 18));
        out += static_cast<char>(0x80 + ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 + ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 + (c & 0x3F));
    }
}

// Reads `count` hex digits at body[at]; nothing when they are not there.
std::optional<std::uint32_t> HexNumber(std::string_view body, std::size_t at, std::size_t count) {
    // Exactly count digits are taken, so a further digit is ordinary text. With the eight digits
    // that \U asks for, the value still fits in 32 bits.
    if (at + count > body.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < count; ++k) {
        int digit = HexValue(body[at + k]);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// The text between the double quotes of a literal, decoded; nothing when it
// is not a valid literal.
std::optional<std::string> DecodeLiteralBody(std::string_view body) {
    std::string out;
    std::size_t i = 0;
    while (i < body.size()) {
        char c = body[i];
        // ReadTag ends a body at its first bare quote and so never passes one, but the fuzz entry
        // passes its raw input, which may hold one.
        if (c == '\n' || c == '"') return std::nullopt;
        if (c != '\\') {
            std::size_t length = ValidCharacterLength(body, i);
            if (length == 0) {
                // Each byte that starts no valid character gives its own U+FFFD, so a raw FF
                // becomes EF BF BD, while the escape \xFF below gives the single byte FF.
                out += "\xEF\xBF\xBD";
                i += 1;
            } else {
                out += body.substr(i, length);
                i += length;
            }
            continue;
        }
        if (i + 1 >= body.size()) return std::nullopt;
        char e = body[i + 1];
        i += 2;
        if (e == 'a') {
            out += '\a';
        } else if (e == 'b') {
            out += '\b';
        } else if (e == 'f') {
            out += '\f';
        } else if (e == 'n') {
            out += '\n';
        } else if (e == 'r') {
            out += '\r';
        } else if (e == 't') {
            out += '\t';
        } else if (e == 'v') {
            out += '\v';
        } else if (e == '\\') {
            out += '\\';
        } else if (e == '"') {
            out += '"';
        } else if (IsOctalDigit(e)) {
            // i already stands on the second digit. Three digits are required, and \377 gives 255,
            // but \400 gives 256, which does not fit in a byte.
            if (i + 2 > body.size() || !IsOctalDigit(body[i]) || !IsOctalDigit(body[i + 1])) return std::nullopt;
            int value = (e - '0') * 64 + (body[i] - '0') * 8 + (body[i + 1] - '0');
            if (value > 255) return std::nullopt;
            out += static_cast<char>(value);
            i += 2;
        } else if (e == 'x') {
            std::optional<std::uint32_t> value = HexNumber(body, i, 2);
            if (!value) return std::nullopt;
            out += static_cast<char>(*value);
            i += 2;
        } else if (e == 'u' || e == 'U') {
            std::size_t count = e == 'u' ? 4 : 8;
            std::optional<std::uint32_t> value = HexNumber(body, i, count);
            if (!value || *value > 0x10FFFF || (*value >= 0xD800 && *value <= 0xDFFF)) return std::nullopt;
            PutUtf8(out, *value);
            i += count;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// ---- A plain reader of whole tags, over the decoder above.

struct Entry {
    std::string Key;
    std::string Name;
    std::vector<std::string> Options;
    bool operator==(const Entry&) const = default;
};

// Error is empty after a full read. On a failure ReadTag gives the error text and no entries, so
// one comparison covers both outcomes.
struct Reading {
    std::vector<Entry> Entries;
    std::string Error;
    bool operator==(const Reading&) const = default;
};

// Taken as unsigned so that bytes from 0x80 up count as key bytes; as negative chars they would
// fail the first test.
bool IsKeyByte(unsigned char b) {
    return b > 0x20 && b != ':' && b != '"' && b != 0x7F;
}

// Splits the value after decoding, so a comma written as an escape separates options too. An empty
// value gives an empty Name and no options; "a,,b" gives Name "a" and the options "" and "b".
Entry MakeEntry(std::string key, const std::string& value) {
    Entry entry{std::move(key), "", {}};
    std::vector<std::string> pieces{""};
    for (char c : value) {
        if (c == ',') {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    entry.Name = pieces[0];
    entry.Options.assign(pieces.begin() + 1, pieces.end());
    return entry;
}

// Reads pair by pair and drops the entries already read as soon as one pair fails. Spaces between
// pairs are optional: a:"1"b:"2" gives two entries.
Reading ReadTag(std::string_view tag) {
    Reading reading;
    std::size_t i = 0;
    while (true) {
        while (i < tag.size() && tag[i] == ' ') ++i;
        if (i == tag.size()) return reading;
        std::size_t keyEnd = i;
        while (keyEnd < tag.size() && IsKeyByte(static_cast<unsigned char>(tag[keyEnd]))) ++keyEnd;
        if (keyEnd == i) return {{}, std::string(std::string_view("bad syntax for struct tag key"))};
        // A colon that is the last byte counts as a pair error: "a" and "a:" both end here, while
        // "a:b" gets past this and fails on the value.
        if (keyEnd == tag.size() || tag[keyEnd] != ':' || keyEnd + 1 == tag.size()) {
            return {{}, std::string(std::string_view("bad syntax for struct tag pair"))};
        }
        if (tag[keyEnd + 1] != '"') return {{}, std::string(std::string_view("bad syntax for struct tag value"))};
        // Stepping over the byte after a backslash keeps an escaped quote from closing the value.
        // A backslash at the very end takes close one past the size, hence the test with >= below.
        std::size_t close = keyEnd + 2;
        while (close < tag.size() && tag[close] != '"') close += tag[close] == '\\' ? 2 : 1;
        if (close >= tag.size()) return {{}, std::string(std::string_view("bad syntax for struct tag value"))};
        std::optional<std::string> value = DecodeLiteralBody(tag.substr(keyEnd + 2, close - keyEnd - 2));
        if (!value) return {{}, std::string(std::string_view("bad syntax for struct tag value"))};
        reading.Entries.push_back(MakeEntry(std::string(tag.substr(i, keyEnd - i)), *value));
        i = close + 1;
    }
}

// Copies the entries even when there is an error, so entries returned beside an error show up as a
// disagreement with ReadTag.
Reading FromTool(const test_support::ParsedTag& parsed) {
    Reading reading{{}, std::string(parsed.Error)};
    for (const test_support::TagEntry& e : parsed.Entries) reading.Entries.push_back({e.Key, e.Name, e.Options});
    return reading;
}

// ---- Writing entries back as a tag, with escapes of several kinds.

void PutEscapedByte(std::string& out, unsigned char b, bool octal) {
    static const char digits[] = "0123456789abcdef";
    // Both forms have a fixed width, so a digit written after the escape is not read as part of
    // it. Byte FF becomes \377 or \xff.
    if (octal) {
        out += '\\';
        out += static_cast<char>('0' + (b >> 6));
        out += static_cast<char>('0' + ((b >> 3) & 7));
        out += static_cast<char>('0' + (b & 7));
    } else {
        out += "\\x";
        out += digits[b >> 4];
        out += digits[b & 15];
    }
}

void PutEscapedCharacter(std::string& out, std::string_view character) {
    static const char digits[] = "0123456789abcdef";
    // The mask strips the length marker from the lead byte: 1F for two bytes, 0F for three, 07 for
    // four. A one-byte character must not come here, since its mask of 3F would lose a bit.
    std::uint32_t codePoint = static_cast<unsigned char>(character[0]) & (0x7F >> character.size());
    for (std::size_t k = 1; k < character.size(); ++k) {
        codePoint = codePoint << 6 | (static_cast<unsigned char>(character[k]) & 0x3F);
    }
    int count = codePoint < 0x10000 ? 4 : 8;
    out += count == 4 ? "\\u" : "\\U";
    for (int shift = 4 * (count - 1); shift >= 0; shift -= 4) out += digits[(codePoint >> shift) & 15];
}

// A literal body that decodes to value. Bytes that are not valid UTF-8 (they
// came from escapes) must be escaped; the rest is written raw or escaped by
// turns, so that both ways are read back.
std::string EncodeLiteralBody(std::string_view value) {
    std::string out;
    bool escapeNext = false;
    std::size_t i = 0;
    while (i < value.size()) {
        auto b = static_cast<unsigned char>(value[i]);
        std::size_t length = ValidCharacterLength(value, i);
        // Flips for every character, whichever branch it then takes, and is true for the first.
        // Where an escape is required anyway it picks octal over hex. So "ab" becomes \141b.
        escapeNext = !escapeNext;
        if (length == 0) {
            PutEscapedByte(out, b, escapeNext);
            length = 1;
        } else if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b == '\n') {
            out += "\\n";
        } else if (length == 1 && (b < 0x20 || b == 0x7F || escapeNext)) {
            PutEscapedByte(out, b, escapeNext);
        } else if (length > 1 && escapeNext) {
            PutEscapedCharacter(out, value.substr(i, length));
        } else {
            out += value.substr(i, length);
        }
        i += length;
    }
    return out;
}

// Joining with commas undoes the split in MakeEntry, because no piece holds a comma and empty
// options keep theirs. The separator follows the last entry too.
std::string EncodeTag(const std::vector<Entry>& entries, std::string_view separator) {
    std::string tag;
    for (const Entry& entry : entries) {
        std::string value = entry.Name;
        for (const std::string& option : entry.Options) value += "," + option;
        tag += entry.Key + ":\"" + EncodeLiteralBody(value) + "\"" + std::string(separator);
    }
    return tag;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);

    std::string scratch;
    std::string_view value;
    platform::Failure failure;
    bool decodedOk = platform::DecodeTagValue({"k", input, false}, &scratch, &value, &failure);
    std::string decoded(value);
    std::optional<std::string> expectedDecoded = DecodeLiteralBody(input);
    if (decodedOk != expectedDecoded.has_value()) fuzz::Finding("the literal decoders disagree on validity", input);
    // Finding does not return, so past the check above a true decodedOk means that expectedDecoded
    // holds a value.
    if (decodedOk && decoded != *expectedDecoded) fuzz::Finding("the literal decoders disagree on the value", input);

    Reading reading = FromTool(test_support::ParseStructTag(input));
    if (reading != ReadTag(input)) fuzz::Finding("the tag readers disagree", input);

    // The reading has matched ReadTag by now, so its keys hold only key bytes and can be written
    // without escapes. The empty separator puts the next key right after a closing quote.
    if (reading.Error.empty()) {
        for (std::string_view separator : {" ", "", "   "}) {
            std::string tag = EncodeTag(reading.Entries, separator);
            if (FromTool(test_support::ParseStructTag(tag)) != reading) {
                fuzz::Finding("entries written back as a tag read back differently", tag);
            }
        }
    }
    return 0;
}
