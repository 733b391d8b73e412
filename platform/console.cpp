#include "platform/console.h"

#include <poll.h>
#include <sys/uio.h>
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

bool WriteAllPieces(int fd, std::span<const std::string_view> pieces, Failure* failure) {
    if (pieces.size() > MaxPieces) return Fail(failure, Fault::Write, EINVAL);
    iovec vector[MaxPieces];
    int count = 0;
    for (std::string_view piece : pieces) {
        if (!piece.empty()) vector[count++] = {const_cast<char*>(piece.data()), piece.size()};
    }
    iovec* next = vector;
    while (count > 0) {
        // One piece goes out by write(2), which costs less than writev(2).
        ssize_t written = count == 1 ? write(fd, next->iov_base, next->iov_len) : writev(fd, next, count);
        if (written < 0) {
            if (int error = errno; !ShouldRetry(fd, POLLOUT, error)) return Fail(failure, Fault::Write, error);
            continue;
        }
        // Drop what was taken: whole pieces, then the front of the next.
        auto taken = static_cast<std::size_t>(written);
        while (count > 0 && taken >= next->iov_len) {
            taken -= next->iov_len;
            ++next;
            --count;
        }
        if (count > 0) {
            next->iov_base = static_cast<char*>(next->iov_base) + taken;
            next->iov_len -= taken;
        }
    }
    return true;
}

bool ReadSome(int fd, char* buffer, std::size_t size, std::size_t* count, Failure* failure) {
    while (true) {
        ssize_t got = read(fd, buffer, size);
        if (got >= 0) {
            *count = static_cast<std::size_t>(got);
            return true;
        }
        if (int error = errno; !ShouldRetry(fd, POLLIN, error)) return Fail(failure, Fault::Read, error);
    }
}

void LetWritesToAPipeWithNoReaderFail() {
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace platform
