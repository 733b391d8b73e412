#pragma once

#include <vector>

#include "types/field.h"

namespace cmd {

// Writes the fields to standard output as one line in the printed form:
// [{Name Type []} {Name Type []}].
void WriteFieldList(const std::vector<types::Field>& fields);

}  // namespace cmd
