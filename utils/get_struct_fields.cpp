#include "utils/get_struct_fields.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>

#include "platform/byte_search.h"
#include "platform/fatal.h"
#include "platform/line_reader.h"
#include "platform/unicode.h"
#include "utils/contains_many.h"
#include "utils/split_struct_field.h"

namespace utils {

namespace {

// The list grows eightfold instead of twofold. Capacity not yet used is
// never touched, so it costs address space but no memory; what shrinks is
// what growing leaves behind, from as much again as the list to an eighth
// of it: fewer fields moved, and fewer fresh pages for the kernel to clear.
constexpr std::size_t GrowthFactor = 8;
constexpr std::size_t FirstCapacity = 64;

void Append(std::vector<types::Field>& fields, types::Field&& field) {
    if (fields.size() == fields.capacity()) {
        try {
            fields.reserve(std::max(FirstCapacity, fields.capacity() * GrowthFactor));
        } catch (const std::bad_alloc&) {
            // Short of address space: push_back grows the list by less.
        }
    }
    fields.push_back(std::move(field));
}

// Splits the line; a failure that the splitter marked in it learns here
// which line it is, while the line is still in the reader's buffer.
std::optional<types::Field> SplitLine(const platform::LineReader& reader, std::string_view line) {
    try {
        return SplitStructField(platform::TrimSpace(line));
    } catch (platform::Panic& panic) {
        if (panic.Where.Caret != nullptr) platform::Locate(panic.Where, platform::LineNumberOf(reader, line), line);
        throw;
    }
}

}  // namespace

std::vector<types::Field> GetStructFields(const platform::File& file, std::string_view structName) {
    const std::array<std::string_view, 3> headerWords{structName, "type", "struct"};
    // Lines without the struct name cannot be the header line, so the
    // search skips straight to the next line that holds it.
    std::string_view needle = structName.empty() ? std::string_view("struct") : structName;

    platform::LineReader reader = platform::MakeLineReader(file);
    std::vector<types::Field> structFields;
    bool structFound = false;
    long long bracketsCount = 0;
    std::string_view line;
    while (true) {
        if (!structFound) {
            if (!platform::NextLineContaining(reader, needle, line)) break;
            if (!ContainsMany(line, headerWords)) continue;
            structFound = true;
        } else {
            // The line is fetched before the count is checked: the one after
            // the closing brace is read, and held to the line limit, though
            // it is never examined.
            if (!platform::NextLine(reader, line)) break;
            if (bracketsCount <= 0) break;
        }

        auto opening = static_cast<long long>(platform::CountByte(line, '{'));
        auto closing = static_cast<long long>(platform::CountByte(line, '}'));
        std::optional<types::Field> field = SplitLine(reader, line);
        bracketsCount += opening - closing;
        if (field) Append(structFields, std::move(*field));
    }
    platform::FailIfBroken(reader);
    return structFields;
}

}  // namespace utils
