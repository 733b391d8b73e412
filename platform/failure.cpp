/*
 * Fills in the Failure that a failing function hands back and maps each fault to its fixed texts.
 * A function returns the false of a Fail overload; the kind stored there can then be given to
 * StableText and ExplanationOf, which index one constant table by its numeric value. A
 * compile-time check ties the table to the enumeration.
 */
#include "platform/failure.h"

#include <iterator>

namespace platform {

namespace {

// Related faults share one Stable text, while Explanation may hold placeholders such as {key},
// which ExplanationOf returns unfilled.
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
    {Fault::FileChanged, "file changed", ""},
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

constexpr bool FaultsInOrder() {
    for (std::size_t i = 0; i < std::size(Faults); ++i) {
        // Were the row of Read dropped, index 2 would hold Write, whose value is 3, and the build
        // would stop.
        if (static_cast<std::size_t>(Faults[i].Kind) != i) return false;
    }
    // The loop alone would pass a table whose last rows are missing; this count catches that, as
    // long as TagWithoutUi stays the last fault.
    return std::size(Faults) == static_cast<std::size_t>(Fault::TagWithoutUi) + 1;
}
static_assert(FaultsInOrder(), "the fault table must follow the order of Fault, every fault in it");

}  // namespace

// Replaces the whole struct, so no view of an earlier failure stays in it.
bool Fail(Failure* failure, Fault kind, int errnum) {
    *failure = {kind, errnum, {}, {}, {}, {}};
    return false;
}

// Keeps views, not copies: the text behind key and at must outlive the failure. Tag and Line are
// emptied, so set them after this call.
bool Fail(Failure* failure, Fault kind, std::string_view key, std::string_view at) {
    *failure = {kind, 0, key, at, {}, {}};
    return false;
}

bool IsFaultInText(Fault fault) {
    // Rests on declaration order: a new system fault must stand before LineTooLong.
    return fault >= Fault::LineTooLong;
}

bool LacksUi(Fault fault) {
    return fault == Fault::TagEmpty || fault == Fault::TagOnlySpaces || fault == Fault::TagWithoutUi;
}

// Has no range check, so fault must be a declared enumerator.
std::string_view StableText(Fault fault) {
    return Faults[static_cast<std::size_t>(fault)].Stable;
}

std::string_view ExplanationOf(Fault fault) {
    return Faults[static_cast<std::size_t>(fault)].Explanation;
}

}  // namespace platform
