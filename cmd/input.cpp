#include "cmd/input.h"

#include <unistd.h>

#include "diagnostics/report.h"
#include "platform/console.h"
#include "platform/unicode.h"
#include "platform/word_reader.h"

namespace cmd {

namespace {

// What the shell takes as it is: in single quotes, printf's format, a path
// (where bash expands a ~ after = or : too).
constexpr std::string_view PlainShell = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./+,@~";

// What is said of a mistake, each line as text, a word from the input, text
// and so on; a help line only where what to type is sure (Help[0] is set).
struct Teaching {
    std::string_view Note[5];
    std::string_view Help[5] = {};
};

Teaching TeachingOf(PromptMistake mistake, const Answer& answer) {
    const bool plain = (answer.StructName + answer.Path).find_first_not_of(PlainShell) == std::string::npos;
    switch (mistake) {
        case PromptMistake::NoWords:
            return {{"no words were read, but a struct name and a path were expected"},
                    {"give the struct name, then the path, such as: User models.go"}};
        case PromptMistake::OneWord:
            return {{"only one word was read, and it was taken as the struct name: ", answer.StructName},
                    {"give the path after it, such as: ", answer.StructName, " models.go"}};
        case PromptMistake::Tilde:
            return {{"only a shell expands \"~\", and the path was opened as it was given"},
                    {plain ? "let the shell expand it: printf '" : "", answer.StructName, " %s\\n' ", answer.Path,
                     " | uifields"}};
        case PromptMistake::CutAtSpace:
            return {{"a path cannot hold white space, and the rest of its line was dropped: ",
                     platform::TrimSpace(answer.Dropped)}};
        case PromptMistake::QuoteOrEscape:
            return {{"quotes and backslashes are taken as they are: words are split at white space only"}};
    }
    return {};
}

}  // namespace

bool Input(Answer* answer, platform::Failure* failure) {
    if (!platform::WriteAll(platform::StandardOutput, Prompt, failure)) return false;
    platform::WordReader reader{.Descriptor = platform::StandardInput};
    // A word that never comes, for the end of the input or a failed read,
    // is empty, and that is all that is made of it.
    platform::Failure unreported;
    platform::ReadWord(&reader, &answer->StructName, &unreported);
    platform::ReadWord(&reader, &answer->Path, &unreported);
    // At a terminal the rest of the typed line would go to the shell, which
    // would run it as a command once the tool ends; it is read and dropped.
    // Through a pipe or a file it is left for whatever reads on.
    if (isatty(platform::StandardInput) != 1) return true;
    platform::SkipRestOfLine(&reader, &answer->Dropped, &unreported);
    answer->LineUnfinished = reader.LastByte != '\n';
    return true;
}

std::vector<PromptMistake> MistakesIn(const Answer& answer) {
    std::vector<PromptMistake> found;
    if (answer.Path.empty())
        found.push_back(answer.StructName.empty() ? PromptMistake::NoWords : PromptMistake::OneWord);
    if (answer.Path.starts_with('~')) found.push_back(PromptMistake::Tilde);
    if (!platform::TrimSpace(answer.Dropped).empty()) found.push_back(PromptMistake::CutAtSpace);
    if (answer.Path.find_first_of("\"'\\") != std::string::npos) found.push_back(PromptMistake::QuoteOrEscape);
    return found;
}

void WritePromptFailure(const Answer& answer, const platform::Failure& failure) {
    platform::Failure ignored;
    // Else the panic line would follow the words typed on the prompt's line.
    const bool ownLine = answer.LineUnfinished && isatty(platform::StandardError) == 1;
    if (ownLine) platform::WriteAll(platform::StandardError, "\n", &ignored);
    if (!diagnostics::WritePanic(failure, answer.Path) || failure.Kind != platform::Fault::Open) return;
    diagnostics::Report report;
    auto put = [&report](std::string_view prefix, const std::string_view(&t)[5]) {
        return diagnostics::PutLine(&report, {{prefix}, {t[0]}, {t[1], true}, {t[2]}, {t[3], true}, {t[4]}});
    };
    for (PromptMistake mistake : MistakesIn(answer)) {
        const Teaching said = TeachingOf(mistake, answer);
        if (put("note: ", said.Note) && !said.Help[0].empty()) put("help: ", said.Help);
    }
    diagnostics::WriteReport(report);
}

}  // namespace cmd
