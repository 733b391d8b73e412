#pragma once

#include <cstddef>
#include <string_view>

#include "diagnostics/diagnostic.h"
#include "platform/failure.h"

namespace diagnostics {

// The help line of a failed tag, when its fault shows a usual mistake: what
// each mistake is, and the tag mended, or only words for a commented-out
// line. Appends nothing when the mistake is not sure, or the help line would
// not show as it is or would not fit whole.
//
// A tag is mended one usual mistake at a time, each mend the smallest edit
// at the fault or next to it, until the tag reader accepts the tag with a ui
// entry and no key that a mistake made is left. A mend keeps every character
// of each value that the mistake did not touch; leaves no key that the
// mistake made (",ui", "，ui", ",omitempty", "uii"); repeats no value; and
// is not made where two different edits would each do and neither is
// clearly the mistake, such as two keys that could each be ui. The mistakes,
// at most three kinds of them, are each named once; the usual mistakes are
// the hints below.
void MendTag(const platform::Failure& failure, TextLine* help);

// What the mends share, in mend_tag.cpp, mend_key.cpp and mend_value.cpp.

// A usual mistake of a struct tag that a help line names, by the words that
// say what it is, with the places where the particulars go: {key} the key
// at fault, {char} the character at fault as U+XXXX. No words, no mistake.
using Hint = std::string_view;

// The usual mistakes, as the tag reader meets them.
namespace hints {
// Between entries: a comma or a semicolon, plain, full-width or of another
// script, or a tab, where a space belongs.
inline constexpr Hint CommaBetweenEntries{"entries are separated by spaces, not commas"};
inline constexpr Hint SemicolonBetweenEntries{"entries are separated by spaces, not semicolons"};
inline constexpr Hint TabBetweenEntries{"put a space in place of the tab"};
// After a value: its options after its closing quote, or in quotes of their
// own, ui:"text","required"; the quote doubled, or a single one.
inline constexpr Hint OptionsAfterQuote{"write the options inside the double quotes"};
inline constexpr Hint DoubledQuote{"close the value with one double quote"};
inline constexpr Hint StraySingleQuote{"delete the single quote after the value"};
// Between a key and its value.
inline constexpr Hint EqualsForColon{"a colon, not an equals sign, stands between a key and its value"};
inline constexpr Hint EqualsAndSpacesForColon{"a colon, with no space around it, stands between a key and its value"};
inline constexpr Hint DotForColon{"a colon, not a dot, stands between a key and its value"};
inline constexpr Hint LookAlikeColon{"put a plain colon in place of {char}"};
inline constexpr Hint MissingColon{"write a colon between the key and its value"};
inline constexpr Hint DoubledColon{"write one colon after the key"};
inline constexpr Hint SpaceBeforeColon{"write the colon right after the key"};
inline constexpr Hint SpaceAfterColon{"write the value right after the colon"};
inline constexpr Hint SpacesAroundColon{"write the colon right after the key, and the value right after the colon"};
inline constexpr Hint QuoteBeforeColon{"write the colon before the double quote"};
// Around a value.
inline constexpr Hint QuotedEntry{"put the double quotes around the value alone"};
inline constexpr Hint StraightQuotes{"write the value in straight double quotes"};
inline constexpr Hint UnquotedValue{"write the value in double quotes"};
inline constexpr Hint EscapedQuotes{"write the double quotes without backslashes"};
inline constexpr Hint OptionAsName{"{key} is an option, not a name: write it after a comma, in double quotes"};
inline constexpr Hint MissingClosingQuote{"close the value of {key} with a double quote"};
inline constexpr Hint MovedClosingQuote{"close the value of {key} before the next entry, not after it"};
inline constexpr Hint KeyInsideValue{"write the key {key} once, not again inside its value"};
inline constexpr Hint BackquoteEndsTag{
    "the backquote before the value ends the tag, so write the value in double quotes"};
// In a value: the escapes of a pattern, \d, or of JSON, \/.
inline constexpr Hint UnknownEscape{R"(write \\ for a backslash that starts no escape)"};
inline constexpr Hint EscapedSlash{"a slash needs no backslash"};
// In a tag without a ui entry; options before its key are OptionsAfterQuote.
inline constexpr Hint UiInsideValue{"write ui as an entry of its own, not inside the value of {key}"};
inline constexpr Hint KeyBehindSpace{"{char} is not a plain space, so the key is {key}"};
inline constexpr Hint KeyInOtherCase{"write the key {key} in lower case"};
inline constexpr Hint KeyMisspelt{R"({key} looks like "ui" misspelt)"};
inline constexpr Hint AddUiEntry{"add a ui entry"};
// A commented-out field line, whose tag is still read.
inline constexpr Hint CommentedOutLine{
    "this line is a comment, but its tag is still read, as the scan does not know comments: delete the line, or the "
    "backquotes in it"};
}  // namespace hints

// One change to a tag, for one usual mistake: its bytes [Begin, End)
// replaced by the pieces. Key and Found are the particulars of the hint:
// the key at fault, and the character at fault. A mend without a hint is
// none.
struct Mend {
    Hint Kind = {};
    std::size_t Begin = 0;
    std::size_t End = 0;
    std::string_view Pieces[4] = {};
    std::string_view Key = {};
    char32_t Found = 0;

    explicit operator bool() const { return !Kind.empty(); }
};

// The mends, each of a tag (the text between its backquotes) whose fault
// shows the mistake; none where it does not, or the mend is not sure.

// In keys (mend_key.cpp): how many bytes the separators at the front of
// key take, with *kind the hint of the first of them; and options written
// after a value's closing quote, in the key they make, its first
// optionsEnd bytes.
std::size_t LeadingSeparators(std::string_view key, Hint* kind);
Mend MendOptionsAfterQuote(std::string_view tag, std::string_view key, std::size_t optionsEnd);
// A tag without a ui entry: the first key or value that a mistake made of
// ui, or else a ui entry added at the end. Nothing where two keys or values
// could each be the ui entry meant, as neither is sure, nor where one that
// looks like ui has no mend, as another entry would repeat it.
Mend MendMissingUi(std::string_view tag);
// A tag that reads with a ui entry but still holds a key that a mistake made.
Mend MendSlipKey(std::string_view tag);

// The mend for the fault of a tag, as the fault's row names it
// (mend_value.cpp). afterTag is what follows the tag's closing backquote in
// its line, for a value put in backquotes; empty once the tag is no longer
// the line's.
Mend MendFault(const platform::Failure& failure, std::string_view tag, std::string_view afterTag);

}  // namespace diagnostics
