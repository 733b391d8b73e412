#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "platform/failure.h"

namespace diagnostics {

// The usual mistakes of a struct tag that a help line names, each with the
// words that say what it is (HintText, in mend_tag.cpp).
enum class Hint : unsigned char {
    None,
    CommaBetweenEntries,
    SemicolonBetweenEntries,
    TabBetweenEntries,
    OptionsAfterQuote,
    DoubledQuote,
    StraySingleQuote,
    EqualsForColon,
    EqualsAndSpacesForColon,
    DotForColon,
    LookAlikeColon,
    MissingColon,
    DoubledColon,
    SpaceBeforeColon,
    SpaceAfterColon,
    SpacesAroundColon,
    QuoteBeforeColon,
    QuotedEntry,
    StraightQuotes,
    UnquotedValue,
    EscapedQuotes,
    OptionAsName,
    MissingClosingQuote,
    MovedClosingQuote,
    KeyInsideValue,
    BackquoteEndsTag,
    UnknownEscape,
    EscapedSlash,
    UiInsideValue,
    KeyBehindSpace,
    KeyInOtherCase,
    KeyMisspelt,
    AddUiEntry,
    CommentedOutLine,
};

// One change to a tag, for one usual mistake: its bytes [Begin, End)
// replaced by the pieces. Key and Found are the particulars of the hint:
// the key at fault, and the character at fault.
struct Mend {
    Hint Kind = Hint::None;
    std::size_t Begin = 0;
    std::size_t End = 0;
    std::string_view Pieces[4];
    std::string_view Key;
    char32_t Found = 0;
};

Mend Replacing(Hint kind, std::size_t begin, std::size_t end, std::initializer_list<std::string_view> pieces,
               std::string_view key = {}, char32_t found = 0);

// The mends, each of a tag (the text between its backquotes) whose fault
// shows the mistake; Hint::None where it does not, or the mend is not sure.

// In keys (mend_key.cpp): how many bytes the separators at the front of
// key take, with *kind the hint of the first of them; options written after
// a value's closing quote, in the key they make, its first optionsEnd
// bytes; a tag without a ui entry; and a tag that reads with one but still
// holds a key that a mistake made.
std::size_t LeadingSeparators(std::string_view key, Hint* kind);
Mend MendOptionsAfterQuote(std::string_view tag, std::string_view key, std::size_t optionsEnd);
Mend MendMissingUi(std::string_view tag);
Mend MendSlipKey(std::string_view tag);

// Around values (mend_value.cpp), named after the faults whose mends they
// are. afterTag is what follows the tag's closing backquote in its line.
Mend MendNoKey(std::string_view tag, std::string_view at);
Mend MendNoColon(std::string_view tag, std::string_view key, std::string_view at);
Mend MendEndAfterKey(std::string_view tag, std::string_view key);
Mend MendBackquotes(std::string_view tag, std::string_view afterTag);
Mend MendNoOpeningQuote(std::string_view tag, std::string_view at);
Mend MendNoClosingQuote(std::string_view tag, std::string_view key, std::string_view quoted);
Mend MendUnknownEscape(std::string_view tag, std::string_view at);
// A value left open before the fault, as in ui:"text json:"x", closed
// where its quote belongs.
Mend MendValueLeftOpen(const platform::Failure& failure, std::string_view tag);
// The key again at the start of its value, as in json:"json:"name".
Mend MendKeyInsideValue(const platform::Failure& failure, std::string_view tag);

}  // namespace diagnostics
