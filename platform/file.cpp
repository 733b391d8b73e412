#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool OpenForReading(const std::string& path, File* file, Failure* failure) {
    // The system takes a path up to its first NUL; a path that holds one
    // cannot name a file, and the shorter path before it must not be opened.
    if (path.find('\0') != std::string::npos) return Fail(failure, Fault::Open, EINVAL);
    int descriptor;
    do {
        descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return Fail(failure, Fault::Open, errno);
    *file = File{descriptor, path};
    return true;
}

bool IsRegularFile(const File& file) {
    struct stat status;
    return fstat(file.Descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

void Close(File* file) {
    if (file->Descriptor >= 0) close(file->Descriptor);
    file->Descriptor = -1;
}

}  // namespace platform
