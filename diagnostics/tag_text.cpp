/*
 * Tells apart the characters of a struct tag and works out where a value was left unclosed.
 * FindValueLeftOpen replays the tag reader up to the fault, takes the key off the end of the last
 * entry's value, and has FindClosingQuotePlace judge the text before it. The results are views
 * into the tag itself, so OffsetIn can turn them back into places as long as the tag's bytes live.
 * The last functions measure and write a key for display.
 */
#include "diagnostics/tag_text.h"

#include <algorithm>
#include <functional>

#include "platform/struct_tag.h"
#include "platform/unicode.h"
#include "platform/unicode_escape.h"

namespace diagnostics {

Character FrontCharacter(std::string_view s) {
    constexpr char32_t ReplacementCodePoint = 0xFFFD;
    std::size_t length = platform::Utf8ValidLength(s);
    // An invalid byte still counts as one byte long, so a loop that steps by Length moves on.
    if (length == 0) return {ReplacementCodePoint, 1};
    return {platform::DecodeUtf8(s.substr(0, length)), length};
}

bool IsOtherSpace(char32_t c) {
    // ASCII white space is left out by the 0x80 bound; the code points named singly are not white
    // space in Unicode and need their own tests.
    return (c >= 0x80 && platform::IsWhiteSpace(c)) || (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF;
}

std::size_t OffsetIn(std::string_view text, std::string_view part) {
    return static_cast<std::size_t>(part.data() - text.data());
}

bool ShowsAsItIs(std::string_view bytes) {
    // An escape is always longer than the bytes it stands for.
    return bytes.size() <= TextLine::Capacity && platform::ShownSize(bytes) == bytes.size();
}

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

bool IsApostrophe(std::string_view text, std::size_t at, Character c) {
    // A byte from 0x80 up counts as part of a word, so letters beyond ASCII need no decoding. In
    // it’s the quote is at 2 and takes three bytes, so the bytes looked at are t at 1 and s at 5.
    auto ofWord = [](char b) { return IsPlainKey({&b, 1}) || static_cast<unsigned char>(b) >= 0x80; };
    std::size_t after = at + c.Length;
    return (c.Value == '\'' || c.Value == 0x2019) && at > 0 && after < text.size() && ofWord(text[at - 1]) &&
           ofWord(text[after]);
}

bool IsPlainKey(std::string_view key) {
    auto plain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    };
    return !key.empty() && std::all_of(key.begin(), key.end(), plain);
}

// Goes by whether the count of quotes is odd. label=“Name” has two, so the place is the end; text”
// has one, at 4, whose three bytes reach the size of 7, so it is the place; a”b has one that stops
// short of the end, so the answer is false, though *place has been set.
bool FindClosingQuotePlace(std::string_view text, std::string_view* place) {
    std::size_t quotes = 0;
    std::size_t last = 0;
    for (std::size_t at = 0; at < text.size();) {
        Character c = FrontCharacter(text.substr(at));
        if (IsQuoteLike(c.Value) && !IsApostrophe(text, at, c)) {
            ++quotes;
            last = at;
        }
        at += c.Length;
    }
    // The empty view still points at the end of text, which OffsetIn needs; a default view would
    // lose the place.
    if (quotes % 2 == 0) {
        *place = text.substr(text.size());
        return true;
    }
    *place = text.substr(last);
    return last + FrontCharacter(*place).Length == text.size();
}

bool FindValueLeftOpen(std::string_view tag, const platform::Failure& failure, OpenValue* found) {
    const char* fault = failure.Key.empty() ? failure.At.data() : failure.Key.data();
    // std::less_equal orders pointers even when they point into different arrays, where the plain
    // operator promises nothing. Once fault is known to lie within tag, the loop can compare with
    // < alone.
    std::less_equal<const char*> notAfter;
    if (tag.empty() || !notAfter(tag.data(), fault) || !notAfter(fault, tag.data() + tag.size())) return false;
    std::string_view rest = tag;
    platform::RawTagEntry entry;
    platform::Failure ignored;
    while (rest.data() < fault && platform::NextRawTagEntry(&rest, &entry, &ignored) == platform::Next::Got) {
        // An entry that ends short of the fault is passed over; one that ends beyond it stops the
        // loop, and the answer is false.
        if (rest.data() != fault) continue;
        // The value ends with " KEY:", after something that is not a space.
        std::string_view body = entry.Body;
        // As the body's last byte is a colon, the space is at most at size - 2 and the length
        // below cannot wrap. In "text json:" the space is at 4, the key is the 10 - 4 - 2 = 4
        // bytes of json, and end is 3.
        std::size_t space = body.empty() || body.back() != ':' ? std::string_view::npos : body.rfind(' ');
        if (space == std::string_view::npos) return false;
        std::string_view next = body.substr(space + 1, body.size() - space - 2);
        std::size_t end = body.find_last_not_of(' ', space);
        if (!IsPlainKey(next) || end == std::string_view::npos) return false;
        std::string_view fromNext = tag.substr(OffsetIn(tag, next));
        platform::RawTagEntry nextEntry;
        // Read from its key to the end of the tag, the next entry must be whole, or the quote was
        // not its opening one.
        if (platform::NextRawTagEntry(&fromNext, &nextEntry, &ignored) != platform::Next::Got) return false;
        std::string_view gap;
        if (!FindClosingQuotePlace(body.substr(0, end + 1), &gap)) return false;
        *found = {entry.Key, gap, next};
        return true;
    }
    return false;
}

bool IsUiInAnyCase(std::string_view key) {
    return key.size() == 2 && (key[0] == 'u' || key[0] == 'U') && (key[1] == 'i' || key[1] == 'I');
}

// Must stay in step with AppendQuotedKey: a\b takes 2 + 3 + 1 = 6 bytes.
std::size_t QuotedKeySize(std::string_view key) {
    // The quotes, the key as shown, and a second byte for each backslash.
    return 2 + platform::ShownSize(key) + static_cast<std::size_t>(std::count(key.begin(), key.end(), '\\'));
}

void AppendQuotedKey(TextLine* out, std::string_view key) {
    Append(out, "\"");
    // A backslash is one ASCII byte, so splitting there never divides a UTF-8 character.
    for (std::size_t backslash; (backslash = key.find('\\')) != std::string_view::npos;) {
        AppendEscaped(out, key.substr(0, backslash));
        Append(out, "\\\\");
        key.remove_prefix(backslash + 1);
    }
    AppendEscaped(out, key);
    Append(out, "\"");
}

}  // namespace diagnostics
