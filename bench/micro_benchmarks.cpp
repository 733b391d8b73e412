// Micro-benchmarks of the hot paths: the search for the header line over a
// buffer of lines, the tag reader and the field line splitter. Run with
// --benchmark_filter=REGEX to pick some; bench/run measures whole runs.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_reader.h"
#include "platform/struct_tag.h"
#include "utils/get_struct_fields.h"
#include "utils/split_struct_field.h"

namespace {

// Go source of about `size` bytes, line after line, that never holds the
// struct name ShippingAddressForm but often its first and last letters.
std::string GoLines(std::size_t size) {
    const std::vector<std::string> lines = {
        "package shipping",
        "",
        "// Shipment is what leaves the warehouse; see also ShippingForm.",
        "type Shipment struct {",
        "\tID int64 `json:\"id\" db:\"id\"`",
        "\tAddress string `json:\"address\" ui:\"text,required\"`",
        "\tSubmittedAt time.Time `json:\"submitted_at\"`",
        "}",
        "func (s *Shipment) Submit(ctx context.Context, form ShippingForm) error {",
        "\tif err := s.store.Save(ctx, form); err != nil {",
        "\t\treturn fmt.Errorf(\"submit shipping form: %w\", err)",
        "\t}",
        "\treturn nil",
        "}",
    };
    std::string text;
    for (std::size_t i = 0; text.size() < size; ++i) text.append(lines[i % lines.size()]).push_back('\n');
    return text;
}

// A file in the temporary directory, removed with the object.
struct TempFile {
    std::string Path;
    explicit TempFile(const std::string& contents) {
        const char* dir = std::getenv("TMPDIR");
        Path = std::string(dir != nullptr ? dir : "/tmp") + "/uifields-bench-XXXXXX";
        int fd = mkstemp(Path.data());
        if (fd < 0 || write(fd, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size())) {
            std::perror("uifields_micro_benchmarks: temporary file");
            std::exit(1);
        }
        close(fd);
    }
    ~TempFile() { unlink(Path.c_str()); }
};

// The search through the line reader: a file of 16 MiB of lines, read from
// the page cache, with the header line at its very end.
void BM_NextLineContaining(benchmark::State& state) {
    const std::string contents = GoLines(16 << 20) + "type ShippingAddressForm struct {\n";
    TempFile file(contents);
    for (auto _ : state) {
        platform::File opened;
        platform::Failure failure;
        platform::OpenForReading(file.Path, &opened, &failure);
        platform::LineReader reader{.Descriptor = opened.Descriptor};
        std::string_view line;
        benchmark::DoNotOptimize(platform::NextLineContaining(&reader, "ShippingAddressForm", &line, &failure));
        platform::Close(&opened);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * contents.size()));
}
BENCHMARK(BM_NextLineContaining)->Unit(benchmark::kMillisecond);

constexpr std::string_view TypicalTag = R"(json:"street,omitempty" db:"street" ui:"text,required,max=80")";

// The tag reader as the splitter uses it: every entry taken in place and
// its value checked, the ui entry kept.
void BM_ReadTagInPlace(benchmark::State& state) {
    for (auto _ : state) {
        std::string_view tag = TypicalTag;
        platform::RawTagEntry entry;
        platform::Failure failure;
        std::string scratch;
        std::string_view ui;
        while (platform::NextRawTagEntry(&tag, &entry) == platform::Next::Got) {
            std::string_view value;
            platform::DecodeTagValue(entry, &scratch, &value, &failure);
            if (entry.Key == "ui") ui = value;
        }
        benchmark::DoNotOptimize(ui);
    }
}
BENCHMARK(BM_ReadTagInPlace);

// Standard output sent to /dev/null while a benchmark writes ui lines, so
// that the results the library prints still reach the terminal.
struct StandardOutputToNull {
    int saved = dup(STDOUT_FILENO);
    StandardOutputToNull() {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~StandardOutputToNull() {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
};

void SplitLines(benchmark::State& state, const std::vector<std::string>& lines) {
    StandardOutputToNull toNull;
    std::size_t bytes = 0;
    for (const std::string& line : lines) bytes += line.size();
    types::FieldList fields;
    for (auto _ : state) {
        // A fresh list now and then, so that the fields do not pile up.
        if (fields.Blocks.size() > 16) fields = {};
        for (const std::string& line : lines) {
            platform::Failure failure;
            benchmark::DoNotOptimize(utils::SplitStructField(line, &fields, &failure));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The field line splitter on lines as the scanner hands them over: tagged
// fields (each writes its ui line), untagged ones, and a closing brace.
void BM_SplitStructField(benchmark::State& state) {
    SplitLines(state, {
                          R"(Street string `json:"street" ui:"text,required,max=80"`)",
                          R"(Zip string `json:"zip" ui:"text,pattern=[0-9]{5}"`)",
                          "Note string // free text",
                          "CreatedAt time.Time",
                          "}",
                      });
}
BENCHMARK(BM_SplitStructField);

// A struct of 100,000 tagged fields, scanned whole from the page cache, as
// the big struct of bench/run at a tenth of its size.
void BM_GetStructFields(benchmark::State& state) {
    std::string contents = "package big\n\ntype BigForm struct {\n";
    for (int i = 0; i < 100000; ++i) {
        contents += "\tField" + std::to_string(i) + " string `json:\"f" + std::to_string(i) +
                    "\" ui:\"text,required,max=" + std::to_string(i % 1000) + "\"`\n";
    }
    contents += "}\n";
    TempFile file(contents);
    StandardOutputToNull toNull;
    for (auto _ : state) {
        platform::File opened;
        platform::Failure failure;
        platform::OpenForReading(file.Path, &opened, &failure);
        types::FieldList fields;
        benchmark::DoNotOptimize(utils::GetStructFields(opened, "BigForm", &fields));
        benchmark::DoNotOptimize(fields);
        platform::Close(&opened);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 100000));
}
BENCHMARK(BM_GetStructFields)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
