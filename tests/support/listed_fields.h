#pragma once

#include <string>
#include <utility>
#include <vector>

#include "types/field_list.h"

namespace test_support {

using NameAndType = std::pair<std::string, std::string>;

// The line that the list makes when it is closed: what the tool writes for it.
std::string ListLine(types::FieldList list);

// The line of a list of fields of these names and types, without metadata,
// as the tool prints it to a pipe: [{Name Type []} {Name Type []}].
std::string ListLineOf(const std::vector<NameAndType>& fields);

}  // namespace test_support
