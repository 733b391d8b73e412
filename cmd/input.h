#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"

namespace cmd {

inline constexpr std::string_view Prompt = "struct name, path to file (including struct): ";

// The answer to the prompt: the two words (empty when not given) and, at a
// terminal, the rest of their line, dropped, and whether ^D left it unfinished.
struct Answer {
    std::string StructName;
    std::string Path;
    std::string Dropped;
    bool LineUnfinished = false;
};

// Asks for the struct name and the path of its file and reads them as two
// words from standard input into *answer. Nothing after the white space that
// ends the second word is read, except at a terminal, where what it has
// given of the rest of their line is read too. Returns false, with *failure
// set, when the prompt cannot be written.
bool Input(Answer* answer, platform::Failure* failure);

// The usual mistakes in an answer, which the report of a failed open tells.
enum class PromptMistake : unsigned char {
    NoWords,        // the input gave no word at all
    OneWord,        // it gave the struct name alone
    Tilde,          // the path starts with ~, which only a shell expands
    CutAtSpace,     // at a terminal, more of the line followed the path
    QuoteOrEscape,  // the path holds a quote or a backslash, taken as they are
};

// The mistakes that the answer shows for sure, in the enum's order.
std::vector<PromptMistake> MistakesIn(const Answer& answer);

// Writes the panic line of a failure at the prompt (its write, the open), on
// a line of its own after ^D at a terminal; after a failed open, the notes.
void WritePromptFailure(const Answer& answer, const platform::Failure& failure);

}  // namespace cmd
