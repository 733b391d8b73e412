#include "diagnostics/faults.h"

namespace diagnostics {

namespace {

constexpr std::string_view KeySyntax = "bad syntax for struct tag key";
constexpr std::string_view PairSyntax = "bad syntax for struct tag pair";
constexpr std::string_view ValueSyntax = "bad syntax for struct tag value";
constexpr std::string_view NoUiEntry = "tag does not exist";

// A note whose words follow the explanation where the test holds.
constexpr NoteRule Say(std::string_view text, When test, std::string_view bytes = {}) {
    return {text, test, bytes, false};
}

// A note on the line itself, given with each diagnostic.
constexpr NoteRule SayOfTheLine(std::string_view text, When test) {
    return {text, test, {}, true};
}

constexpr std::string_view TheEscapes =
    R"(: the escapes are \a \b \f \n \r \t \v \\ \", \x, \u, \U and octal \000 to \377)";

}  // namespace

// One case a fault, and no default: a fault added without its row does not
// compile.
FaultRow RowOf(platform::Fault fault) {
    using platform::Fault;
    switch (fault) {
        case Fault::None: return {"", Place::Nowhere, "", Marks::None, Mends::None, {}};
        case Fault::Open: return {"open", Place::SystemCall, "", Marks::None, Mends::None, {}};
        case Fault::Read: return {"read", Place::SystemCall, "", Marks::None, Mends::None, {}};
        case Fault::Write: return {"write", Place::SystemCall, "", Marks::None, Mends::None, {}};
        case Fault::OutOfMemory: return {"out of memory", Place::Nowhere, "", Marks::None, Mends::None, {}};
        case Fault::LineTooLong:
            return {"token too long",
                    Place::Line,
                    "this line does not fit: a line may hold at most {limit} bytes before its line feed, a carriage "
                    "return included",
                    Marks::None,
                    Mends::None,
                    {}};
        case Fault::TagNoKey:
            return {KeySyntax,
                    Place::Tag,
                    "expected the key of an entry, found {found}",
                    Marks::At,
                    Mends::NoKey,
                    {{Say(": entries are separated by spaces, not tabs", When::AtStartsWith, "\t"),
                      Say(R"(: each entry is key:"value", and entries are separated by spaces)", When::Otherwise)}}};
        case Fault::TagEndAfterKey:
            return {PairSyntax,
                    Place::Tag,
                    "the key {key} must be followed by a colon and a double-quoted value, but the tag ends here",
                    Marks::KeyThroughAt,
                    Mends::EndAfterKey,
                    {}};
        case Fault::TagEndAfterColon:
            return {
                PairSyntax,          Place::Tag,           "the key {key} has a colon but no value: the tag ends here",
                Marks::KeyThroughAt, Mends::EndAfterColon, {}};
        case Fault::TagNoColon:
            return {PairSyntax,
                    Place::Tag,
                    "the key {key} must be followed by a colon, found {found}",
                    Marks::KeyThroughAt,
                    Mends::NoColon,
                    {{Say(": no space may stand between a key and its colon", When::SpacesThenColon)}}};
        case Fault::TagNoOpeningQuote:
            return {ValueSyntax,
                    Place::Tag,
                    "the value of {key} must be in double quotes, found {found}",
                    Marks::KeyThroughAt,
                    Mends::NoOpeningQuote,
                    {{Say(": struct tag values take double quotes", When::AtStartsWith, "'")}}};
        case Fault::TagNoClosingQuote:
            // Had the last double quote not been escaped, it would have closed the value.
            return {ValueSyntax,
                    Place::Tag,
                    "the value of {key} has no closing double quote",
                    Marks::KeyThroughAt,
                    Mends::NoClosingQuote,
                    {{SayOfTheLine(": the last one is escaped by the backslash before it", When::AtEndsWithQuote)}}};
        case Fault::TagRawLineFeed:
            return {ValueSyntax, Place::Tag,  R"(the value of {key} holds a line feed as it is; write it as \n)",
                    Marks::At,   Mends::None, {}};
        case Fault::TagRawDoubleQuote:
            return {ValueSyntax, Place::Tag,  R"(the value of {key} holds a double quote as it is; write it as \")",
                    Marks::At,   Mends::None, {}};
        case Fault::TagUnknownEscape:
            return {
                ValueSyntax,
                Place::Tag,
                "{at} in the value of {key} is not an escape",
                Marks::At,
                Mends::UnknownEscape,
                {{Say(": a single quote needs no backslash", When::AtIs, R"(\')"), Say(TheEscapes, When::Otherwise)}}};
        case Fault::TagShortEscape:
            return {ValueSyntax,
                    Place::Tag,
                    "{at} in the value of {key} is cut short",
                    Marks::At,
                    Mends::None,
                    {{Say(R"(: \x takes two hexadecimal digits)", When::AtStartsWith, R"(\x)"),
                      Say(R"(: \u takes four hexadecimal digits)", When::AtStartsWith, R"(\u)"),
                      Say(R"(: \U takes eight hexadecimal digits)", When::AtStartsWith, R"(\U)"),
                      Say(R"(: an octal escape takes three octal digits, \000 to \377)", When::Otherwise)}}};
        case Fault::TagSurrogateEscape:
            return {
                ValueSyntax, Place::Tag,  "{at} in the value of {key} is a surrogate half, which is not a character",
                Marks::At,   Mends::None, {}};
        case Fault::TagEscapeAboveUnicode:
            return {
                ValueSyntax, Place::Tag,  R"({at} in the value of {key} is above \U0010ffff, the largest character)",
                Marks::At,   Mends::None, {}};
        case Fault::TagOctalAboveByte:
            return {ValueSyntax, Place::Tag,  R"({at} in the value of {key} is above \377, the largest byte)",
                    Marks::At,   Mends::None, {}};
        case Fault::TagEmpty:
            return {NoUiEntry, Place::Tag, "this struct tag is empty", Marks::WholeTag, Mends::MissingUi, {}};
        case Fault::TagOnlySpaces:
            return {NoUiEntry, Place::Tag, "this struct tag holds only spaces", Marks::WholeTag, Mends::MissingUi, {}};
        case Fault::TagWithoutUi:
            return {NoUiEntry,
                    Place::Tag,
                    "this struct tag has no ui entry (its keys: {keys})",
                    Marks::WholeTag,
                    Mends::MissingUi,
                    {{Say(R"(; every tagged field needs one, such as ui:"text")", When::Always),
                      Say(", and keys are case-sensitive", When::KeyInOtherCase)}}};
    }
    return {};
}

}  // namespace diagnostics
