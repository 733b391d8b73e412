#include "diagnostics/mend_tag.h"

#include <optional>
#include <string>

#include "diagnostics/faults.h"
#include "diagnostics/mend.h"
#include "diagnostics/tag_syntax.h"
#include "platform/struct_tag.h"

namespace diagnostics {

namespace {

using platform::Failure;
using platform::Fault;

// What a help line says of one usual mistake, with the places where the
// particulars go: {key} the key at fault, {char} the character at fault as
// U+XXXX. One case a hint, and no default: a hint added without its words
// does not compile.
std::string_view HintText(Hint hint) {
    switch (hint) {
        case Hint::None: return "";
        case Hint::CommaBetweenEntries: return "entries are separated by spaces, not commas";
        case Hint::SemicolonBetweenEntries: return "entries are separated by spaces, not semicolons";
        case Hint::TabBetweenEntries: return "put a space in place of the tab";
        case Hint::OptionsAfterQuote: return "write the options inside the double quotes";
        case Hint::DoubledQuote: return "close the value with one double quote";
        case Hint::StraySingleQuote: return "delete the single quote after the value";
        case Hint::EqualsForColon: return "a colon, not an equals sign, stands between a key and its value";
        case Hint::EqualsAndSpacesForColon:
            return "a colon, with no space around it, stands between a key and its value";
        case Hint::DotForColon: return "a colon, not a dot, stands between a key and its value";
        case Hint::LookAlikeColon: return "put a plain colon in place of {char}";
        case Hint::MissingColon: return "write a colon between the key and its value";
        case Hint::DoubledColon: return "write one colon after the key";
        case Hint::SpaceBeforeColon: return "write the colon right after the key";
        case Hint::SpaceAfterColon: return "write the value right after the colon";
        case Hint::SpacesAroundColon: return "write the colon right after the key, and the value right after the colon";
        case Hint::QuoteBeforeColon: return "write the colon before the double quote";
        case Hint::QuotedEntry: return "put the double quotes around the value alone";
        case Hint::StraightQuotes: return "write the value in straight double quotes";
        case Hint::UnquotedValue: return "write the value in double quotes";
        case Hint::EscapedQuotes: return "write the double quotes without backslashes";
        case Hint::OptionAsName: return "{key} is an option, not a name: write it after a comma, in double quotes";
        case Hint::MissingClosingQuote: return "close the value of {key} with a double quote";
        case Hint::MovedClosingQuote: return "close the value of {key} before the next entry, not after it";
        case Hint::KeyInsideValue: return "write the key {key} once, not again inside its value";
        case Hint::BackquoteEndsTag:
            return "the backquote before the value ends the tag, so write the value in double quotes";
        case Hint::UnknownEscape: return R"(write \\ for a backslash that starts no escape)";
        case Hint::EscapedSlash: return "a slash needs no backslash";
        case Hint::UiInsideValue: return "write ui as an entry of its own, not inside the value of {key}";
        case Hint::KeyBehindSpace: return "{char} is not a plain space, so the key is {key}";
        case Hint::KeyInOtherCase: return "write the key {key} in lower case";
        case Hint::KeyMisspelt: return R"({key} looks like "ui" misspelt)";
        case Hint::AddUiEntry: return "add a ui entry";
        case Hint::CommentedOutLine:
            return "this line is a comment, but its tag is still read, as the scan does not know comments: delete the "
                   "line, or the backquotes in it";
    }
    return "";
}

// The mend for the fault of a tag, when it shows a usual mistake, as the
// fault's row names it. afterTag is what follows the tag's closing
// backquote in its line, for a value put in backquotes; empty once the tag
// is no longer the line's.
Mend FindMend(const Failure& failure, std::string_view tag, std::string_view afterTag) {
    if (Mend open = MendValueLeftOpen(failure, tag); open.Kind != Hint::None) return open;
    if (Mend repeated = MendKeyInsideValue(failure, tag); repeated.Kind != Hint::None) return repeated;
    std::string_view key = failure.Key;
    std::string_view at = failure.At;
    switch (RowOf(failure.Kind).Mend) {
        case Mends::None: return {};
        case Mends::NoKey: return MendNoKey(tag, at);
        case Mends::NoColon: return MendNoColon(tag, key, at);
        case Mends::EndAfterKey: return MendEndAfterKey(tag, key);
        case Mends::EndAfterColon: return MendBackquotes(tag, afterTag);
        case Mends::NoOpeningQuote: return MendNoOpeningQuote(tag, at);
        case Mends::NoClosingQuote: return MendNoClosingQuote(tag, key, at);
        case Mends::UnknownEscape: return MendUnknownEscape(tag, at);
        case Mends::MissingUi: return MendMissingUi(tag);
    }
    return {};
}

// Whether a tag, as mended so far, reads with a ui entry; otherwise
// *failure says why not.
bool ReadsWithUi(std::string_view tag, Failure* failure) {
    std::string scratch;
    std::optional<std::string_view> value;
    if (!platform::LookupTagValue(tag, "ui", &scratch, &value, failure)) return false;
    if (value) return true;
    return platform::Fail(failure, Fault::TagWithoutUi, {}, tag);
}

// How many mistakes a tag may have mended before the hint gives up, and how
// many kinds of them a help line may name.
constexpr int MaxMends = 16;
constexpr std::size_t MaxNamed = 3;

// A mistake that a help line names, with its particulars.
struct Named {
    Hint Kind = Hint::None;
    std::string Key;
    char32_t Found = 0;
};

struct NamedMistakes {
    Named Items[MaxNamed];
    std::size_t Count = 0;
};

// Adds the mistake that a mend mends, unless it is named already; false
// when there are too many kinds to name.
bool AddNamed(NamedMistakes* named, const Mend& mend) {
    for (std::size_t i = 0; i < named->Count; ++i) {
        const Named& item = named->Items[i];
        if (item.Kind == mend.Kind && item.Key == mend.Key && item.Found == mend.Found) return true;
    }
    if (named->Count == MaxNamed) return false;
    named->Items[named->Count++] = {mend.Kind, std::string(mend.Key), mend.Found};
    return true;
}

// The help line, when it fits whole: what each mistake is, with its
// particulars, and the tag mended, in backquotes.
void AppendHelp(TextLine* out, const NamedMistakes& named, std::string_view tag) {
    TextLine help;
    for (std::size_t i = 0; i < named.Count; ++i) {
        if (i > 0) Append(&help, "; ");
        AppendFilled(&help, HintText(named.Items[i].Kind), [&](TextLine* line, std::string_view place) {
            if (place == "key") AppendQuotedKey(line, named.Items[i].Key);
            if (place == "char") AppendCodePoint(line, named.Items[i].Found);
        });
    }
    Append(&help, ": `");
    Append(&help, tag);
    Append(&help, "`");
    if (!help.Cut) Append(out, View(help));
}

// Writes tag with the mend made into *out; false when it does not fit a
// line.
bool MakeMend(const Mend& mend, std::string_view tag, std::string* out) {
    std::size_t size = tag.size() - (mend.End - mend.Begin);
    for (std::string_view piece : mend.Pieces) size += piece.size();
    if (size > TextLine::Capacity) return false;
    out->assign(tag.substr(0, mend.Begin));
    for (std::string_view piece : mend.Pieces) out->append(piece);
    out->append(tag.substr(mend.End));
    return true;
}

}  // namespace

Mend Replacing(Hint kind, std::size_t begin, std::size_t end, std::initializer_list<std::string_view> pieces,
               std::string_view key, char32_t found) {
    Mend mend;
    mend.Kind = kind;
    mend.Begin = begin;
    mend.End = end;
    std::copy(pieces.begin(), pieces.end(), mend.Pieces);
    mend.Key = key;
    mend.Found = found;
    return mend;
}

void MendTag(const Failure& failure, TextLine* help) {
    if (failure.Line.substr(0, 2) == "//") return Append(help, HintText(Hint::CommentedOutLine));
    if (failure.Tag.size() < 2) return;
    std::string_view tag = failure.Tag.substr(1, failure.Tag.size() - 2);
    std::string_view afterTag = failure.Line.substr(OffsetIn(failure.Line, failure.Tag) + failure.Tag.size());
    // The tag as mended so far stands in one of the two, while the next
    // mend is written into the other.
    std::string mended[2];
    NamedMistakes named;
    Failure fault = failure;
    std::string_view current = tag;
    for (int step = 0;; ++step) {
        // A fault of None: the tag reads with a ui entry, and only a key
        // that a mistake made may be left.
        Mend mend = fault.Kind == Fault::None ? MendSlipKey(current) : FindMend(fault, current, afterTag);
        if (mend.Kind == Hint::None) break;
        std::string* next = &mended[step % 2];
        if (step == MaxMends || !AddNamed(&named, mend) || !MakeMend(mend, current, next)) return;
        // Only the tag as the line holds it ends at its backquote.
        if (mend.Kind == Hint::BackquoteEndsTag) afterTag = {};
        current = *next;
        fault = {};
        ReadsWithUi(current, &fault);
    }
    if (fault.Kind != Fault::None || !ShowsAsItIs(current)) return;
    AppendHelp(help, named, current);
}

}  // namespace diagnostics
