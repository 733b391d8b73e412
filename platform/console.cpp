#include "platform/console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fatal.h"

namespace platform {

namespace {

// A descriptor left in non-blocking mode by whoever started us: wait until it
// is ready instead of treating EAGAIN as a failure.
void WaitUntilReady(int fd, short events) {
    pollfd request{fd, events, 0};
    while (poll(&request, 1, -1) < 0 && errno == EINTR) {
    }
}

}  // namespace

int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                WaitUntilReady(fd, POLLOUT);
                continue;
            }
            return errno;
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

void WriteStandardOutput(std::string_view data) {
    if (int error = WriteAll(StandardOutput, data); error != 0) {
        FatalSystemError("write", "/dev/stdout", error);
    }
}

long ReadSome(int fd, char* buffer, unsigned long size) {
    while (true) {
        ssize_t count = read(fd, buffer, size);
        if (count >= 0) return count;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            WaitUntilReady(fd, POLLIN);
            continue;
        }
        return -errno;
    }
}

}  // namespace platform
