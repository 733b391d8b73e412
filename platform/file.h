#pragma once

#include <string>

namespace platform {

// A file open for reading, with the name it was opened by (for error texts).
struct File {
    int Descriptor = -1;
    std::string Name;
};

// Opens path, whole and unchanged, for reading only; a failure ends the run
// with "open PATH: DESCRIPTION".
File OpenForReading(const std::string& path);

void Close(File& file);

}  // namespace platform
