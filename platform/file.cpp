#include "platform/file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fatal.h"

namespace platform {

File OpenForReading(const std::string& path) {
    // The system takes a path up to its first NUL; a path that holds one
    // cannot name a file, and the shorter path before it must not be opened.
    if (path.find('\0') != std::string::npos) FatalSystemError("open", path, EINVAL);
    int descriptor;
    do {
        descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) FatalSystemError("open", path, errno);
    return File{descriptor, path};
}

void Close(File& file) {
    if (file.Descriptor >= 0) close(file.Descriptor);
    file.Descriptor = -1;
}

}  // namespace platform
