#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "diagnostics/describe_tag_failure.h"
#include "platform/failure.h"

namespace diagnostics {

// The report of the faults of a struct: the first, with the panic line;
// then each further faulty line that the scan meets as it goes on to the
// struct's end, up to a limit, and how many more there were; then what
// ended that search, where it was not the struct's end.
//
// Each function is handed the line at fault as it was read, with its
// number: the line, or the start of a line too long; a tag's failure tells
// the tag and the field line.
struct StructFaults {
    std::string_view Path;
    bool Silenced = false;  // a report could not be written, so nothing more is
    std::uint64_t Shown = 0;
    std::uint64_t NotShown = 0;
    NotesGiven Given;  // the notes on a rule, which are given once
};

// The line that the struct was taken from, when it is not the struct's own
// declaration but another line that holds the three words: another struct
// whose name holds the name, a comment, a text.
struct Header {
    std::string_view StructName;
    std::uint64_t Line = 0;
    std::string Text;  // the line trimmed, as much of it as a note shows
};

// Writes the panic line of the failure, then where it lies and why, and
// then, when the struct was taken from another line than its declaration,
// a note that says which.
StructFaults ReportFirstFault(std::string_view path, std::string_view line, std::uint64_t number,
                              const platform::Failure& failure, const std::optional<Header>& header);

// A later faulty line: shown up to a limit, counted beyond it.
void ReportFurtherFault(StructFaults* faults, std::string_view line, std::uint64_t number,
                        const platform::Failure& failure);

// The search ended at the end of the struct, or at the end of the file
// (structClosed false): says so when the struct was not closed, and how
// many faulty lines were not shown.
void EndStructFaults(StructFaults* faults, bool structClosed);

// The line reader failed during the search (a line too long, numbered
// number, or a failed read): says that the later lines are not checked,
// and how many faulty lines, at least, were not shown.
void StopStructFaults(StructFaults* faults, std::uint64_t number, const platform::Failure& failure);

}  // namespace diagnostics
