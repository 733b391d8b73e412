#pragma once

#include <string>
#include <vector>

namespace types {

struct Medatada {
    std::string Name;
    std::vector<std::string> Values;
};

// One field of a struct: its name, its type, and metadata (always empty).
struct Field {
    std::string Name;
    std::string Type;
    std::vector<types::Medatada> Medatada;
};

}  // namespace types
