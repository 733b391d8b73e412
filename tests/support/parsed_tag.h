#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// One entry of a struct tag: key:"name,option,option...".
struct TagEntry {
    std::string Key;
    std::string Name;
    std::vector<std::string> Options;
};

// The entries of a tag in tag order, or the tag reader's syntax error
// (Error is empty on success).
struct ParsedTag {
    std::vector<TagEntry> Entries;
    std::string_view Error;
};

// Reads the whole tag into entries with the tool's tag reader, so that tests
// and fuzz targets can look at all of what it reads, not only the ui entry.
ParsedTag ParseStructTag(std::string_view tag);

}  // namespace test_support
