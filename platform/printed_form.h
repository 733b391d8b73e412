#pragma once

#include <string>
#include <vector>

namespace platform {

// Appends texts in the printed form of a list: "[" + the texts separated by
// single spaces + "]". Texts are written as their bytes, unquoted.
void AppendTextList(std::string& out, const std::vector<std::string>& texts);

}  // namespace platform
