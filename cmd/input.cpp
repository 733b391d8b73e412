#include "cmd/input.h"

#include "platform/console.h"
#include "platform/word_reader.h"

namespace cmd {

std::pair<std::string, std::string> Input() {
    platform::WriteStandardOutput(Prompt);
    platform::WordReader reader = platform::MakeWordReader(platform::StandardInput);
    // A word that never comes, for the end of the input or a failed read,
    // is empty, and that is all that is made of it.
    std::string structName;
    std::string path;
    platform::Failure failure;
    platform::ReadWord(&reader, &structName, &failure);
    platform::ReadWord(&reader, &path, &failure);
    return {std::move(structName), std::move(path)};
}

}  // namespace cmd
