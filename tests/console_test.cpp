#include "platform/console.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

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

// A non-blocking pipe of one page takes a part of the pieces at each
// writev, ending anywhere in a piece: what goes out must be each byte
// once, in order, whatever the piece a write ends in.
TEST(WriteAllPieces, ResumesAfterAPartialWriteWhereItEnded) {
    // Bytes that differ along each piece, so that a piece sent again from
    // its front, or from anywhere but where it stopped, shows.
    auto counting = [](std::size_t size, int from) {
        std::string text(size, '\0');
        for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>((from + i) % 251);
        return text;
    };
    const std::vector<std::string> texts = {"a", counting(3000, 1), "", counting(70000, 2), "d", counting(5000, 3)};
    std::vector<std::string_view> pieces(texts.begin(), texts.end());
    std::string expected;
    for (const std::string& text : texts) expected += text;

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
    EXPECT_TRUE(platform::WriteAllPieces(through[1], pieces, &failure));
    close(through[1]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(collected);
    std::string received = test_support::ReadWholeFile(dir.Path + "/collected");
    EXPECT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected) << "the bytes differ from the pieces";
}

}  // namespace
