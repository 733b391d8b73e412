#pragma once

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
// at most three kinds of them, are each named once.
//
// The usual mistakes, as the tag reader meets them:
//   - between entries: a comma or a semicolon, plain, full-width or of
//     another script, or a tab, where a space belongs;
//   - after a value: its options after its closing quote, or in quotes of
//     their own, ui:"text","required"; the quote doubled, or a single one;
//   - between a key and its value: an equals sign, with spaces around it or
//     not; a dot or a colon of another kind; a second colon; no colon; a
//     space before or after the colon; the colon after the opening quote;
//   - around a value: quotes of another kind, or around the whole entry or
//     its key; no quotes, omitempty alone then an option; no opening quote;
//     quotes escaped as in a Go string; backquotes, which end the tag; no
//     closing quote, at the end of the tag or before the next key, or moved
//     after that entry; the key again inside the value;
//   - in a value: the escapes of a pattern, \d, or of JSON, \/;
//   - in a tag without a ui entry: ui in another case, misspelt, with a
//     letter put in or dropped, split by a space or behind a space of
//     another kind; ui written inside another entry's value, or options
//     before its key; or else a ui entry added, where no key or value looks
//     like ui.
void MendTag(const platform::Failure& failure, TextLine* help);

}  // namespace diagnostics
