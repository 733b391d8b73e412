/*
 * Builds field lists with AppendField and checks the text they give and how it is cut into blocks.
 * The first test compares whole printed lines. The second reads the blocks directly, so it calls
 * CloseFieldList before it counts or joins them. Its expected line comes from ListLineOf, which is
 * handed plain name and type pairs rather than the list.
 */
#include "types/field_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/listed_fields.h"
#include "support/test_support.h"

namespace {

using test_support::Escaped;
using types::FieldList;

struct Listed {
    std::string Name;
    bool ForTerminal;
    std::vector<types::Field> Fields;
    std::string Line;
};

TEST(FieldList, PrintsEachFieldAsTheListLineShowsIt) {
    const std::vector<Listed> cases = {
        {"no field", false, {}, "[]\n"},
        {"one field", false, {{"Name", "string", {}}}, "[{Name string []}]\n"},
        {"fields between single spaces",
         false,
         {{"A", "int", {}}, {"B", "[]byte", {}}},
         "[{A int []} {B []byte []}]\n"},
        {"an empty type", false, {{"Age", "", {}}}, "[{Age  []}]\n"},
        {"metadata",
         false,
         {{"A", "int", {{"ui", {"text", "required"}}, {"db", {}}}}},
         "[{A int [{ui [text required]} {db []}]}]\n"},
        {"bytes as they are on a pipe",
         false,
         {{"N\x1b[31m", "int\xc2\x9b", {{"k\x07", {"v\xff"}}}}},
         "[{N\x1b[31m int\xc2\x9b [{k\x07 [v\xff]}]}]\n"},
        {"escaped on a terminal",
         true,
         {{"N\x1b[31m", "int\xc2\x9b", {{"k\x07", {"v\xff"}}}}, {"Plain", "T", {}}},
         "[{N\\x1b[31m int\\u009b [{k\\x07 [v\\xff]}]} {Plain T []}]\n"},
    };
    for (const Listed& c : cases) {
        FieldList list;
        // Set while the list is still empty, so that one mode holds for every append.
        list.ForTerminal = c.ForTerminal;
        for (const types::Field& field : c.Fields) types::AppendField(&list, field.Name, field.Type, field.Medatada);
        // Both sides go through Escaped because some cases hold control bytes and invalid UTF-8.
        EXPECT_EQ(Escaped(test_support::ListLine(std::move(list))), Escaped(c.Line)) << c.Name;
    }
}

// The whole line of the list, block after block; every block but the last
// must be full.
std::string JoinedBlocks(const FieldList& list, const std::string& name) {
    std::string line;
    for (std::size_t i = 0; i < list.Blocks.size(); ++i) {
        std::string_view block = types::BlockText(list, i);
        if (i + 1 < list.Blocks.size()) {
            EXPECT_EQ(block.size(), FieldList::BlockSize) << name << ", block " << i;
        }
        // Catches a block that was started but got no bytes, as could happen when the text ends
        // exactly at a boundary.
        EXPECT_FALSE(block.empty()) << name << ", block " << i;
        line += block;
    }
    return line;
}

TEST(FieldList, FillsEachBlockToItsLastByteAndGoesOnInTheNext) {
    // "[{" + name + " T []}" + "]\n" takes the name and 10 bytes more.
    constexpr std::size_t Framing = 10;
    struct Sized {
        std::string Name;
        // One entry per field, in the order of appending.
        std::vector<std::size_t> NameSizes;
    };
    const std::vector<Sized> cases = {
        {"one byte short of a block", {FieldList::BlockSize - Framing - 1}},
        {"a block exactly", {FieldList::BlockSize - Framing}},
        {"one byte more than a block", {FieldList::BlockSize - Framing + 1}},
        {"a field across the boundary", {40000, 40000}},
        {"a field longer than a block", {100, 3 * FieldList::BlockSize}},
        {"many small fields", std::vector<std::size_t>(20000, 7)},
    };
    for (const Sized& c : cases) {
        FieldList list;
        std::vector<test_support::NameAndType> fields;
        for (std::size_t i = 0; i < c.NameSizes.size(); ++i) {
            // Neighbouring fields get different letters, so bytes that are lost, doubled or
            // swapped at a boundary change the text.
            fields.emplace_back(std::string(c.NameSizes[i], static_cast<char>('a' + i % 26)), "T");
            types::AppendField(&list, fields.back().first, fields.back().second);
        }
        types::CloseFieldList(&list);
        std::string expected = test_support::ListLineOf(fields);
        // Division rounded up: a line of BlockSize bytes needs 1 block, and one of BlockSize + 1
        // needs 2.
        EXPECT_EQ(list.Blocks.size(), (expected.size() + FieldList::BlockSize - 1) / FieldList::BlockSize) << c.Name;
        // A plain comparison keeps lines of many thousand bytes out of the failure message.
        EXPECT_TRUE(JoinedBlocks(list, c.Name) == expected) << c.Name;
    }
}

}  // namespace
