#include <unistd.h>

#include <csignal>
#include <new>
#include <stdexcept>

#include "cmd/input.h"
#include "diagnostics/report.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/line_reader.h"
#include "types/field_list.h"
#include "utils/get_struct_fields.h"

namespace {

// The run from the prompt to the list. Returns false once a failure has
// ended it, its panic line written: here for the prompt, the open and the
// list, in the scan for what it meets.
bool Run(platform::File* file) {
    // Text from the file is escaped on a terminal; a pipe or a file gets it as it is.
    types::FieldList structFields;
    structFields.ForTerminal = isatty(platform::StandardOutput) == 1;
    cmd::Answer answer;
    platform::Failure failure;
    if (!cmd::Input(&answer, &failure) || !platform::OpenForReading(answer.Path, file, &failure)) {
        cmd::WritePromptFailure(answer, failure);
        return false;
    }
    if (!utils::GetStructFields(*file, answer.StructName, &structFields)) return false;
    types::CloseFieldList(&structFields);
    for (std::size_t i = 0; i < structFields.Blocks.size(); ++i) {
        if (!platform::WriteAll(platform::StandardOutput, types::BlockText(structFields, i), &failure)) {
            diagnostics::WritePanic(failure, answer.Path);
            return false;
        }
    }
    return true;
}

void ReportOutOfMemory() {
    platform::Failure failure;
    platform::Fail(&failure, platform::Fault::OutOfMemory);
    diagnostics::WritePanic(failure, {});
}

}  // namespace

int main() {
    // Under a file-size limit (ulimit -f) a write past it would end the
    // process by SIGXFSZ, with no word of why; ignored, the write fails with
    // EFBIG and ends the run like any failed write.
    signal(SIGXFSZ, SIG_IGN);
    platform::File file;
    bool completed = false;
    try {
        completed = Run(&file);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    } catch (const std::length_error&) {
        // A text longer than the library can hold is memory that cannot be had.
        ReportOutOfMemory();
    }
    platform::Close(&file);
    return completed ? 0 : platform::PanicExitStatus;
}
