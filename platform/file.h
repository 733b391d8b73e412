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

// Whether the open file is a regular file, which reads to an end that comes
// at once, unlike a pipe, a FIFO or a device, which may not end at all.
bool IsRegularFile(const File& file);

void Close(File* file);

}  // namespace platform
