#include "golden_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

namespace golden_run {

using test_support::Escaped;

void Check(const Golden& c, const test_support::RunResult& result) {
    EXPECT_EQ(Escaped(result.Stdout), Escaped(c.Stdout)) << c.Name;
    EXPECT_EQ(Escaped(test_support::FirstLine(result.Stderr)), Escaped(c.StderrFirstLine)) << c.Name;
    EXPECT_EQ(result.ExitStatus, c.ExitStatus) << c.Name;
    if (c.ExitStatus == 0) {
        EXPECT_EQ(result.Stderr, "") << c.Name;
    }
}

test_support::RunResult RunIn(const test_support::TempDir& dir, const Golden& c, test_support::Run run,
                              const std::string& program) {
    for (const auto& [name, contents] : c.Files) dir.Write(name, contents);
    run.Stdin = c.Stdin;
    run.WorkingDirectory = dir.Path;
    run.Emulator = Emulator;
    return test_support::RunProgram(program, run);
}

void FeedFifo(const std::string& path, pid_t child, const std::function<void(int)>& feed) {
    signal(SIGPIPE, SIG_IGN);
    while (true) {
        int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            fcntl(fd, F_SETFL, 0);
            feed(fd);
            close(fd);
            return;
        }
        ASSERT_EQ(errno, ENXIO) << "opening the FIFO";
        siginfo_t info{};
        ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT), 0);
        ASSERT_EQ(info.si_pid, 0) << "the tool ended without opening the FIFO";
        usleep(1000);
    }
}

}  // namespace golden_run
