#pragma once

#include <string>

#include "platform/failure.h"

namespace platform {

// A file open for reading, with the name it was opened by (for error texts).
struct File {
    int Descriptor = -1;
    std::string Name;
};

// Opens path, whole and unchanged, for reading only, into *file; false,
// with *failure set (Fault::Open), when it cannot be opened.
bool OpenForReading(const std::string& path, File* file, Failure* failure);

void Close(File& file);

}  // namespace platform
