#include "platform/file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

FileIdentity IdentityOf(const struct stat& status) {
    return {S_ISREG(status.st_mode), status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

}  // namespace

bool OpenForReading(const std::string& path, File* file, Failure* failure) {
    // The system takes a path up to its first NUL; a path that holds one
    // cannot name a file, and the shorter path before it must not be opened.
    if (path.find('\0') != std::string::npos) return Fail(failure, Fault::Open, EINVAL);
    int descriptor;
    do {
        descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return Fail(failure, Fault::Open, errno);
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        int error = errno;
        close(descriptor);
        return Fail(failure, Fault::Open, error);
    }
    *file = File{descriptor, path, IdentityOf(status)};
    return true;
}

bool IsUnchanged(int descriptor, const FileIdentity& identity, Failure* failure) {
    struct stat status;
    if (fstat(descriptor, &status) != 0) return Fail(failure, Fault::Read, errno);
    FileIdentity now = IdentityOf(status);
    bool same = now.Device == identity.Device && now.Inode == identity.Inode && now.Size == identity.Size &&
                SameTime(now.Modified, identity.Modified) && SameTime(now.Changed, identity.Changed);
    return same || Fail(failure, Fault::FileChanged);
}

void Close(File* file) {
    if (file->Descriptor >= 0) close(file->Descriptor);
    file->Descriptor = -1;
}

}  // namespace platform
