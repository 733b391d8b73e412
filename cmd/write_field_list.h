#pragma once

#include <vector>

#include "platform/console.h"
#include "types/field.h"

namespace cmd {

// Writes the fields to standard output as one line in the printed form:
// [{Name Type []} {Name Type []}], its texts escaped on a terminal (console).
// Returns false, with *failure set, when it cannot be written.
bool WriteFieldList(const std::vector<types::Field>& fields, const platform::Console& console,
                    platform::Failure* failure);

}  // namespace cmd
