#include "diagnostics/faults.h"

#include <algorithm>
#include <string>

#include "diagnostics/tag_syntax.h"
#include "platform/struct_tag.h"
#include "platform/unicode.h"

namespace diagnostics {

namespace {

using platform::Failure;
using platform::Next;
using platform::RawTagEntry;

// How an explanation names a character, or a byte that starts none, for
// a person, with {at} the character and {code} its code point: "a colon",
// "'x'", "the control byte \x01", "“ (U+201C)", or only "U+00A0" for a
// character that is not shown as it is or that looks like a plain space.
std::string_view NameOf(std::string_view character) {
    if (character.empty()) return "the end of the tag";
    switch (character[0]) {
        case ' ': return "a space";
        case '\t': return "a tab";
        case ':': return "a colon";
        case '"': return "a double quote";
        case '\'': return "a single quote";
        case '\\': return "a backslash";
        default: break;
    }
    auto lead = static_cast<unsigned char>(character[0]);
    if (lead < 0x20 || lead == 0x7F) return "the control byte {at}";
    if (lead < 0x80) return "'{at}'";
    if (platform::Utf8ValidLength(character) == 0) return "the byte {at}";
    char32_t c = platform::DecodeUtf8(character);
    // A character of no width, such as a combining mark, would sit on what
    // stands before it; spaces of another kind are among those escaped.
    bool plain = ShowsAsItIs(character) && platform::ColumnWidth(c) != 0;
    return plain ? "{at} ({code})" : "{code}";
}

void AppendCharacterName(TextLine* out, std::string_view at) {
    std::string_view character = at.substr(0, std::max<std::size_t>(platform::Utf8ValidLength(at), 1));
    AppendFilled(out, NameOf(character), [&](TextLine* line, std::string_view place) {
        if (place == "at") AppendEscaped(line, character);
        if (place == "code") AppendCodePoint(line, platform::DecodeUtf8(character));
    });
}

// A key in an explanation, in double quotes; with shorten, one so long
// that the explanation would be cut is shown as its start and its end.
void AppendKey(TextLine* out, std::string_view key, bool shorten) {
    constexpr std::size_t MostShown = 100;
    // A key longer than the room left cuts the explanation, which is then
    // written again with its keys shortened: it need not be shown whole.
    if (!shorten && key.size() > TextLine::Capacity - out->Bytes.size()) {
        out->Cut = true;
        return;
    }
    ElidedPath shown = shorten ? ElidePath(key, MostShown) : ElidedPath{key, {}, false};
    if (!shown.Cut) return AppendQuotedKey(out, key);
    TextLine head;
    TextLine tail;
    AppendQuotedKey(&head, shown.Head);
    AppendQuotedKey(&tail, shown.Tail);
    Append(out, View(head).substr(0, head.Bytes.size() - 1));
    Append(out, PathCut);
    Append(out, View(tail).substr(1));
}

// Whether a key of a tag without a ui entry is ui in other letters' case.
// Such a key stands before a colon and a double quote: where the tag holds
// the two letters of ui there nowhere, its keys need not be read.
bool HasUiKeyInAnyCase(std::string_view tag) {
    bool lettersFound = false;
    for (std::size_t colon = tag.find(':', 2); colon != std::string_view::npos && !lettersFound;
         colon = tag.find(':', colon + 1)) {
        lettersFound = colon + 1 < tag.size() && tag[colon + 1] == '"' && IsUiInAnyCase(tag.substr(colon - 2, 2));
    }
    RawTagEntry entry;
    while (lettersFound && platform::NextRawTagEntry(&tag, &entry) == Next::Got) {
        if (IsUiInAnyCase(entry.Key)) return true;
    }
    return false;
}

// The keys of the entries that a tag without a ui entry reads as, as a
// list: "json", "xml", up to a few and then how many more.
void AppendKeys(TextLine* out, std::string_view tag, bool shorten) {
    constexpr std::size_t KeysNamed = 8;
    std::size_t keys = 0;
    RawTagEntry entry;
    for (; platform::NextRawTagEntry(&tag, &entry) == Next::Got; ++keys) {
        if (keys > 0 && keys < KeysNamed) Append(out, ", ");
        if (keys < KeysNamed) AppendKey(out, entry.Key, shorten);
    }
    if (keys > KeysNamed) {
        AppendFilled(out, " and {count} more",
                     [&](TextLine* line, std::string_view) { AppendNumber(line, keys - KeysNamed); });
    }
}

// Whether a colon follows the spaces at fault, as in ui :"x", and not
// another word, as in u i:"x"; true when the tag is not known.
bool ColonFollowsSpaces(const Failure& failure) {
    if (failure.Tag.empty()) return true;
    std::string_view rest = failure.Tag.substr(OffsetIn(failure.Tag, failure.At));
    std::size_t next = rest.find_first_not_of(' ');
    return next < rest.size() && rest[next] == ':';
}

// The tag between the backquotes of a tag without a ui entry, as marked.
std::string_view TagInside(std::string_view quotedTag) {
    return quotedTag.size() < 2 ? std::string_view() : quotedTag.substr(1, quotedTag.size() - 2);
}

bool Holds(const NoteRule& rule, const Failure& failure) {
    std::string_view at = failure.At;
    switch (rule.Test) {
        case When::Always:
        case When::Otherwise: return true;
        case When::AtStartsWith: return at.substr(0, rule.Bytes.size()) == rule.Bytes;
        case When::AtEndsWithQuote: return at.size() > 1 && at.back() == '"';
        case When::SpacesThenColon: return at.substr(0, 1) == " " && ColonFollowsSpaces(failure);
        case When::KeyInOtherCase: return HasUiKeyInAnyCase(TagInside(failure.At));
    }
    return false;
}

// The notes of the fault's row that the bytes at fault call for, each rule
// once a run; a note on the line itself each time.
std::string NotesOf(const Failure& failure, const FaultRow& row, NotesGiven* given) {
    std::string notes;
    bool held = false;
    for (std::size_t i = 0; i < MaxNotes && !row.Notes[i].Text.empty(); ++i) {
        const NoteRule& rule = row.Notes[i];
        if ((rule.Test == When::Otherwise && held) || !Holds(rule, failure)) continue;
        held = true;
        std::size_t bit = static_cast<std::size_t>(failure.Kind) * MaxNotes + i;
        if (!rule.OnTheLine && (*given)[bit]) continue;
        (*given)[bit] = true;
        notes += rule.Text;
    }
    return notes;
}

// The explanation whole, with its notes: where it would not fit its line,
// with its long keys shortened, and where it still would not, cut after a
// whole word.
void Explain(TextLine* out, const Failure& failure, const FaultRow& row, NotesGiven* given) {
    std::string notes = NotesOf(failure, row, given);
    for (bool shorten : {false, true}) {
        *out = {};
        AppendFilled(out, row.Explanation, [&](TextLine* line, std::string_view name) {
            if (name == "key") AppendKey(line, failure.Key, shorten);
            if (name == "found") AppendCharacterName(line, failure.At);
            if (name == "at") AppendEscaped(line, failure.At);
            if (name == "keys") AppendKeys(line, TagInside(failure.At), shorten);
        });
        Append(out, notes);
        if (!out->Cut) return;
    }
    std::size_t lastSpace = out->Bytes.rfind(' ');
    if (lastSpace != std::string::npos) out->Bytes.resize(lastSpace);
}

// A fault that follows a value left open, as in ui:"text json:"x", is told
// where that value's closing quote belongs, and marked from its key there,
// without the notes of the fault's row.
bool DescribeValueLeftOpen(const Failure& failure, Diagnostic* where) {
    OpenValue open;
    if (!FindValueLeftOpen(TagInside(failure.Tag), failure, &open)) return false;
    if (where == nullptr) return true;
    Mark(where, open.Gap, {open.Key.data(), OffsetIn(open.Key, open.Gap) + 1});
    AppendFilled(
        &where->Explanation, "the value of {key} has no closing double quote before the key {next}",
        [&](TextLine* line, std::string_view name) { AppendQuotedKey(line, name == "key" ? open.Key : open.NextKey); });
    return true;
}

}  // namespace

void DescribeTagFailure(const Failure& failure, NotesGiven* given, Diagnostic* where) {
    if (DescribeValueLeftOpen(failure, where)) return;
    FaultRow row = RowOf(failure.Kind);
    if (where == nullptr) return static_cast<void>(NotesOf(failure, row, given));
    Explain(&where->Explanation, failure, row, given);
    switch (row.Marked) {
        case Marks::None: return;
        case Marks::At: return Mark(where, failure.At, failure.At);
        case Marks::KeyThroughAt: return Mark(where, failure.At, failure.Key.empty() ? failure.At : failure.Key);
        case Marks::WholeTag: return Mark(where, failure.At.substr(0, 1), failure.At);
    }
}

}  // namespace diagnostics
