#include "cmd/input.h"

#include "platform/console.h"
#include "platform/word_reader.h"

namespace cmd {

std::pair<std::string, std::string> Input() {
    platform::WriteStandardOutput(Prompt);
    platform::WordReader reader = platform::MakeWordReader(platform::StandardInput);
    std::string structName = platform::ReadWord(reader);
    std::string path = platform::ReadWord(reader);
    return {std::move(structName), std::move(path)};
}

}  // namespace cmd
