#include "platform/console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {

namespace {

// Whether a call on fd that failed with error is tried again: after an
// interruption, or after EAGAIN from a non-blocking descriptor, which means
// "not yet" rather than a failure, once it is ready for events.
bool ShouldRetry(int fd, short events, int error) {
    if (error != EAGAIN && error != EWOULDBLOCK) return error == EINTR;
    pollfd request{fd, events, 0};
    while (poll(&request, 1, -1) < 0 && errno == EINTR) {
    }
    return true;
}

}  // namespace

bool WriteAll(int fd, std::string_view data, Failure* failure) {
    while (!data.empty()) {
        ssize_t written = write(fd, data.data(), data.size());
        if (written >= 0) {
            data.remove_prefix(static_cast<std::size_t>(written));
        } else if (int error = errno; !ShouldRetry(fd, POLLOUT, error)) {
            return Fail(failure, Fault::Write, error);
        }
    }
    return true;
}

bool ReadSome(int fd, char* buffer, std::size_t size, std::size_t* count, Failure* failure) {
    ssize_t got;
    while ((got = read(fd, buffer, size)) < 0) {
        if (int error = errno; !ShouldRetry(fd, POLLIN, error)) return Fail(failure, Fault::Read, error);
    }
    *count = static_cast<std::size_t>(got);
    return true;
}

void LetWritesToAPipeWithNoReaderFail() {
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace platform
