#pragma once

#include "diagnostics/text_line.h"
#include "platform/failure.h"

namespace diagnostics {

// The help line of a failed tag, when its fault shows a usual mistake: the
// tag mended, one mistake at a time, until it reads with a ui entry, or only
// words for a commented-out line. Appends nothing when the mistake is not
// sure or the mended tag would not show as it is.
void MendTag(const platform::Failure& failure, TextLine* help);

}  // namespace diagnostics
