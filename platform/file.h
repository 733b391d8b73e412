#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/failure.h"

namespace platform {

// What the system tells of an open file at one moment, so that a later look
// can tell whether it is still the same file with the same contents: a
// regular file rewritten, even to the same size, has new times.
struct FileIdentity {
    bool Regular = false;  // only a regular file can be read again and compared
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};
    timespec Changed{};
};

// A file open for reading, with the name it was opened by (for error texts)
// and what the system told of it at the open.
struct File {
    int Descriptor = -1;
    std::string Name;
    FileIdentity Identity;
};

// Opens path, whole and unchanged, for reading only, into *file; false,
// with *failure set (Fault::Open), when it cannot be opened.
bool OpenForReading(const std::string& path, File* file, Failure* failure);

// Whether the open file is still what identity says; false, with *failure
// set, when it has changed (Fault::FileChanged) or cannot be looked at
// (Fault::Read with the errno).
bool IsUnchanged(int descriptor, const FileIdentity& identity, Failure* failure);

void Close(File* file);

}  // namespace platform
