#pragma once

#include <array>
#include <bitset>
#include <string_view>

#include "diagnostics/diagnostic.h"
#include "platform/failure.h"

namespace diagnostics {

// Where a fault is found, which tells what its report holds.
enum class Place : unsigned char {
    SystemCall,  // the panic line names the operation, the file and the system's words
    Nowhere,     // the panic line alone
    Line,        // a line of the file: the panic line, then where it is and its start
    Tag,         // a struct tag: the panic line, then where, what, the line marked and a hint
};

// What the marker under the echoed line covers of a struct tag.
enum class Marks : unsigned char {
    None,          // nothing is marked
    At,            // the bytes at fault
    KeyThroughAt,  // the entry's key and what follows it up to the bytes at fault
    WholeTag,      // the tag and its backquotes, the caret on the first
};

// Which mends a tag with the fault can get; each is tried by the mend of
// the same name, as MendFault in mend_value.cpp chooses.
enum class Mends : unsigned char {
    None,
    NoKey,           // an entry starts with what no key starts with: a tab, a quote
    NoColon,         // the key is followed by something else than its colon
    EndAfterKey,     // the tag ends with a key
    EndAfterColon,   // the tag ends with a key's colon: a value in backquotes
    NoOpeningQuote,  // the colon is followed by something else than a double quote
    NoClosingQuote,  // the value is not closed
    UnknownEscape,   // a backslash starts no escape
    MissingUi,       // the tag reads, but without a ui entry
};

// What the bytes at fault, or the tag, must show for a note to follow the
// explanation.
enum class When : unsigned char {
    Always,
    Otherwise,        // no note before it in the row was given
    AtStartsWith,     // the bytes at fault start with Bytes
    AtEndsWithQuote,  // they are more than a double quote, and end with one
    SpacesThenColon,  // they are spaces that a colon follows
    KeyInOtherCase,   // a key of the tag is ui in other letters' case
};

struct NoteRule {
    std::string_view Text;  // empty for no rule
    When Test = When::Always;
    std::string_view Bytes = {};
    // A note on the line itself is given with each diagnostic; a note that
    // states a rule only with the first that needs it.
    bool OnTheLine = false;
};

inline constexpr std::size_t MaxNotes = 4;

// Everything the tool says of a fault, in one row: the stable text of the
// panic line (for a failed system call, its operation), the explanation of
// its diagnostic with the places where the particulars go ({key} the key
// of the entry at fault, {found} the character at fault, {at} the bytes at
// fault, {keys} the keys of the tag, {limit} the line limit), the notes
// that may follow it, what the marker covers and the mends it can get.
struct FaultRow {
    std::string_view Stable;
    Place Where;
    std::string_view Explanation = {};
    Marks Marked = Marks::None;
    Mends Mend = Mends::None;
    std::array<NoteRule, MaxNotes> Notes = {};
};

FaultRow RowOf(platform::Fault fault);

// Whether the fault lies in the file's text, where it has a line and a
// column: a line too long, or a struct tag.
inline bool IsFaultInText(platform::Fault fault) {
    Place where = RowOf(fault).Where;
    return where == Place::Line || where == Place::Tag;
}

// The notes on a rule that a run has given already, one bit a note of a
// row: each rule is said once, with the first diagnostic that needs it.
using NotesGiven = std::bitset<(static_cast<std::size_t>(platform::Fault::TagWithoutUi) + 1) * MaxNotes>;

// Marks the bytes of a failed tag at fault, as the fault's row says, and
// says in words what is wrong: "the value of "ui" has no closing double
// quote", with the row's notes that the bytes at fault call for: a rule
// only where *given does not hold it yet, and it is added there. A fault
// that follows a value left open, as in ui:"text json:"x", is told and
// marked where that value's closing quote belongs, not where the reader
// stopped. With no where, for a failure that is not described, only the
// rules are added to *given.
void DescribeTagFailure(const platform::Failure& failure, NotesGiven* given, Diagnostic* where);

}  // namespace diagnostics
