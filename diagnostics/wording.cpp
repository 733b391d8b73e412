/*
 * Holds the fixed wording of the diagnostics in one table for each enum, and hands out a text by
 * using the enumerator's value as its index. The order of a table must therefore follow its enum
 * exactly. Places such as {key} and {count} are returned unfilled, for the caller to replace. The
 * texts are string literals, so the views stay valid for the whole run.
 */
#include "diagnostics/wording.h"

#include <iterator>

namespace diagnostics {

namespace {

// In the order of Note.
constexpr std::string_view Notes[] = {
    "",
    ": entries are separated by spaces, not tabs",
    R"(: each entry is key:"value", and entries are separated by spaces)",
    ": no space may stand between a key and its colon",
    ": struct tag values take double quotes",
    ": the last one is escaped by the backslash before it",
    ": a single quote needs no backslash",
    R"(: the escapes are \a \b \f \n \r \t \v \\ \", \x, \u, \U and octal \000 to \377)",
    R"(: \x takes two hexadecimal digits)",
    R"(: \u takes four hexadecimal digits)",
    R"(: \U takes eight hexadecimal digits)",
    R"(: an octal escape takes three octal digits, \000 to \377)",
    R"(; every tagged field needs one, such as ui:"text")",
    ", and keys are case-sensitive",
    "the file changed while it was read, so the number of this line is not known",
    "the file could not be read again ({error}), so the number of this line is not known",
    "there was no memory to read the file again, so the number of this line is not known",
    "1 more faulty line in this struct is not shown",
    "{count} more faulty lines in this struct are not shown",
    "at least 1 more faulty line in this struct is not shown",
    "at least {count} more faulty lines in this struct are not shown",
    R"(the struct was taken from this line, the first that holds {name}, "type" and "struct": {line})",
    "the file ends before the struct is closed",
    "reading stopped ({error}), so the struct's later lines are not checked",
    "this line is too long to read, so the struct's later lines are not checked",
};

// In the order of Hint.
constexpr std::string_view Hints[] = {
    "",
    "entries are separated by spaces, not commas",
    "entries are separated by spaces, not semicolons",
    "put a space in place of the tab",
    "write the options inside the double quotes",
    "a colon, not an equals sign, stands between a key and its value",
    "a colon, with no space around it, stands between a key and its value",
    "put a plain colon in place of {char}",
    "write a colon between the key and its value",
    "write one colon after the key",
    "write the colon right after the key",
    "write the value right after the colon",
    "write the colon right after the key, and the value right after the colon",
    "write the value in straight double quotes",
    "write the value in double quotes",
    "write the double quotes without backslashes",
    "close the value of {key} with a double quote",
    "the backquote before the value ends the tag, so write the value in double quotes",
    "write ui as an entry of its own, not inside the value of {key}",
    "{char} is not a plain space, so the key is {key}",
    "write the key {key} in lower case",
    R"({key} looks like "ui" misspelt)",
    "add a ui entry",
    "this line is a comment, but its tag is still read, as the scan does not know comments: delete the line, or "
    "the backquotes in it",
};

// In the order of Account.
constexpr std::string_view Accounts[] = {
    "the value of {key} has no closing double quote before the key {next}",
};

// In the order of Name.
constexpr std::string_view Names[] = {
    "the end of the tag",
    "a space",
    "a tab",
    "a colon",
    "a double quote",
    "a single quote",
    "a backslash",
    "the control byte {at}",
    "'{at}'",
    "the byte {at}",
    "{at} ({code})",
    "{code}",
    " and {count} more",
};

// Stops the build when an enumerator is added without a text: CheckEndsAtLongLine is 24, so there
// must be 25 texts. Only the count is checked, so two texts in the wrong order still compile. An
// enumerator added after the last one must also take its place here.
static_assert(static_cast<std::size_t>(Note::CheckEndsAtLongLine) + 1 == std::size(Notes), "a text for every note");
// Adjacent literals join into one text, so the comment hint, written over two source lines, counts
// once; a comma lost between two hints would join them too, and fail here.
static_assert(static_cast<std::size_t>(Hint::CommentedOutLine) + 1 == std::size(Hints), "a text for every hint");
static_assert(static_cast<std::size_t>(Name::MoreKeys) + 1 == std::size(Names), "a text for every name");
static_assert(static_cast<std::size_t>(Account::ValueLeftOpen) + 1 == std::size(Accounts), "a text for every account");

}  // namespace

// Note::None gives an empty text, so adding it to an explanation changes nothing. Notes that
// continue a sentence bring their own punctuation and space; those that stand as lines of their
// own start with a word.
std::string_view NoteText(Note note) {
    return Notes[static_cast<std::size_t>(note)];
}

// Quotes and brackets around {at} belong to the text, so the caller fills in the bare bytes:
// Name::Character is 10 and gives "{at} ({code})".
std::string_view NameText(Name name) {
    return Names[static_cast<std::size_t>(name)];
}

// The index is not checked, here or in the other lookups, so the value must be a declared
// enumerator.
std::string_view HintText(Hint hint) {
    return Hints[static_cast<std::size_t>(hint)];
}

// Account has no None: value 0 is already a real account, so a caller with nothing to tell must
// not ask.
std::string_view AccountText(Account account) {
    return Accounts[static_cast<std::size_t>(account)];
}

}  // namespace diagnostics
