#pragma once

#include <string>
#include <string_view>

#include "platform/failure.h"

namespace cmd {

inline constexpr std::string_view Prompt = "struct name, path to file (including struct): ";

// Asks for the struct name and the path of its file and reads them as two
// words from standard input into *structName and *path; a word that never
// came is empty. Nothing after the white space that ends the second word is
// read, except at a terminal, where what it has given of the rest of its
// line is read too. Returns false, with *failure set, when the prompt cannot
// be written.
bool Input(std::string* structName, std::string* path, platform::Failure* failure);

}  // namespace cmd
