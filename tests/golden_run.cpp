/*
 * Runs the tool under test and gathers what it printed and how it ended, for comparison with a
 * Golden case. RunIn covers plain runs through RunProgram. StartWithStreams spawns the tool on
 * descriptors the caller chose, and the two pseudo-terminal functions build on it, one showing a
 * single stream and the other also typing input. Callers of StartWithStreams keep their own
 * descriptors and must collect the child themselves.
 */
#include "golden_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

namespace golden_run {

using test_support::Escaped;

void Check(const Golden& c, const test_support::RunResult& result) {
    EXPECT_EQ(Escaped(result.Stdout), Escaped(c.Stdout)) << c.Name;
    EXPECT_EQ(Escaped(test_support::FirstLine(result.Stderr)), Escaped(c.StderrFirstLine)) << c.Name;
    EXPECT_EQ(result.ExitStatus, c.ExitStatus) << c.Name;
    // The first line alone could be empty with more text after it, so a successful run must leave
    // standard error wholly empty.
    if (c.ExitStatus == 0) {
        EXPECT_EQ(result.Stderr, "") << c.Name;
    }
}

// Takes run by value: the input, directory and emulator are replaced in the copy, and the caller's
// other settings stay.
test_support::RunResult RunIn(const test_support::TempDir& dir, const Golden& c, test_support::Run run,
                              const std::string& program) {
    for (const auto& [name, contents] : c.Files) dir.Write(name, contents);
    run.Stdin = c.Stdin;
    run.WorkingDirectory = dir.Path;
    run.Emulator = Emulator;
    return test_support::RunProgram(program, run);
}

// Opens the FIFO for writing once the child reads from it, passes the descriptor to feed and
// closes it, which gives the reader its end of file.
void FeedFifo(const std::string& path, pid_t child, const std::function<void(int)>& feed) {
    // A reader that leaves early then makes a write fail with EPIPE instead of ending the tests.
    // This stays set for the process.
    signal(SIGPIPE, SIG_IGN);
    while (true) {
        // Without O_NONBLOCK the open would wait forever if the child ended before opening its
        // side; with it, having no reader yet is ENXIO.
        int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            // Clears O_NONBLOCK again, so that writes in feed wait for room in the pipe.
            fcntl(fd, F_SETFL, 0);
            feed(fd);
            close(fd);
            return;
        }
        ASSERT_EQ(errno, ENXIO) << "opening the FIFO";
        siginfo_t info{};
        // WNOWAIT leaves an ended child to be collected, so the caller can still get its exit
        // status. With WNOHANG, si_pid stays 0 while it runs.
        ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT), 0);
        ASSERT_EQ(info.si_pid, 0) << "the tool ended without opening the FIFO";
        usleep(1000);
    }
}

// Gives the child's process id, or -1 when it could not be spawned.
pid_t StartWithStreams(const std::string& directory, int in, int out, int err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    test_support::Run run;
    run.Emulator = Emulator;
    std::vector<std::string> words = test_support::CommandWords(Binary, run);
    std::vector<char*> argv;
    // The pointers lead into words, which must stay unchanged until the spawn.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // The child takes its directory from the tests, which change back after.
    std::filesystem::path here = std::filesystem::current_path();
    // This changes the directory of the whole process, so nothing else may rely on it until it is
    // restored below.
    std::filesystem::current_path(directory);
    // The child gets the signals' defaults, whatever the tests ignore.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored signals stay ignored across an exec, and FeedFifo ignores SIGPIPE.
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without this flag the set above has no effect.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    int error = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    std::filesystem::current_path(here);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? child : -1;
}

std::string ShownOnATerminal(const test_support::TempDir& dir, const std::string& stdinText, Stream stream) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no pseudo-terminal";
    int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios mode{};
    tcgetattr(terminal, &mode);
    // Raw mode keeps the terminal from changing the output, such as turning a line feed into a
    // carriage return and line feed.
    cfmakeraw(&mode);
    tcsetattr(terminal, TCSANOW, &mode);
    int in = open(dir.Write("stdin", stdinText).c_str(), O_RDONLY);
    int other = open("/dev/null", O_WRONLY);
    pid_t child = stream == Stream::Output ? StartWithStreams(dir.Path, in, terminal, other)
                                           : StartWithStreams(dir.Path, in, other, terminal);
    // The test's own copy must go, or the terminal side would stay open after the tool ends and
    // the read loop would never finish.
    close(terminal);
    close(in);
    close(other);
    // The master reads what came until the terminal side is closed by the
    // tool's end, and then fails with EIO.
    std::string shown;
    char chunk[4096];
    for (ssize_t count; (count = read(master, chunk, sizeof chunk)) > 0;) {
        shown.append(chunk, static_cast<std::size_t>(count));
    }
    close(master);
    // Collected only after reading: a tool that filled the terminal's buffer could not end while
    // nobody read it.
    ExitStatusOf(child);
    return shown;
}

