#pragma once

#include <cstdint>

#include "diagnostics/diagnostic.h"
#include "diagnostics/wording.h"
#include "platform/failure.h"

namespace diagnostics {

// The notes on a rule that a run has given already, one bit a Note: each
// rule is said once, with the first diagnostic that needs it.
struct NotesGiven {
    std::uint64_t Bits = 0;
};
static_assert(static_cast<unsigned>(Note::CheckEndsAtLongLine) < 64, "a bit for every note");

// Marks the bytes of a failed tag at fault, with the entry's key where the
// fault is in how the entry is built, and says in words what is wrong:
// "the value of "ui" has no closing double quote". A tag without a ui entry
// is marked whole, backquotes included, as failure.At. Where the bytes at
// fault show a usual mistake, a note follows the explanation: a rule only
// where *given does not hold it yet, and it is added there. A fault that
// follows a value left open, as in ui:"text json:"x", is told and marked
// where that value's closing quote belongs, not where the reader stopped.
void DescribeTagFailure(const platform::Failure& failure, NotesGiven* given, Diagnostic* where);

// The same for a failure described alone, with every note it calls for.
void DescribeTagFailure(const platform::Failure& failure, Diagnostic* where);

}  // namespace diagnostics
