#include "platform/struct_tag.h"

#include <algorithm>
#include <initializer_list>
#include <new>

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

// Characters that look like a space or like nothing, but are not the space
// that separates entries.
bool IsOtherSpace(char32_t c) {
    return (c >= 0x80 && IsWhiteSpace(c)) || (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF;
}

constexpr char32_t ReplacementCodePoint = 0xFFFD;

// A character of a text and the bytes it takes there.
struct Character {
    char32_t Value = 0;
    std::size_t Length = 1;
};

// The character at the front of s (not empty): U+FFFD of one byte for a
// byte that is not valid UTF-8.
Character FrontCharacter(std::string_view s) {
    std::size_t length = Utf8ValidLength(s);
    if (length == 0) return {ReplacementCodePoint, 1};
    return {DecodeUtf8(s.substr(0, length)), length};
}

std::size_t OffsetIn(std::string_view text, std::string_view part) {
    return static_cast<std::size_t>(part.data() - text.data());
}

// Appends a code point as U+XXXX, with four hexadecimal digits or more.
void AppendCodePoint(TextLine& out, char32_t c) {
    static const char hex[] = "0123456789ABCDEF";
    char digits[8];
    std::size_t count = 0;
    do {
        digits[sizeof digits - ++count] = hex[c & 15];
        c >>= 4;
    } while (c != 0 || count < 4);
    Append(out, "U+");
    Append(out, {digits + sizeof digits - count, count});
}

// Whether AppendEscaped shows bytes as they are: printable, and short
// enough to fit a line.
bool ShowsAsItIs(std::string_view bytes) {
    TextLine shown;
    AppendEscaped(shown, bytes);
    return View(shown) == bytes;
}

// Names the character at the front of at for a person: "a colon", "'x'",
// "the control byte \x01", "“ (U+201C)", or only "U+00A0" for a character
// that is not shown as it is or that looks like a plain space.
Name NameOfFront(std::string_view at, std::size_t* length) {
    *length = 1;
    if (at.empty()) return Name::EndOfTag;
    switch (at[0]) {
        case ' ': return Name::Space;
        case '\t': return Name::Tab;
        case ':': return Name::Colon;
        case '"': return Name::DoubleQuote;
        case '\'': return Name::SingleQuote;
        case '\\': return Name::Backslash;
        default: break;
    }
    auto lead = static_cast<unsigned char>(at[0]);
    if (lead < 0x20 || lead == 0x7F) return Name::ControlByte;
    if (lead < 0x80) return Name::OtherAscii;
    *length = Utf8ValidLength(at);
    if (*length == 0) {
        *length = 1;
        return Name::InvalidByte;
    }
    std::string_view character = at.substr(0, *length);
    bool plain = ShowsAsItIs(character) && !IsOtherSpace(DecodeUtf8(character));
    return plain ? Name::Character : Name::Unprintable;
}

void AppendCharacterName(TextLine& out, std::string_view at) {
    std::size_t length = 0;
    Name name = NameOfFront(at, &length);
    std::string_view character = at.substr(0, length);
    AppendFilled(out, NameText(name), [&](TextLine& line, std::string_view place) {
        if (place == "at") AppendEscaped(line, character);
        if (place == "code") AppendCodePoint(line, DecodeUtf8(character));
    });
}

// A key as a person reads it: in double quotes and escaped, a backslash
// doubled so that it is not taken for the start of an escape. Spaces other
// than the plain one are among what AppendEscaped shows as \uHHHH, so that
// " ui" shows what it holds.
void AppendQuotedKey(TextLine& out, std::string_view key) {
    Append(out, "\"");
    for (std::size_t backslash; (backslash = key.find('\\')) != std::string_view::npos;) {
        AppendEscaped(out, key.substr(0, backslash));
        Append(out, "\\\\");
        key.remove_prefix(backslash + 1);
    }
    AppendEscaped(out, key);
    Append(out, "\"");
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

// The keys of a tag that has no ui entry, as a list: "json", "xml", up to
// a few and then how many more.
void AppendKeys(TextLine& out, std::string_view tag) {
    constexpr std::size_t KeysNamed = 8;
    RawTagEntry entry;
    Failure failure;
    std::size_t keys = 0;
    while (NextRawTagEntry(&tag, &entry, &failure) == Next::Got) {
        if (++keys > KeysNamed) continue;
        if (keys > 1) Append(out, ", ");
        AppendQuotedKey(out, entry.Key);
    }
    if (keys > KeysNamed) {
        AppendFilled(out, NameText(Name::MoreKeys),
                     [&](TextLine& line, std::string_view) { AppendNumber(line, keys - KeysNamed); });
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

// Whether a colon follows the spaces at fault, as in ui :"x", and not
// another word, as in u i:"x"; true when the line is not known.
bool ColonFollowsSpaces(const Failure& failure) {
    if (failure.Line.empty()) return true;
    std::string_view rest = failure.Line.substr(OffsetIn(failure.Line, failure.At));
    std::size_t next = rest.find_first_not_of(' ');
    return next != std::string_view::npos && rest[next] == ':';
}

// The notes that follow a fault's explanation, chosen by what stands at
// the fault.
void AppendNotes(TextLine& out, const Failure& failure, std::string_view tag) {
    std::string_view at = failure.At;
    auto note = [&](Note n) { Append(out, NoteText(n)); };
    switch (failure.Kind) {
        case Fault::TagNoKey: return note(at[0] == '\t' ? Note::TabBetweenEntries : Note::EntriesBySpaces);
        case Fault::TagNoColon:
            if (at[0] == ' ' && ColonFollowsSpaces(failure)) note(Note::SpaceBeforeColon);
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
        if (name == "key") AppendQuotedKey(line, failure.Key);
        if (name == "found") AppendCharacterName(line, failure.At);
        if (name == "at") AppendEscaped(line, failure.At);
        if (name == "keys") AppendKeys(line, TagInside(failure.At));
    });
    AppendNotes(out, failure, TagInside(failure.At));
}

// ---- Hints: the tag mended, one usual mistake at a time, until the tag
// reader accepts it.

// Characters taken for quotes: the single quote, the curly quotes, the
// guillemets, and the accents and primes that stand in for a backquote.
bool IsQuoteLike(char32_t c) {
    switch (c) {
        case '\'':
        case 0x00AB:               // «
        case 0x00B4:               // ´
        case 0x00BB:               // »
        case 0x2018:               // ‘
        case 0x2019:               // ’
        case 0x201A:               // ‚
        case 0x201B:               // ‛
        case 0x201C:               // “
        case 0x201D:               // ”
        case 0x201E:               // „
        case 0x201F:               // ‟
        case 0x2032:               // ′
        case 0x2033:               // ″
        case 0x2035:               // ‵
        case 0x2039:               // ‹
        case 0x203A:               // ›
        case 0xFF02:               // ＂
        case 0xFF07: return true;  // ＇
        default: return false;
    }
}

bool StartsWithQuoteLike(std::string_view s) {
    return !s.empty() && IsQuoteLike(FrontCharacter(s).Value);
}

// Whether a tag, as mended so far, reads with a ui entry; otherwise
// *failure says why not.
bool ReadsWithUi(std::string_view tag, Failure* failure) {
    std::string scratch;
    std::string_view value;
    return ReadUiValue(tag, &scratch, &value, failure);
}

// One change to a tag, for one usual mistake: its bytes [Begin, End)
// replaced by the pieces. Key and Found are the particulars of the hint.
struct Mend {
    Hint Kind = Hint::None;
    std::size_t Begin = 0;
    std::size_t End = 0;
    std::string_view Pieces[4];
    std::string_view Key;
    char32_t Found = 0;
};

// The mend that replaces the bytes [begin, end) by up to four pieces.
Mend Replacing(Hint kind, std::size_t begin, std::size_t end, std::initializer_list<std::string_view> pieces,
               std::string_view key = {}, char32_t found = 0) {
    Mend mend;
    mend.Kind = kind;
    mend.Begin = begin;
    mend.End = end;
    std::copy(pieces.begin(), pieces.end(), mend.Pieces);
    mend.Key = key;
    mend.Found = found;
    return mend;
}

bool IsEntrySeparator(char c) {
    return c == ',' || c == ';';
}

Hint SeparatorHint(char c) {
    return c == ',' ? Hint::CommaBetweenEntries : Hint::SemicolonBetweenEntries;
}

// The keys taken for ui misspelt: the two swapped, or one of them slipped
// to a key beside it on the keyboard, doubled, or accented. Other keys one
// change away, such as "di" or "uri", are too likely keys of their own.
constexpr std::string_view MisspeltUi[] = {
    "iu", "yi", "hi", "ji", "7i", "8i", "ii", "\u00fci", "\u00fai", "\u00f9i", "\u00fbi", "uo",
    "uj", "uk", "ul", "u8", "u9", "u1", "uu", "u\u00ed", "u\u00ec", "u\u00ee", "u\u00ef", "u\u0131",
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

// What a key of a tag without a ui entry shows: a separator before it, a
// space of another kind around ui, ui in another case, or ui misspelt.
Mend MendKey(std::string_view tag, std::string_view key) {
    std::size_t begin = OffsetIn(tag, key);
    std::size_t end = begin + key.size();
    // A space is put back where the entry would otherwise touch the one before.
    std::string_view space = begin > 0 && tag[begin - 1] != ' ' ? " " : "";
    char32_t found = 0;
    if (IsEntrySeparator(key[0])) {
        std::size_t separators = key.find_first_not_of(",;");
        if (separators == std::string_view::npos) return {};
        return Replacing(SeparatorHint(key[0]), begin, begin + separators, {space});
    }
    if (WithoutOtherSpaces(key, &found) == "ui" && found != 0) {
        return Replacing(Hint::KeyBehindSpace, begin, end, {IsOtherSpace(FrontCharacter(key).Value) ? space : "", "ui"},
                         key, found);
    }
    if (IsUiInOtherCase(key) && key != "ui") return Replacing(Hint::KeyInOtherCase, begin, end, {"ui"}, key);
    if (IsMisspeltUi(key)) return Replacing(Hint::KeyMisspelt, begin, end, {"ui"}, key);
    return {};
}

// A tag that reads but has no ui entry: the key that stands for ui, in the
// order of Hint, or else a ui entry added at the end.
Mend MendMissingUi(std::string_view tag) {
    Mend best;
    std::string_view rest = tag;
    RawTagEntry entry;
    Failure failure;
    while (NextRawTagEntry(&rest, &entry, &failure) == Next::Got) {
        Mend mend = MendKey(tag, entry.Key);
        if (mend.Kind != Hint::None && (best.Kind == Hint::None || mend.Kind < best.Kind)) best = mend;
    }
    if (best.Kind != Hint::None) return best;
    std::size_t end = tag.find_last_not_of(' ') + 1;
    return Replacing(Hint::AddUiEntry, end, tag.size(), {end > 0 ? " " : "", R"(ui:"text")"});
}

// An equals sign in the key, right before what looks like the value's
// opening quote: "ui=" in ui="text".
Mend MendEquals(std::string_view tag, std::string_view key) {
    std::size_t equals = key.find('=');
    if (equals == 0 || equals == std::string_view::npos) return {};
    std::size_t at = OffsetIn(tag, key) + equals;
    std::string_view after = tag.substr(at + 1);
    if (after.empty() || (after[0] != '"' && !StartsWithQuoteLike(after))) return {};
    return Replacing(Hint::EqualsForColon, at, at + 1, {":"});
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
    if (!StartsWithQuoteLike(at)) return {};
    std::size_t open = OffsetIn(tag, at);
    std::size_t bodyStart = open + at.size();
    std::size_t closer = 0;
    Character close = FindCloser(tag.substr(bodyStart), &closer);
    if (close.Length == 0) return {};
    return Replacing(Hint::StraightQuotes, open, bodyStart + closer + close.Length,
                     {"\"", tag.substr(bodyStart, closer), "\""});
}

// A value opened by a double quote and closed by another kind: "text”.
Mend MendClosingQuote(std::string_view tag, std::string_view quoted) {
    std::size_t closer = 0;
    Character close = FindCloser(quoted.substr(1), &closer);
    if (close.Length == 0 || close.Value == '"') return {};
    std::size_t at = OffsetIn(tag, quoted) + 1 + closer;
    return Replacing(Hint::StraightQuotes, at, at + close.Length, {"\""});
}

// A value in backquotes, which end the tag: in ui:`text`, the tag is ui:
// and what follows its closing backquote is text`, then the rest of the
// tag that was meant and its own closing backquote.
Mend MendBackquotes(std::string_view tag, std::string_view afterTag) {
    std::size_t valueEnd = afterTag.find('`');
    if (valueEnd == std::string_view::npos) return {};
    std::size_t restEnd = afterTag.find('`', valueEnd + 1);
    if (restEnd == std::string_view::npos) return {};
    return Replacing(Hint::BackquoteEndsTag, tag.size(), tag.size(),
                     {"\"", afterTag.substr(0, valueEnd), "\"", afterTag.substr(valueEnd + 1, restEnd - valueEnd - 1)});
}

// A key split by a space: "u i" in u i:"text".
Mend MendSplitKey(std::string_view tag, std::string_view key, std::string_view at) {
    std::size_t spaces = OffsetIn(tag, at);
    std::size_t next = tag.find_first_not_of(' ', spaces);
    if (key != "u" || next == std::string_view::npos || tag.substr(next, 2) != "i:") return {};
    std::size_t keyStart = OffsetIn(tag, key);
    return Replacing(Hint::KeyMisspelt, spaces, next, {}, tag.substr(keyStart, next + 1 - keyStart));
}

// The mend for the fault of tag, when it shows a usual mistake. afterTag is
// what follows the tag's closing backquote in its line, for a value put in
// backquotes; only the tag as the line holds it ends there.
Mend FindMend(const Failure& failure, std::string_view tag, std::string_view afterTag) {
    std::string_view key = failure.Key;
    std::string_view at = failure.At;
    switch (failure.Kind) {
        case Fault::TagEmpty:
        case Fault::TagOnlySpaces:
        case Fault::TagWithoutUi: return MendMissingUi(tag);
        case Fault::TagNoKey:
            if (at[0] != '\t') return {};
            return Replacing(Hint::TabBetweenEntries, OffsetIn(tag, at), OffsetIn(tag, at) + 1, {" "});
        case Fault::TagNoColon: {
            if (key.find_first_not_of(",;") == std::string_view::npos && (at[0] == ' ' || at[0] == '\t')) {
                return Replacing(SeparatorHint(key[0]), OffsetIn(tag, key), OffsetIn(tag, at), {});
            }
            Mend mend = MendEquals(tag, key);
            return mend.Kind != Hint::None || at[0] != ' ' ? mend : MendSplitKey(tag, key, at);
        }
        case Fault::TagEndAfterKey:
            // A separator after the last entry.
            if (key.find_first_not_of(",;") == std::string_view::npos) {
                return Replacing(SeparatorHint(key[0]), OffsetIn(tag, key), tag.size(), {});
            }
            return MendEquals(tag, key);
        case Fault::TagEndAfterColon: return afterTag.data() == nullptr ? Mend() : MendBackquotes(tag, afterTag);
        case Fault::TagNoOpeningQuote: return MendOpeningQuote(tag, at);
        case Fault::TagNoClosingQuote: return MendClosingQuote(tag, at);
        default: return {};
    }
}

// Writes tag with the mend made into *out; false when it does not fit.
bool MakeMend(const Mend& mend, std::string_view tag, TextLine* out) {
    std::size_t size = tag.size() - (mend.End - mend.Begin);
    for (std::string_view piece : mend.Pieces) size += piece.size();
    if (size >= TextLine::Capacity) return false;
    out->Size = 0;
    Append(*out, tag.substr(0, mend.Begin));
    for (std::string_view piece : mend.Pieces) {
        if (!piece.empty()) Append(*out, piece);
    }
    Append(*out, tag.substr(mend.End));
    return true;
}

// How many mistakes a tag may have mended before the hint gives up.
constexpr int MaxMends = 16;

// The tag of a failure, as its line holds it, and what follows it there.
bool FindTagInLine(const Failure& failure, std::string_view* tag, std::string_view* afterTag) {
    std::string_view quotedTag;
    std::size_t open = FindTagOfLine(failure.Line, &quotedTag);
    if (quotedTag.empty()) return false;
    *tag = quotedTag.substr(1, quotedTag.size() - 2);
    *afterTag = failure.Line.substr(open + quotedTag.size());
    return true;
}

// Mends the tag of the failure one usual mistake at a time, and appends the
// hint for the first one with the mended tag, once the tag reader accepts
// it. Appends nothing when a fault on the way is not a usual mistake.
void AppendMendedTag(TextLine& out, const Failure& failure) {
    std::string_view tag;
    std::string_view afterTag;
    if (!FindTagInLine(failure, &tag, &afterTag)) return;
    TextLine mended[2];
    Mend first;
    Failure fault = failure;
    std::string_view current = tag;
    for (int step = 0; step < MaxMends; ++step) {
        Mend mend = FindMend(fault, current, afterTag);
        if (mend.Kind == Hint::None || !MakeMend(mend, current, &mended[step % 2])) return;
        if (step == 0) first = mend;
        // Only the tag as the line holds it ends at its backquote.
        if (mend.Kind == Hint::BackquoteEndsTag) afterTag = {};
        current = View(mended[step % 2]);
        if (!ReadsWithUi(current, &fault)) continue;
        if (!ShowsAsItIs(current)) return;
        AppendFilled(out, HintText(first.Kind), [&](TextLine& line, std::string_view name) {
            if (name == "key") AppendQuotedKey(line, first.Key);
            if (name == "char") AppendCodePoint(line, first.Found);
            if (name == "tag") {
                Append(line, "`");
                Append(line, current);
                Append(line, "`");
            }
        });
        // A hint cut short would propose another tag. What does not fit is
        // cut before a character or an escape, which takes at most ten bytes.
        if (out.Size + 10 > TextLine::Capacity) out.Size = 0;
        return;
    }
}

// The help line of a failed tag, for a usual mistake that it shows.
void AppendHint(TextLine& out, const Failure& failure) {
    if (failure.Line.substr(0, 2) == "//") return Append(out, HintText(Hint::CommentedOutLine));
    try {
        AppendMendedTag(out, failure);
    } catch (const std::bad_alloc&) {
        // Reading a value with escapes takes memory; without it there is no hint.
        out.Size = 0;
    }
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

std::size_t FindTagOfLine(std::string_view line, std::string_view* quotedTag) {
    *quotedTag = {};
    std::size_t open = line.find('`');
    if (open == std::string_view::npos) return line.size();
    std::size_t close = line.find('`', open + 1);
    if (close != std::string_view::npos) *quotedTag = line.substr(open, close - open + 1);
    return open;
}

bool ReadUiValue(std::string_view tag, std::string* scratch, std::string_view* uiTags, Failure* failure) {
    std::string_view rest = tag;
    // Entries are looked at in place; only a value with escapes or invalid
    // UTF-8 is decoded, and a later entry's decoding must not overwrite the
    // ui value, so the others have a buffer of their own.
    std::string otherScratch;
    bool found = false;
    RawTagEntry entry;
    Next next;
    while ((next = NextRawTagEntry(&rest, &entry, failure)) == Next::Got) {
        bool isUi = !found && entry.Key == "ui";
        std::string_view value;
        if (!DecodeTagValue(entry, isUi ? scratch : &otherScratch, &value, failure)) return false;
        if (isUi) {
            *uiTags = value;
            found = true;
        }
    }
    if (next == Next::Failed) return false;
    if (found) return true;
    // Nothing, spaces, or entries of other keys.
    Fault missing = tag.empty()                                            ? Fault::TagEmpty
                    : tag.find_first_not_of(' ') == std::string_view::npos ? Fault::TagOnlySpaces
                                                                           : Fault::TagWithoutUi;
    return Fail(failure, missing, {}, tag);
}

std::string_view TagOptionsText(std::string_view value) {
    std::size_t comma = value.find(',');
    return comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
}

void DescribeTagFailure(const Failure& failure, Diagnostic& where) {
    bool markKey = !failure.Key.empty() && !IsFaultInsideValue(failure.Kind);
    if (LacksUi(failure.Kind)) {
        Mark(where, failure.At.substr(0, 1), failure.At);
    } else {
        Mark(where, failure.At, markKey ? failure.Key : failure.At);
    }
    AppendExplanation(where.Explanation, failure);
    AppendHint(where.Help, failure);
}

}  // namespace platform
