#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/faults.h"
#include "platform/failure.h"

namespace diagnostics {

// The line that the struct was taken from, when it is not the struct's own
// declaration but another line that holds the three words: another struct
// whose name holds the name, a comment, a text.
struct Header {
    std::string_view StructName;
    std::uint64_t Line = 0;
    std::string Text;  // the line trimmed, as much of it as a note shows
};

// A faulty line listed under the first line of its fault.
struct ListedLine {
    std::uint64_t Line = 0;
    std::string Field;  // the field's name, the line's first word
};

// The faulty lines whose fault, in an entry of the same key, and whose
// help are those of a line shown in full: they are listed after the search,
// with their numbers.
struct SameFault {
    platform::Fault Kind = platform::Fault::None;
    std::string Key;
    std::string Help;  // what the help line says of the mistake, the mended tag left out
    std::uint64_t Line = 0;
    std::vector<ListedLine> Listed;
    std::uint64_t NotListed = 0;  // beyond what a list holds
};

// The report of the faults of a struct: the first, with the panic line;
// then each further faulty line that the scan meets as it goes on to the
// struct's end, in full when its fault is new, else in the list of its
// fault, and up to a limit; then what ended that search, where it was not
// the struct's end.
//
// Each function is handed the line at fault as it was read, with its
// number: the line, or the start of a line too long; a tag's failure tells
// the tag and the field line.
struct StructFaults {
    std::string_view Path;
    bool Silenced = false;  // a report could not be written, so nothing more is
    std::uint64_t NotShown = 0;
    NotesGiven Given;  // the notes on a rule, which are given once
    std::vector<SameFault> Faults;
    // How many tagged lines lack a ui entry, while no line of the struct
    // is known to have one.
    std::optional<std::uint64_t> WithoutUi;
    // The line the struct was taken from, when it is not its declaration:
    // its note comes first, with the line of the declaration where the
    // rest of the file tells it, so the reports after the panic line are
    // held until FinishStructFaults.
    std::optional<Header> From;
    std::vector<std::string> Held;
};

// Writes the panic line of the failure, then where the failure lies and
// why, or holds that as From says. optionsLines is how many options lines
// the struct gave before.
StructFaults ReportFirstFault(std::string_view path, std::string_view line, std::uint64_t number,
                              const platform::Failure& failure, const std::optional<Header>& header,
                              std::uint64_t optionsLines);

// A later faulty line: in full, in the list of its fault, or counted.
void ReportFurtherFault(StructFaults* faults, std::string_view line, std::uint64_t number,
                        const platform::Failure& failure);

// The search ended as the line reader tells: with the struct's end (Got),
// with the file's end, or with a failure (a line too long,
// numbered number, or a failed read). Lists the lines of each fault, and
// says when no tagged field has a ui entry, when the struct was not
// closed, when the later lines are not checked, and how many faulty lines
// were not shown.
void EndStructFaults(StructFaults* faults, platform::Next end, std::uint64_t number, const platform::Failure& failure);

// Writes what was held: the note on the line the struct was taken from,
// with the line of its declaration where the file holds one after it, and
// then the reports.
void FinishStructFaults(StructFaults* faults, const std::optional<Header>& declaration);

}  // namespace diagnostics
