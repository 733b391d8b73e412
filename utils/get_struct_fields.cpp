#include "utils/get_struct_fields.h"

#include <array>
#include <optional>

#include "platform/byte_search.h"
#include "platform/line_reader.h"
#include "platform/unicode.h"
#include "utils/contains_many.h"
#include "utils/split_struct_field.h"

namespace utils {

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
            if (!platform::NextLine(reader, line)) break;
            if (bracketsCount <= 0) break;
        }

        auto opening = static_cast<long long>(platform::CountByte(line, '{'));
        auto closing = static_cast<long long>(platform::CountByte(line, '}'));
        std::optional<types::Field> field = SplitStructField(platform::TrimSpace(line));
        bracketsCount += opening - closing;
        if (field) structFields.push_back(std::move(*field));
    }
    platform::FailIfBroken(reader);
    return structFields;
}

}  // namespace utils
