#pragma once

#include "platform/failure.h"
#include "types/field_list.h"

namespace cmd {

// Closes the list and writes it to standard output, one system call a
// block: the whole line at once unless it is longer than a block. Returns
// false, with *failure set, when it cannot be written.
bool WriteFieldList(types::FieldList* fields, platform::Failure* failure);

}  // namespace cmd
