#include "cmd/input.h"

#include <unistd.h>

#include "platform/console.h"
#include "platform/word_reader.h"

namespace cmd {

bool Input(std::string* structName, std::string* path, platform::Failure* failure) {
    if (!platform::WriteStandardOutput(Prompt, failure)) return false;
    platform::WordReader reader = platform::MakeWordReader(platform::StandardInput);
    // A word that never comes, for the end of the input or a failed read,
    // is empty, and that is all that is made of it.
    platform::Failure unreported;
    platform::ReadWord(&reader, structName, &unreported);
    platform::ReadWord(&reader, path, &unreported);
    // At a terminal the rest of the typed line would go to the shell, which
    // would run it as a command once the tool ends; it is read and dropped.
    // Through a pipe or a file it is left for whatever reads on.
    std::string dropped;
    if (isatty(platform::StandardInput) == 1) platform::SkipRestOfLine(&reader, &dropped, &unreported);
    return true;
}

}  // namespace cmd