namespace {

// Appends to *shown what fd gives within timeoutMs; false when nothing came.
bool ReadWhatComes(int fd, int timeoutMs, std::string* shown) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, timeoutMs) <= 0) return false;
    char chunk[4096];
    ssize_t count = read(fd, chunk, sizeof chunk);
    if (count <= 0) return false;
    shown->append(chunk, static_cast<std::size_t>(count));
    return true;
}

}  // namespace

// Types at.Typed to the tool and waits for its end within a deadline. The terminal side stays open
// here throughout, so reads use timeouts instead of waiting for EIO.
TerminalRun RunAtATerminal(const test_support::TempDir& dir, const AtATerminal& at) {
    TerminalRun run;
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        run.Shown = "no pseudo-terminal";
        return run;
    }
    int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    // Set before anything is typed, because the terminal treats input by its mode as it arrives.
    if (at.Raw) {
        termios mode{};
        tcgetattr(terminal, &mode);
        cfmakeraw(&mode);
        tcsetattr(terminal, TCSANOW, &mode);
    }
    // Duplicates, so that closing out and err below leaves terminal itself open.
    int out = at.OutputToo ? dup(terminal) : open((dir.Path + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = at.OutputToo ? dup(terminal) : open((dir.Path + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    auto type = [&] {
        return write(master, at.Typed.data(), at.Typed.size()) == static_cast<ssize_t>(at.Typed.size());
    };
    // With the output going to files no prompt can be seen, so the input is typed ahead and waits
    // in the terminal.
    bool typed = !at.OutputToo && type();
    pid_t child = StartWithStreams(dir.Path, terminal, out, err);
    close(out);
    close(err);
    // Ten seconds, a minute under a wrapper such as valgrind, which is slow to start.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(test_support::RunsWrapped() ? 60 : 10);
    auto inTime = [&] { return std::chrono::steady_clock::now() < deadline; };
    // Typing starts only after the prompt has appeared or the time is up.
    while (at.OutputToo && run.Shown.find(Prompt) == std::string::npos && inTime()) {
        ReadWhatComes(master, 20, &run.Shown);
    }
    if (at.OutputToo) typed = type();
    int status = 0;
    while (typed && child > 0 && !run.EndedInTime && inTime()) {
        // Reading goes on during the wait, so the tool does not block on a full terminal.
        ReadWhatComes(master, 20, &run.Shown);
        run.EndedInTime = waitpid(child, &status, WNOHANG) == child;
    }
    // Also reached when typing failed, as the loop above is then skipped. A killed tool gives the
    // exit status -1.
    if (child > 0 && !run.EndedInTime) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    // What the tool wrote last may still be on its way to the test's side.
    while (ReadWhatComes(master, 100, &run.Shown)) {
    }
    run.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Must come before terminal is closed, and after the tool's end, when it can take no more of
    // the input.
    run.Unread = test_support::Remaining(terminal);
    if (!at.OutputToo) {
        run.Stdout = test_support::ReadWholeFile(dir.Path + "/stdout");
        run.Stderr = test_support::ReadWholeFile(dir.Path + "/stderr");
    }
    close(terminal);
    close(master);
    return run;
}

// Waits for the child and collects it, so it can be called once per child. An end by a signal
// gives -1.
int ExitStatusOf(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string ReadToEnd(int fd) {
    std::string text;
    char chunk[4096];
    for (ssize_t count; (count = read(fd, chunk, sizeof chunk)) != 0;) {
        // An interrupted read is tried again; another error ends the loop and keeps the text so
        // far.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) break;
        text.append(chunk, static_cast<std::size_t>(count));
    }
    return text;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final line feed adds no empty line: \"a\\n\\nb\\n\" gives a, an empty line and b.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace golden_run
