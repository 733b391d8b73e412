#pragma once

#include <string_view>

namespace diagnostics {

// Further words on a fault, given only where the bytes at fault show a
// usual mistake; each follows its fault's explanation.
enum class Note : unsigned char {
    None,
    TabBetweenEntries,
    EntriesBySpaces,
    SpaceBeforeColon,
    SingleQuotes,
    LastQuoteEscaped,
    SingleQuoteNeedsNoEscape,
    TheEscapes,
    ShortHexEscape,
    ShortUnicodeEscape,
    ShortLongUnicodeEscape,
    ShortOctalEscape,
    NeedsUi,
    CaseSensitiveKeys,
    // Lines of their own after the diagnostics, with {count} and {error}.
    FileChanged,
    RereadFailed,
    NoMemoryToNumber,
    OneMoreFault,
    MoreFaults,
    OneMoreFaultAtLeast,
    MoreFaultsAtLeast,
    StructTakenFrom,
    StructNotClosed,
    CheckEndsAtReadFailure,
    CheckEndsAtLongLine,
};

std::string_view NoteText(Note note);

// How an explanation names what stands at a fault, with {at} the bytes at
// fault and {code} the character's code point, and how it ends a list of
// keys, with {count}.
enum class Name : unsigned char {
    EndOfTag,
    Space,
    Tab,
    Colon,
    DoubleQuote,
    SingleQuote,
    Backslash,
    ControlByte,
    OtherAscii,
    InvalidByte,
    Character,
    Unprintable,
    MoreKeys,
};

std::string_view NameText(Name name);

// What a help line says of one usual mistake of a struct tag, with the
// places where the particulars go: {key} the key at fault, {char} the
// character at fault as U+XXXX. A help line says this of each mistake that
// it mends, and then shows the tag mended; it is given only when the tag
// reader accepts that tag with a ui entry. CommentedOutLine stands alone.
enum class Hint : unsigned char {
    None,
    CommaBetweenEntries,
    SemicolonBetweenEntries,
    TabBetweenEntries,
    OptionsAfterQuote,
    EqualsForColon,
    EqualsAndSpacesForColon,
    LookAlikeColon,
    MissingColon,
    DoubledColon,
    SpaceBeforeColon,
    SpaceAfterColon,
    SpacesAroundColon,
    StraightQuotes,
    UnquotedValue,
    EscapedQuotes,
    MissingClosingQuote,
    BackquoteEndsTag,
    UiInsideValue,
    KeyBehindSpace,
    KeyInOtherCase,
    KeyMisspelt,
    AddUiEntry,
    CommentedOutLine,
};

std::string_view HintText(Hint hint);

// How an explanation tells a fault whose mistake stands before the bytes
// where the tag reader stopped, with {key} the key of the entry at fault and
// {next} the key after it.
enum class Account : unsigned char {
    ValueLeftOpen,
};

std::string_view AccountText(Account account);

}  // namespace diagnostics
