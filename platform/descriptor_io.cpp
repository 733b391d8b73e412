/*
 * Moves bytes through a descriptor by repeating the system call until it succeeds or fails for
 * good, with poll to wait on one that is not ready; the result is 0 or the errno.
 */
#include "platform/descriptor_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// Blocks until fd is ready for events; EAGAIN from a non-blocking
// descriptor means "not yet", not a failure.
void WaitUntilReady(int fd, short events) {
    pollfd request{fd, events, 0};
    // What poll reports is not looked at: after a hang-up or an error the caller's next read or
    // write meets it.
    while (poll(&request, 1, -1) < 0 && errno == EINTR) {
    }
}

bool IsWouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = write(fd, data.data(), data.size());
        if (written >= 0) {
            // After a short write, say 3 of 10 bytes, the loop goes on with the other 7.
            data.remove_prefix(static_cast<std::size_t>(written));
        } else if (IsWouldBlock(errno)) {
            WaitUntilReady(fd, POLLOUT);
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

int ReadSome(int fd, char* buffer, std::size_t size, std::size_t& count) {
    while (true) {
        ssize_t got = read(fd, buffer, size);
        if (got >= 0) {
            // Set only on success, and 0 at the end of the input.
            count = static_cast<std::size_t>(got);
            return 0;
        }
        if (IsWouldBlock(errno)) {
            WaitUntilReady(fd, POLLIN);
        } else if (errno != EINTR) {
            return errno;
        }
    }
}

}  // namespace platform
