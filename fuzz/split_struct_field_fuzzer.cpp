// Hands the input, trimmed, to the field line splitter as one line and checks the
// field it returns, the ui line it writes and the failure it ends with
// against a plain account of the splitter's rules.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnostics/faults.h"
#include "diagnostics/mend_tag.h"
#include "diagnostics/report.h"
#include "fuzz_support.h"
#include "platform/fatal.h"
#include "platform/unicode.h"
#include "support/listed_fields.h"
#include "support/parsed_tag.h"
#include "utils/split_struct_field.h"

namespace {

struct Split {
    fuzz::Outcome Outcome;
    std::string ListLine;  // of the list that holds what the line gave
    bool operator==(const Split&) const = default;
};

std::vector<std::string_view> PiecesBetweenSpaces(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ') {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

// Writes the ui line of the tag, or ends with the tag's failure; false when
// the split goes no further.
bool ReportUiOptions(std::string_view tag, fuzz::Outcome& outcome) {
    test_support::ParsedTag parsed = test_support::ParseStructTag(tag);
    if (!parsed.Error.empty()) {
        outcome.PanicText = std::string(parsed.Error);
        return false;
    }
    for (const test_support::TagEntry& entry : parsed.Entries) {
        if (entry.Key != "ui") continue;
        outcome.Output = "[";
        for (std::size_t k = 0; k < entry.Options.size(); ++k) {
            outcome.Output += (k > 0 ? " " : "") + entry.Options[k];
        }
        outcome.Output += "]\n";
        return true;
    }
    outcome.PanicText = "tag does not exist";
    return false;
}

Split ExpectedSplit(std::string_view line) {
    Split split;
    split.ListLine = test_support::ListLineOf({});
    if (line.find("type") != std::string_view::npos) return split;
    std::size_t startBacktip = line.find('`');
    if (startBacktip == std::string_view::npos) {
        startBacktip = line.size();
    } else if (std::size_t endBacktip = line.find('`', startBacktip + 1); endBacktip != std::string_view::npos) {
        std::string_view tag = line.substr(startBacktip + 1, endBacktip - startBacktip - 1);
        if (!ReportUiOptions(tag, split.Outcome)) return split;
    }
    std::vector<std::string_view> pieces = PiecesBetweenSpaces(platform::TrimSpace(line.substr(0, startBacktip)));
    std::vector<test_support::NameAndType> fields;
    if (pieces.size() >= 2) fields.emplace_back(platform::TrimSpace(pieces[0]), platform::TrimSpace(pieces[1]));
    split.ListLine = test_support::ListLineOf(fields);
    return split;
}

// Splits the line into *fields and, as the scan does, writes the panic line
// and the report of a failure marked in it, which Observe checks: whatever
// the line holds, the report must be safe to show.
void SplitAndLocate(std::string_view line, types::FieldList* fields) {
    platform::Failure failure;
    if (utils::SplitStructField(line, fields, &failure)) return;
    diagnostics::WritePanic(failure, "fuzz.go");
    if (diagnostics::IsFaultInText(failure.Kind)) {
        diagnostics::Diagnostic where;
        diagnostics::NotesGiven given;
        diagnostics::DescribeTagFailure(failure, &given, &where);
        diagnostics::MendTag(failure, &where.Help);
        diagnostics::Locate(&where, 1, line);
        diagnostics::WriteReport(diagnostics::LayOutDiagnostic("fuzz.go", where));
    }
}

Split ToolSplit(std::string_view line) {
    Split split;
    types::FieldList fields;
    split.Outcome = fuzz::Observe([&] { SplitAndLocate(line, &fields); });
    split.ListLine = test_support::ListLine(std::move(fields));
    // The plain account has no place to compare with.
    split.Outcome.LineNumber = split.Outcome.Column = 0;
    return split;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The splitter is handed lines that the scanner has trimmed.
    std::string_view line = platform::TrimSpace(std::string_view(reinterpret_cast<const char*>(data), size));
    if (ToolSplit(line) != ExpectedSplit(line)) fuzz::Finding("the split differs from the expected one", line);
    return 0;
}
