#include "platform/failure.h"

#include <iterator>

namespace platform {

namespace {

struct FaultTexts {
    Fault Kind;
    std::string_view Stable;
    std::string_view Explanation;
};

constexpr std::string_view KeySyntax = "bad syntax for struct tag key";
constexpr std::string_view PairSyntax = "bad syntax for struct tag pair";
constexpr std::string_view ValueSyntax = "bad syntax for struct tag value";
constexpr std::string_view NoUiEntry = "tag does not exist";

// In the order of Fault, which StableText and ExplanationOf index by.
constexpr FaultTexts Faults[] = {
    {Fault::None, "", ""},
    {Fault::Open, "open", ""},
    {Fault::Read, "read", ""},
    {Fault::Write, "write", ""},
    {Fault::OutOfMemory, "out of memory", ""},
    {Fault::LineTooLong, "token too long",
     "this line does not fit: a line may hold at most {limit} bytes before its line feed, a carriage return "
     "included"},
    {Fault::TagNoKey, KeySyntax, "expected the key of an entry, found {found}"},
    {Fault::TagEndAfterKey, PairSyntax,
     "the key {key} must be followed by a colon and a double-quoted value, but the tag ends here"},
    {Fault::TagEndAfterColon, PairSyntax, "the key {key} has a colon but no value: the tag ends here"},
    {Fault::TagNoColon, PairSyntax, "the key {key} must be followed by a colon, found {found}"},
    {Fault::TagNoOpeningQuote, ValueSyntax, "the value of {key} must be in double quotes, found {found}"},
    {Fault::TagNoClosingQuote, ValueSyntax, "the value of {key} has no closing double quote"},
    {Fault::TagRawLineFeed, ValueSyntax, R"(the value of {key} holds a line feed as it is; write it as \n)"},
    {Fault::TagRawDoubleQuote, ValueSyntax, R"(the value of {key} holds a double quote as it is; write it as \")"},
    {Fault::TagUnknownEscape, ValueSyntax, "{at} in the value of {key} is not an escape"},
    {Fault::TagShortEscape, ValueSyntax, "{at} in the value of {key} is cut short"},
    {Fault::TagSurrogateEscape, ValueSyntax,
     "{at} in the value of {key} is a surrogate half, which is not a character"},
    {Fault::TagEscapeAboveUnicode, ValueSyntax,
     R"({at} in the value of {key} is above \U0010ffff, the largest character)"},
    {Fault::TagOctalAboveByte, ValueSyntax, R"({at} in the value of {key} is above \377, the largest byte)"},
    {Fault::TagEmpty, NoUiEntry, "this struct tag is empty"},
    {Fault::TagOnlySpaces, NoUiEntry, "this struct tag holds only spaces"},
    {Fault::TagWithoutUi, NoUiEntry, "this struct tag has no ui entry (its keys: {keys})"},
};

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
    "{count} more faulty lines in this struct are not shown",
    "at least {count} more faulty lines in this struct are not shown",
    "the file ends before the struct is closed",
    "reading stopped ({error}), so the struct's later lines are not checked",
    "this line is too long to read, so the struct's later lines are not checked",
};

// In the order of Hint.
constexpr std::string_view Hints[] = {
    "",
    "entries are separated by spaces, not commas: {tag}",
    "entries are separated by spaces, not semicolons: {tag}",
    "put a space in place of the tab: {tag}",
    "a colon, not an equals sign, stands between a key and its value: {tag}",
    "write the value in straight double quotes: {tag}",
    "the backquote before the value ends the tag; write the value in double quotes: {tag}",
    R"({char} is not a plain space, so the key is {key}, not "ui": {tag})",
    "write the key {key} in lower case: {tag}",
    R"({key} looks like "ui" misspelt: {tag})",
    "add a ui entry: {tag}",
    "this line is a comment, but its tag is still read, as the scan does not know comments: delete the line, or "
    "the backquotes in it",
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

constexpr bool FaultsInOrder() {
    for (std::size_t i = 0; i < std::size(Faults); ++i) {
        if (static_cast<std::size_t>(Faults[i].Kind) != i) return false;
    }
    return std::size(Faults) == static_cast<std::size_t>(Fault::TagWithoutUi) + 1;
}
static_assert(FaultsInOrder(), "the fault table must follow the order of Fault, every fault in it");
static_assert(static_cast<std::size_t>(Note::CheckEndsAtLongLine) + 1 == std::size(Notes), "a text for every note");
static_assert(static_cast<std::size_t>(Hint::CommentedOutLine) + 1 == std::size(Hints), "a text for every hint");
static_assert(static_cast<std::size_t>(Name::MoreKeys) + 1 == std::size(Names), "a text for every name");

}  // namespace

bool Fail(Failure* failure, Fault kind, int errnum) {
    *failure = {kind, errnum, {}, {}, {}};
    return false;
}

bool Fail(Failure* failure, Fault kind, std::string_view key, std::string_view at) {
    *failure = {kind, 0, key, at, {}};
    return false;
}

bool IsFaultInText(Fault fault) {
    return fault >= Fault::LineTooLong;
}

bool LacksUi(Fault fault) {
    return fault == Fault::TagEmpty || fault == Fault::TagOnlySpaces || fault == Fault::TagWithoutUi;
}

std::string_view StableText(Fault fault) {
    return Faults[static_cast<std::size_t>(fault)].Stable;
}

std::string_view ExplanationOf(Fault fault) {
    return Faults[static_cast<std::size_t>(fault)].Explanation;
}

std::string_view NameText(Name name) {
    return Names[static_cast<std::size_t>(name)];
}

std::string_view NoteText(Note note) {
    return Notes[static_cast<std::size_t>(note)];
}

std::string_view HintText(Hint hint) {
    return Hints[static_cast<std::size_t>(hint)];
}

}  // namespace platform
