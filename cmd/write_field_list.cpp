#include "cmd/write_field_list.h"

#include <string>

#include "platform/console.h"

namespace cmd {

namespace {

// A long list goes out in pieces of about this size instead of being built
// whole, so that it costs no second copy of the fields in memory.
constexpr std::size_t WriteChunk = 64 * 1024;

// The printed form of a list of texts: "[" + the texts between single
// spaces + "]", each as its bytes.
void AppendTextList(std::string& out, const std::vector<std::string>& texts) {
    out.push_back('[');
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out.push_back(' ');
        out.append(texts[i]);
    }
    out.push_back(']');
}

void AppendMedatada(std::string& out, const types::Medatada& medatada) {
    out.append("{").append(medatada.Name).append(" ");
    AppendTextList(out, medatada.Values);
    out.append("}");
}

void AppendField(std::string& out, const types::Field& field) {
    out.append("{").append(field.Name).append(" ").append(field.Type).append(" [");
    for (std::size_t i = 0; i < field.Medatada.size(); ++i) {
        if (i > 0) out.push_back(' ');
        AppendMedatada(out, field.Medatada[i]);
    }
    out.append("]}");
}

}  // namespace

void WriteFieldList(const std::vector<types::Field>& fields) {
    std::string out = "[";
    out.reserve(WriteChunk + 1024);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out.push_back(' ');
        AppendField(out, fields[i]);
        if (out.size() >= WriteChunk) {
            platform::WriteStandardOutput(out);
            out.clear();
        }
    }
    out.append("]\n");
    platform::WriteStandardOutput(out);
}

}  // namespace cmd
