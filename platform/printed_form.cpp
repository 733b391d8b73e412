/*
 * Appends after what out already holds: a and b give [a b], an empty vector [].
 */
#include "platform/printed_form.h"

namespace platform {

void AppendTextList(std::string& out, const std::vector<std::string>& texts) {
    out.push_back('[');
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out.push_back(' ');
        out.append(texts[i]);
    }
    out.push_back(']');
}

}  // namespace platform
