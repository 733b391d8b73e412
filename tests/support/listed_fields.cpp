/*
 * Renders a field list as one line of text by two separate routes, the list's own closed blocks
 * and plain name and type pairs, so tests can compare them.
 */
#include "support/listed_fields.h"

namespace test_support {

std::string ListLine(types::FieldList list) {
    types::CloseFieldList(&list);
    std::string line;
    for (std::size_t i = 0; i < list.Blocks.size(); ++i) line += types::BlockText(list, i);
    return line;
}

std::string ListLineOf(const std::vector<NameAndType>& fields) {
    std::string line = "[";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        line += (i > 0 ? " {" : "{") + fields[i].first + " " + fields[i].second + " []}";
    }
    return line + "]\n";
}

}  // namespace test_support
