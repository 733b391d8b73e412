#include "cmd/write_field_list.h"

#include <string>

namespace cmd {

namespace {

// A long list goes out in pieces of about this size instead of being built
// whole, so that it costs no second copy of the fields in memory.
constexpr std::size_t WriteChunk = 64 * 1024;

// The printed form of a list of texts: "[" + the texts between single
// spaces + "]".
void AppendTextList(std::string* out, const std::vector<std::string>& texts, const platform::Console& console) {
    out->push_back('[');
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out->push_back(' ');
        platform::AppendForOutput(console, out, texts[i]);
    }
    out->push_back(']');
}

void AppendMedatada(std::string* out, const types::Medatada& medatada, const platform::Console& console) {
    out->push_back('{');
    platform::AppendForOutput(console, out, medatada.Name);
    out->push_back(' ');
    AppendTextList(out, medatada.Values, console);
    out->push_back('}');
}

void AppendField(std::string* out, const types::Field& field, const platform::Console& console) {
    out->push_back('{');
    platform::AppendForOutput(console, out, field.Name);
    out->push_back(' ');
    platform::AppendForOutput(console, out, field.Type);
    out->append(" [");
    for (std::size_t i = 0; i < field.Medatada.size(); ++i) {
        if (i > 0) out->push_back(' ');
        AppendMedatada(out, field.Medatada[i], console);
    }
    out->append("]}");
}

}  // namespace

bool WriteFieldList(const std::vector<types::Field>& fields, const platform::Console& console,
                    platform::Failure* failure) {
    std::string out = "[";
    out.reserve(WriteChunk + 1024);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out.push_back(' ');
        AppendField(&out, fields[i], console);
        if (out.size() >= WriteChunk) {
            if (!platform::WriteStandardOutput(out, failure)) return false;
            out.clear();
        }
    }
    out.append("]\n");
    return platform::WriteStandardOutput(out, failure);
}

}  // namespace cmd
