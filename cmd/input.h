#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace cmd {

inline constexpr std::string_view Prompt = "struct name, path to file (including struct): ";

// Asks for the struct name and the path of its file and reads them as two
// words from standard input; a word that never came is empty.
std::pair<std::string, std::string> Input();

}  // namespace cmd
