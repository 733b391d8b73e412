/*
 * Maps each fault to the one row that says how to report it: the text of the panic line, the
 * explanation, the notes that may follow, what the marker covers and which mend to try. RowOf is a
 * plain switch that keeps no state, and Say and Tag only shorten the writing of its rows.
 * IsFaultInText reads a row's Where to tell whether the fault has a line and a column. The rows
 * hold views of string literals, so a copy stays valid for the whole run.
 */
#include "diagnostics/faults.h"

namespace diagnostics {

namespace {

// Faults may share a panic text and differ only in their explanation, so an edit here changes the
// panic line of every row that uses it.
constexpr std::string_view KeySyntax = "bad syntax for struct tag key";
constexpr std::string_view PairSyntax = "bad syntax for struct tag pair";
constexpr std::string_view ValueSyntax = "bad syntax for struct tag value";
constexpr std::string_view NoUiEntry = "tag does not exist";

// A note whose words follow the explanation where the test holds.
constexpr NoteRule Say(std::string_view text, When test, std::string_view bytes = {}) {
    // The false is OnTheLine: the note states a general rule, which a run gives only with the
    // first diagnostic that needs it.
    return {text, test, bytes, false};
}

// The row of a fault in a struct tag.
constexpr FaultRow Tag(std::string_view stable, std::string_view explanation, Marks marked, Mends mend,
                       std::array<NoteRule, MaxNotes> notes = {}) {
    return {stable, Place::Tag, explanation, marked, mend, notes};
}

// Starts with a colon because it is joined straight onto the explanation, as the other notes are.
// It is a raw string so that the backslashes reach the reader as written.
constexpr std::string_view TheEscapes =
    R"(: the escapes are \a \b \f \n \r \t \v \\ \", \x, \u, \U and octal \000 to \377)";

}  // namespace

// One case a fault, and no default: a fault added without its row does not
// compile.
FaultRow RowOf(platform::Fault fault) {
    using platform::Fault;
    // In an explanation a { opens the name of a particular and needs its }, as AppendFilled looks
    // for both; a literal { cannot stand there.
    switch (fault) {
        case Fault::None: return {.Stable = "", .Where = Place::Nowhere};
        case Fault::Open: return {.Stable = "open", .Where = Place::SystemCall};
        case Fault::Read: return {.Stable = "read", .Where = Place::SystemCall};
        case Fault::Write: return {.Stable = "write", .Where = Place::SystemCall};
        case Fault::OutOfMemory: return {.Stable = "out of memory", .Where = Place::Nowhere};
        case Fault::LineTooLong:
            return {.Stable = "token too long",
                    .Where = Place::Line,
                    .Explanation =
                        "this line does not fit: a line may hold at most {limit} bytes before its line "
                        "feed, a carriage return included"};
        // The order of notes matters: Otherwise holds only if no note before it in the row was
        // given, so it comes last.
        case Fault::TagNoKey:
            return Tag(KeySyntax, "expected the key of an entry, found {found}", Marks::At, Mends::NoKey,
                       {Say(": entries are separated by spaces, not tabs", When::AtStartsWith, "\t"),
                        Say(R"(: each entry is key:"value", and entries are separated by spaces)", When::Otherwise)});
        case Fault::TagEndAfterKey:
            return Tag(PairSyntax,
                       "the key {key} must be followed by a colon and a double-quoted value, but the tag ends here",
                       Marks::KeyThroughAt, Mends::EndAfterKey);
        case Fault::TagEndAfterColon:
            return Tag(PairSyntax, "the key {key} has a colon but no value: the tag ends here", Marks::KeyThroughAt,
                       Mends::EndAfterColon);
        // For json :"a" the bytes at fault are the space before the colon, which brings the note.
        case Fault::TagNoColon:
            return Tag(PairSyntax, "the key {key} must be followed by a colon, found {found}", Marks::KeyThroughAt,
                       Mends::NoColon,
                       {Say(": no space may stand between a key and its colon", When::SpacesThenColon)});
        case Fault::TagNoOpeningQuote:
            return Tag(ValueSyntax, "the value of {key} must be in double quotes, found {found}", Marks::KeyThroughAt,
                       Mends::NoOpeningQuote, {Say(": struct tag values take double quotes", When::AtStartsWith, "'")});
        // In ui:"text\" the last quote belongs to the escape, so the value stays open. The note is
        // about this very tag, not a rule, hence OnTheLine: it is given each time.
        case Fault::TagNoClosingQuote:
            // Had the last double quote not been escaped, it would have closed the value.
            return Tag(ValueSyntax, "the value of {key} has no closing double quote", Marks::KeyThroughAt,
                       Mends::NoClosingQuote,
                       {NoteRule{.Text = ": the last one is escaped by the backslash before it",
                                 .Test = When::AtEndsWithQuote,
                                 .OnTheLine = true}});
        case Fault::TagRawLineFeed:
            return Tag(ValueSyntax, R"(the value of {key} holds a line feed as it is; write it as \n)", Marks::At,
                       Mends::None);
        case Fault::TagRawDoubleQuote:
            return Tag(ValueSyntax, R"(the value of {key} holds a double quote as it is; write it as \")", Marks::At,
                       Mends::None);
        case Fault::TagUnknownEscape:
            return Tag(ValueSyntax, "{at} in the value of {key} is not an escape", Marks::At, Mends::UnknownEscape,
                       {Say(": a single quote needs no backslash", When::AtStartsWith, R"(\')"),
                        Say(TheEscapes, When::Otherwise)});
        // These notes fill all four slots of MaxNotes; a fifth needs a larger MaxNotes, which also
        // widens NotesGiven.
        case Fault::TagShortEscape:
            return Tag(ValueSyntax, "{at} in the value of {key} is cut short", Marks::At, Mends::None,
                       {Say(R"(: \x takes two hexadecimal digits)", When::AtStartsWith, R"(\x)"),
                        Say(R"(: \u takes four hexadecimal digits)", When::AtStartsWith, R"(\u)"),
                        Say(R"(: \U takes eight hexadecimal digits)", When::AtStartsWith, R"(\U)"),
                        Say(R"(: an octal escape takes three octal digits, \000 to \377)", When::Otherwise)});
        case Fault::TagSurrogateEscape:
            return Tag(ValueSyntax, "{at} in the value of {key} is a surrogate half, which is not a character",
                       Marks::At, Mends::None);
        case Fault::TagEscapeAboveUnicode:
            return Tag(ValueSyntax, R"({at} in the value of {key} is above \U0010ffff, the largest character)",
                       Marks::At, Mends::None);
        // For example \400 is 4 * 64 = 256, one more than \377, which is 255.
        case Fault::TagOctalAboveByte:
            return Tag(ValueSyntax, R"({at} in the value of {key} is above \377, the largest byte)", Marks::At,
                       Mends::None);
        // WholeTag takes in the backquotes, so even an empty tag has something to mark.
        case Fault::TagEmpty: return Tag(NoUiEntry, "this struct tag is empty", Marks::WholeTag, Mends::MissingUi);
        case Fault::TagOnlySpaces:
            return Tag(NoUiEntry, "this struct tag holds only spaces", Marks::WholeTag, Mends::MissingUi);
        // The size of NotesGiven is reckoned from this fault as the highest: one numbered after it
        // would have no bits for its notes.
        case Fault::TagWithoutUi:
            return Tag(NoUiEntry, "this struct tag has no ui entry (its keys: {keys})", Marks::WholeTag,
                       Mends::MissingUi,
                       {Say(R"(; every tagged field needs one, such as ui:"text")", When::Always),
                        Say(", and keys are case-sensitive", When::KeyInOtherCase)});
    }
    // Reached only by a value that is no enumerator. Its row has empty texts and a zero Where,
    // which is SystemCall, so IsFaultInText is false for it.
    return {};
}

}  // namespace diagnostics
