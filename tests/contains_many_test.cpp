#include "utils/contains_many.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using namespace std::literals;

struct ContainsCase {
    std::string Text;
    std::vector<std::string_view> Substrs;
    bool Contains;
};

// Every one of the texts must occur, by bytes and in any order in the text,
// overlapping or not; none in the list is always true, and an empty one
// always occurs.
TEST(ContainsMany, HoldsWhenEveryTextOccursByItsBytes) {
    const std::vector<ContainsCase> cases = {
        {"type User struct {", {"User", "type", "struct"}, true},
        {"type Users struct {", {"User", "type", "struct"}, true},
        {"struct User type", {"User", "type", "struct"}, true},
        {"type user struct {", {"User", "type", "struct"}, false},
        {"type User {", {"User", "type", "struct"}, false},
        {"", {}, true},
        {"", {""}, true},
        {"abc", {"", "abc"}, true},
        {"aaa", {"aa", "aa"}, true},
        {"ab", {"abc"}, false},
        {"a\0b"s, {"\0"sv}, true},
        {"a\0b"s, {"a\0c"sv}, false},
    };
    for (const ContainsCase& c : cases) {
        EXPECT_EQ(utils::ContainsMany(c.Text, c.Substrs), c.Contains) << test_support::Escaped(c.Text);
    }
}

}  // namespace
