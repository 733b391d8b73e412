#pragma once

#include "diagnostics/diagnostic.h"
#include "platform/failure.h"

namespace diagnostics {

// Marks the bytes of a failed tag at fault, with the entry's key where the
// fault is in how the entry is built, and says in words what is wrong:
// "the value of "ui" has no closing double quote". A tag without a ui entry
// is marked whole, backquotes included, as failure.At. Where the bytes at
// fault show a usual mistake, a note follows the explanation. A fault that
// follows a value left open, as in ui:"text json:"x", is told and marked
// where that value's closing quote belongs, not where the reader stopped.
void DescribeTagFailure(const platform::Failure& failure, Diagnostic* where);

}  // namespace diagnostics
