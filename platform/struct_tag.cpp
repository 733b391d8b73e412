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

Fault DecodeCharacterEscape(std::string_view digits, std::string& out) {
    char32_t value = 0;
    if (!ReadHex(digits, value)) return Fault::TagShortEscape;
    if (value >= 0xD800 && value <= 0xDFFF) return Fault::TagSurrogateEscape;
    if (value > 0x10FFFF) return Fault::TagEscapeAboveUnicode;
    AppendUtf8(out, value);
    return Fault::None;
}

// Decodes one escape, the backslash and the bytes its kind takes (cut short
// when the body ends first).
Fault DecodeEscape(std::string_view escape, std::string& out) {
    if (escape.size() < 2) return Fault::TagShortEscape;
    char kind = escape[1];
    bool whole = escape.size() == EscapeLength(escape.substr(0, 2));
    std::string_view digits = escape.substr(2);
    char32_t value = 0;
    switch (kind) {
        case 'a': out.push_back('\a'); return Fault::None;
        case 'b': out.push_back('\b'); return Fault::None;
        case 'f': out.push_back('\f'); return Fault::None;
        case 'n': out.push_back('\n'); return Fault::None;
        case 'r': out.push_back('\r'); return Fault::None;
        case 't': out.push_back('\t'); return Fault::None;
        case 'v': out.push_back('\v'); return Fault::None;
        case '\\': out.push_back('\\'); return Fault::None;
        case '"': out.push_back('"'); return Fault::None;
        case 'x':
            if (!whole || !ReadHex(digits, value)) return Fault::TagShortEscape;
            out.push_back(static_cast<char>(value));
            return Fault::None;
        case 'u':
        case 'U':
            if (!whole) return Fault::TagShortEscape;
            return DecodeCharacterEscape(digits, out);
        default:
            if (!IsOctalDigit(kind)) return Fault::TagUnknownEscape;
            if (!whole || !ReadOctal(escape.substr(1), value)) return Fault::TagShortEscape;
            if (value > 0xFF) return Fault::TagOctalAboveByte;
            out.push_back(static_cast<char>(value));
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

// Decodes the body of an interpreted string literal, appending what it
// decodes to to out; false, with *failure set, where it breaks the rules.
bool AppendDecodedLiteral(std::string_view body, std::string& out, Failure* failure) {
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

Note ShortEscapeNote(std::string_view escape) {
    switch (escape.size() < 2 ? '\0' : escape[1]) {
        case 'x': return Note::ShortHexEscape;
        case 'u': return Note::ShortUnicodeEscape;
        case 'U': return Note::ShortLongUnicodeEscape;
        default: return Note::ShortOctalEscape;
    }
}

bool IsFaultInsideValue(Fault fault) {
    switch (fault) {
        case Fault::TagRawLineFeed:
        case Fault::TagRawDoubleQuote:
        case Fault::TagUnknownEscape:
        case Fault::TagShortEscape:
        case Fault::TagSurrogateEscape:
        case Fault::TagEscapeAboveUnicode:
        case Fault::TagOctalAboveByte: return true;
        default: return false;
    }
}

bool IsUiInOtherCase(std::string_view key) {
    return key.size() == 2 && (key[0] == 'u' || key[0] == 'U') && (key[1] == 'i' || key[1] == 'I');
}

// The keys of a tag that has no ui entry, as a list: "json, xml", up to a
// few and then how many more.
void AppendKeys(TextLine& out, std::string_view tag) {
    constexpr std::size_t KeysNamed = 8;
    RawTagEntry entry;
    Failure failure;
    std::size_t keys = 0;
    while (NextRawTagEntry(&tag, &entry, &failure) == Next::Got) {
        if (++keys > KeysNamed) continue;
        if (keys > 1) Append(out, ", ");
        AppendEscaped(out, entry.Key);
    }
    if (keys > KeysNamed) {
        Append(out, " and ");
        AppendNumber(out, keys - KeysNamed);
        Append(out, " more");
    }
}

bool HasKeyInOtherCase(std::string_view tag) {
    RawTagEntry entry;
    Failure failure;
    while (NextRawTagEntry(&tag, &entry, &failure) == Next::Got) {
        if (IsUiInOtherCase(entry.Key)) return true;
    }
    return false;
}

// The notes that follow a fault's explanation, chosen by what stands at
// the fault.
void AppendNotes(TextLine& out, const Failure& failure, std::string_view tag) {
    std::string_view at = failure.At;
    auto note = [&](Note n) { Append(out, NoteText(n)); };
    switch (failure.Kind) {
        case Fault::TagNoKey: return note(at[0] == '\t' ? Note::TabBetweenEntries : Note::EntriesBySpaces);
        case Fault::TagNoColon:
            if (at[0] == ' ') note(Note::SpaceBeforeColon);
            return;
        case Fault::TagNoOpeningQuote:
            if (at[0] == '\'') note(Note::SingleQuotes);
            return;
        case Fault::TagNoClosingQuote:
            // Had the last double quote not been escaped, it would have closed the value.
            if (at.size() > 1 && at.back() == '"') note(Note::LastQuoteEscaped);
            return;
        case Fault::TagUnknownEscape: return note(at == R"(\')" ? Note::SingleQuoteNeedsNoEscape : Note::TheEscapes);
        case Fault::TagShortEscape: return note(ShortEscapeNote(at));
        case Fault::TagWithoutUi:
            note(Note::NeedsUi);
            if (HasKeyInOtherCase(tag)) note(Note::CaseSensitiveKeys);
            return;
        default: return;
    }
}

// The tag between the backquotes of a tag without a ui entry, as marked.
std::string_view TagInside(std::string_view quotedTag) {
    return quotedTag.size() < 2 ? std::string_view() : quotedTag.substr(1, quotedTag.size() - 2);
}

void AppendExplanation(TextLine& out, const Failure& failure) {
    AppendFilled(out, ExplanationOf(failure.Kind), [&](TextLine& line, std::string_view name) {
        if (name == "key") AppendEscaped(line, failure.Key);
        if (name == "found") AppendCharacterName(line, failure.At);
        if (name == "at") AppendEscaped(line, failure.At);
        if (name == "keys") AppendKeys(line, TagInside(failure.At));
    });
    AppendNotes(out, failure, TagInside(failure.At));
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
    if (afterKey[1] != '"') return fail(Fault::TagNoOpeningQuote, afterKey.substr(1, 1));

    std::string_view quoted = afterKey.substr(1);
    std::size_t quotedLength = ScanQuotedValue(quoted, entry->DecodesToItself);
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
    if (!AppendDecodedLiteral(entry.Body, *scratch, failure)) {
        failure->Key = entry.Key;
        return false;
    }
    *value = *scratch;
    return true;
}

std::string_view TagOptionsText(std::string_view value) {
    std::size_t comma = value.find(',');
    return comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
}

void DescribeTagFailure(const Failure& failure, Diagnostic& where) {
    bool markKey = !failure.Key.empty() && !IsFaultInsideValue(failure.Kind);
    bool lacksUi =
        failure.Kind == Fault::TagEmpty || failure.Kind == Fault::TagOnlySpaces || failure.Kind == Fault::TagWithoutUi;
    if (lacksUi) {
        Mark(where, failure.At.substr(0, 1), failure.At);
    } else {
        Mark(where, failure.At, markKey ? failure.Key : failure.At);
    }
    AppendExplanation(where.Explanation, failure);
}

}  // namespace platform
