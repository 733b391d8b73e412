#include "diagnostics/describe_tag_failure.h"

#include "diagnostics/tag_text.h"
#include "diagnostics/wording.h"
#include "platform/struct_tag.h"
#include "platform/unicode.h"

namespace diagnostics {

namespace {

using platform::Failure;
using platform::Fault;
using platform::Next;
using platform::RawTagEntry;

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
    *length = platform::Utf8ValidLength(at);
    if (*length == 0) {
        *length = 1;
        return Name::InvalidByte;
    }
    std::string_view character = at.substr(0, *length);
    char32_t c = platform::DecodeUtf8(character);
    // A character of no width, such as a combining mark, would sit on what
    // stands before it.
    bool plain = ShowsAsItIs(character) && !IsOtherSpace(c) && platform::ColumnWidth(c) != 0;
    return plain ? Name::Character : Name::Unprintable;
}

void AppendCharacterName(TextLine* out, std::string_view at) {
    std::size_t length = 0;
    Name name = NameOfFront(at, &length);
    std::string_view character = at.substr(0, length);
    AppendFilled(out, NameText(name), [&](TextLine* line, std::string_view place) {
        if (place == "at") AppendEscaped(line, character);
        if (place == "code") AppendCodePoint(line, platform::DecodeUtf8(character));
    });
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

// The keys of a tag that has no ui entry, as a list: "json", "xml", up to
// a few and then how many more.
void AppendKeys(TextLine* out, std::string_view tag) {
    constexpr std::size_t KeysNamed = 8;
    RawTagEntry entry;
    Failure failure;
    std::size_t keys = 0;
    while (platform::NextRawTagEntry(&tag, &entry, &failure) == Next::Got) {
        if (++keys > KeysNamed) continue;
        if (keys > 1) Append(out, ", ");
        AppendQuotedKey(out, entry.Key);
    }
    if (keys > KeysNamed) {
        AppendFilled(out, NameText(Name::MoreKeys),
                     [&](TextLine* line, std::string_view) { AppendNumber(line, keys - KeysNamed); });
    }
}

bool HasKeyInOtherCase(std::string_view tag) {
    RawTagEntry entry;
    Failure failure;
    while (platform::NextRawTagEntry(&tag, &entry, &failure) == Next::Got) {
        if (IsUiInAnyCase(entry.Key)) return true;
    }
    return false;
}

// Whether a colon follows the spaces at fault, as in ui :"x", and not
// another word, as in u i:"x"; true when the tag is not known.
bool ColonFollowsSpaces(const Failure& failure) {
    if (failure.Tag.empty()) return true;
    std::string_view rest = failure.Tag.substr(OffsetIn(failure.Tag, failure.At));
    std::size_t next = rest.find_first_not_of(' ');
    return next != std::string_view::npos && rest[next] == ':';
}

// The notes that follow a fault's explanation, chosen by what stands at
// the fault.
void AppendNotes(TextLine* out, const Failure& failure, std::string_view tag, NotesGiven* given) {
    std::string_view at = failure.At;
    auto note = [&](Note n) {
        // A rule is said once a run; what a note says of the line itself,
        // each time.
        std::uint64_t bit = std::uint64_t{1} << static_cast<unsigned>(n);
        bool ofTheLine = n == Note::LastQuoteEscaped;
        if (!ofTheLine && (given->Bits & bit) != 0) return;
        given->Bits |= bit;
        Append(out, NoteText(n));
    };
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

void AppendExplanation(TextLine* out, const Failure& failure, NotesGiven* given) {
    AppendFilled(out, platform::ExplanationOf(failure.Kind), [&](TextLine* line, std::string_view name) {
        if (name == "key") AppendQuotedKey(line, failure.Key);
        if (name == "found") AppendCharacterName(line, failure.At);
        if (name == "at") AppendEscaped(line, failure.At);
        if (name == "keys") AppendKeys(line, TagInside(failure.At));
    });
    AppendNotes(out, failure, TagInside(failure.At), given);
}

// A fault that follows a value left open, as in ui:"text json:"x", is told
// where that value's closing quote belongs, and marked from its key there.
bool DescribeValueLeftOpen(const Failure& failure, Diagnostic* where) {
    OpenValue open;
    if (!FindValueLeftOpen(TagInside(failure.Tag), failure, &open)) return false;
    Mark(where, open.Gap, {open.Key.data(), OffsetIn(open.Key, open.Gap) + 1});
    AppendFilled(&where->Explanation, AccountText(Account::ValueLeftOpen), [&](TextLine* line, std::string_view name) {
        AppendQuotedKey(line, name == "key" ? open.Key : open.NextKey);
    });
    return true;
}

}  // namespace

void DescribeTagFailure(const Failure& failure, NotesGiven* given, Diagnostic* where) {
    if (DescribeValueLeftOpen(failure, where)) return;
    bool markKey = !failure.Key.empty() && !IsFaultInsideValue(failure.Kind);
    if (platform::LacksUi(failure.Kind)) {
        Mark(where, failure.At.substr(0, 1), failure.At);
    } else {
        Mark(where, failure.At, markKey ? failure.Key : failure.At);
    }
    AppendExplanation(&where->Explanation, failure, given);
}

void DescribeTagFailure(const Failure& failure, Diagnostic* where) {
    NotesGiven none;
    DescribeTagFailure(failure, &none, where);
}

}  // namespace diagnostics
