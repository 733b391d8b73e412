#include "utils/get_struct_fields.h"

#include <array>
#include <new>
#include <optional>
#include <string>

#include "diagnostics/struct_faults.h"
#include "platform/byte_search.h"
#include "platform/fatal.h"
#include "platform/line_reader.h"
#include "platform/unicode.h"
#include "utils/contains_many.h"
#include "utils/read_field_tag.h"
#include "utils/split_struct_field.h"

namespace utils {

bool GetStructFields(const platform::File& file, std::string_view structName, const platform::Console& console,
                     types::FieldList* structFields) {
    const std::array<std::string_view, 3> headerWords{structName, "type", "struct"};
    // Lines without the struct name cannot be the header line, so the
    // search skips straight to the next line that holds it.
    std::string_view needle = structName.empty() ? std::string_view("struct") : structName;

    platform::LineReader reader = platform::MakeLineReader(file);
    bool structFound = false;
    long long bracketsCount = 0;
    // From the first fault in the file's text on, the scan goes on to the
    // struct's end to report the further faults, and makes nothing more.
    std::optional<diagnostics::StructFaults> faults;
    std::string scratch;
    std::string_view line;
    platform::Failure failure;
    try {
        while (true) {
            platform::Next next;
            if (!structFound) {
                next = platform::NextLineContaining(&reader, needle, &line, &failure);
                if (next == platform::Next::Got && !ContainsMany(line, headerWords)) continue;
                structFound = next == platform::Next::Got;
            } else {
                // The line is fetched before the count is checked: the one
                // after the closing brace is read, and held to the line
                // limit, though it is never examined.
                next = platform::NextLine(&reader, &line, &failure);
                if (next == platform::Next::Got && bracketsCount <= 0) break;
            }
            if (next == platform::Next::End) break;
            if (next == platform::Next::Failed) {
                if (faults) {
                    diagnostics::StopStructFaults(&*faults, &reader, failure);
                } else if (failure.Kind == platform::Fault::LineTooLong) {
                    diagnostics::ReportFirstFault(file.Name, &reader, failure.At, failure);
                } else {
                    platform::ReportPanic(failure, file.Name);
                }
                return false;
            }

            long long balance = platform::ByteBalance(line, '{', '}');
            std::string_view field = platform::TrimSpace(line);
            if (!faults) {
                if (!SplitStructField(field, console, structFields, &failure)) {
                    if (!platform::IsFaultInText(failure.Kind)) {
                        platform::ReportPanic(failure, file.Name);
                        return false;
                    }
                    faults = diagnostics::ReportFirstFault(file.Name, &reader, line, failure);
                }
            } else if (FieldTag tag; !ReadFieldTag(field, &scratch, &tag, &failure)) {
                diagnostics::ReportFurtherFault(&*faults, &reader, line, failure);
            }
            bracketsCount += balance;
        }
    } catch (const std::bad_alloc&) {
        // With a fault reported, the run already ends with it: without
        // memory for the search, the later faults just go unreported.
        if (!faults) throw;
        return false;
    }
    if (!faults) return true;
    diagnostics::EndStructFaults(&*faults, bracketsCount <= 0);
    return false;
}

}  // namespace utils
