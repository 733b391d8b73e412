#include "platform/console.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

// A child process that reads the pipe to its end slowly, so that the
// writer meets a full pipe again and again, and keeps what it read in the
// file collected.
pid_t ReadSlowlyInAChild(const int (&pipe)[2], int collected) {
    pid_t child = fork();
    if (child == 0) {
        close(pipe[1]);
        int fd = pipe[0];
        char buffer[1000];
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0) {
            if (write(collected, buffer, static_cast<std::size_t>(got)) != got) _exit(1);
            usleep(100);
        }
        _exit(0);
    }
    return child;
}

// A non-blocking pipe of one page takes a part of the text at each write:
// what goes out must be each byte once, in order, wherever a write ends.
TEST(WriteAll, ResumesAfterAPartialWriteWhereItEnded) {
    // Bytes that differ along the text, so that a part sent again, or from
    // anywhere but where the write before stopped, shows.
    std::string expected(80000, '\0');
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<char>(i % 251);

    int through[2];
    ASSERT_EQ(pipe(through), 0);
    fcntl(through[1], F_SETPIPE_SZ, 4096);
    fcntl(through[1], F_SETFL, fcntl(through[1], F_GETFL) | O_NONBLOCK);
    test_support::TempDir dir;
    int collected = open((dir.Path + "/collected").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(collected, 0);
    pid_t child = ReadSlowlyInAChild(through, collected);
    ASSERT_GT(child, 0);
    close(through[0]);

    platform::Failure failure;
    EXPECT_TRUE(platform::WriteAll(through[1], expected, &failure));
    close(through[1]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(collected);
    std::string received = test_support::ReadWholeFile(dir.Path + "/collected");
    EXPECT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected) << "the bytes differ from the text";
}

}  // namespace
