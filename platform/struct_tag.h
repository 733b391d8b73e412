#pragma once

#include <string>
#include <string_view>

#include "platform/diagnostic.h"
#include "platform/failure.h"

namespace platform {

// An entry as it stands in the tag: its key and the text between the double
// quotes of its value, not yet decoded.
struct RawTagEntry {
    std::string_view Key;
    std::string_view Body;
    bool DecodesToItself = false;  // no escape, no raw line feed, valid UTF-8
};

// Takes the next entry off the front of *tag, without decoding its value,
// so that a caller that needs one entry reads the tag without copying it.
// Gives Next::Got with *tag set to what follows the entry, Next::End when
// only spaces are left (*tag then empty), or Next::Failed on a syntax error
// of the key, the pair or the quotes, with *failure set and *tag as it was.
Next NextRawTagEntry(std::string_view* tag, RawTagEntry* entry, Failure* failure);

// Sets *value to the decoded value of an entry: its body itself when
// decoding would not change it, or else the body's decoding, which replaces
// what *scratch held. Raw bytes that are not valid UTF-8 become U+FFFD;
// bytes from octal and \x escapes pass through as they are. Returns false,
// with *failure set, when the body breaks the literal's rules.
bool DecodeTagValue(const RawTagEntry& entry, std::string* scratch, std::string_view* value, Failure* failure);

// The struct tag of a field line: *quotedTag is the text from its first
// backquote to the next one, both included, or empty when there are not
// two. Returns the index of the first backquote, or the line's size when it
// has none.
std::size_t FindTagOfLine(std::string_view line, std::string_view* quotedTag);

// Reads every entry of tag (the text between the backquotes) with its value,
// so that a syntax error anywhere in it is found, and sets *uiTags to the
// decoded value of the first ui entry: a view of the tag, or of *scratch
// when decoding changed it. Returns false, with *failure set, for a syntax
// error or for a tag without a ui entry (Fault::TagEmpty, TagOnlySpaces or
// TagWithoutUi, with At the whole tag).
bool ReadUiValue(std::string_view tag, std::string* scratch, std::string_view* uiTags, Failure* failure);

// The options of a decoded value as one text: what follows its first comma,
// commas and all; empty without a comma.
std::string_view TagOptionsText(std::string_view value);

// Marks the bytes of a failed tag at fault, with the entry's key where the
// fault is in how the entry is built, and says in words what is wrong and
// how to mend it: "the value of "ui" has no closing double quote". A tag
// without a ui entry is marked whole, backquotes included, as failure.At.
// Where the fault shows a usual mistake, fills in where.Help with a hint;
// the hints that need the whole tag read it from failure.Line.
void DescribeTagFailure(const Failure& failure, Diagnostic& where);

}  // namespace platform
