#pragma once

#include <bitset>

#include "diagnostics/diagnostic.h"
#include "diagnostics/faults.h"
#include "platform/failure.h"

namespace diagnostics {

// The notes on a rule that a run has given already, one bit a note of a
// row: each rule is said once, with the first diagnostic that needs it.
struct NotesGiven {
    std::bitset<(static_cast<std::size_t>(platform::Fault::TagWithoutUi) + 1) * MaxNotes> Bits;
};

// Marks the bytes of a failed tag at fault, as the fault's row says, and
// says in words what is wrong: "the value of "ui" has no closing double
// quote", with the row's notes that the bytes at fault call for: a rule
// only where *given does not hold it yet, and it is added there. A fault
// that follows a value left open, as in ui:"text json:"x", is told and
// marked where that value's closing quote belongs, not where the reader
// stopped.
void DescribeTagFailure(const platform::Failure& failure, NotesGiven* given, Diagnostic* where);

// The same for a failure described alone, with every note it calls for.
void DescribeTagFailure(const platform::Failure& failure, Diagnostic* where);

}  // namespace diagnostics
