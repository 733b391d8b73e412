/*
 * Runs code and whole programs under controlled conditions and collects what they write. Code in
 * this process is captured by pointing descriptors 1 and 2 at temporary files for a while; a
 * program is forked, set up in the child from its Run settings, executed, fed, waited for, and its
 * output read back from files or a pipe. Those files live in a temporary directory that goes when
 * its object does, so results are copied out first. The rest are small helpers for pipes, files
 * and printable text.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace test_support {

namespace {

// Sends fd to a fresh temporary file until the object goes, then takes
// back its old target and keeps what was written.
struct Redirected {
    int Fd;
    int Saved;
    std::FILE* Sink;
    // Members are initialised in declaration order, so Saved holds the old target before dup2
    // replaces it.
    explicit Redirected(int fd) : Fd(fd), Saved(dup(fd)), Sink(std::tmpfile()) {
        if (Sink == nullptr) throw std::runtime_error("tmpfile failed");
        dup2(fileno(Sink), Fd);
    }
    ~Redirected() {
        dup2(Saved, Fd);
        close(Saved);
        std::fclose(Sink);
    }
    Redirected(const Redirected&) = delete;
    Redirected& operator=(const Redirected&) = delete;
    // Sink and Fd share one file offset after dup2, so the rewind also moves where Fd writes next:
    // call this once writing is over.
    std::string Contents() const {
        std::fseek(Sink, 0, SEEK_SET);
        std::string contents;
        char chunk[4096];
        std::size_t count;
        while ((count = std::fread(chunk, 1, sizeof chunk, Sink)) > 0) contents.append(chunk, count);
        return contents;
    }
};

}  // namespace

// The result is built before the two locals are destroyed, so the files are still open when read;
// the destructors restore both streams even if body throws. Bytes still held in a stdio buffer
// when body returns are not in the result.
Captured CaptureStandardStreams(const std::function<void()>& body) {
    Redirected output(1);
    Redirected errors(2);
    body();
    return {output.Contents(), errors.Contents()};
}

// The prefix must stand at the very start. "panic: x\nmore" gives "x"; without a line feed the
// whole rest is taken.
std::optional<std::string> PanicTextOf(std::string_view errors) {
    constexpr std::string_view Prefix = "panic: ";
    if (errors.substr(0, Prefix.size()) != Prefix) return std::nullopt;
    std::string_view line = errors.substr(Prefix.size());
    return std::string(line.substr(0, line.find('\n')));
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "uifields-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    Path = pattern;
}

TempDir::~TempDir() {
    // With an error code, remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
}

std::string TempDir::Write(std::string_view name, std::string_view contents) const {
    std::string path = Path + "/" + std::string(name);
    std::ofstream out(path, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
}

// A file that cannot be opened reads as empty text.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::string Escaped(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        // Unsigned, so that bytes from 0x80 up do not give a negative index into digits.
        auto b = static_cast<unsigned char>(c);
        // Backslashes are doubled so that an escape made here differs from the same characters in
        // the input: a line feed gives \x0a, a typed \x0a gives \\x0a.
        if (b == '\\') {
            out += "\\\\";
        } else if (b >= 0x20 && b < 0x7F) {
            out.push_back(c);
        } else {
            out += "\\x";
            out.push_back(digits[b >> 4]);
            out.push_back(digits[b & 15]);
        }
    }
    return out;
}

namespace {

// The words of text, split at white space.
std::vector<std::string> Words(const char* text) {
    std::vector<std::string> words;
    std::istringstream in(text == nullptr ? "" : text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::vector<std::string> WrapperWords() {
    return Words(getenv("UIFIELDS_TEST_WRAPPER"));
}

// Ends the child that could not become the program, with the reason on its
// standard error, where the test shows it.
[[noreturn]] void ChildFailed(const std::string& what, int error, int exitStatus) {
    std::string message = "cannot " + what + ": " + std::strerror(error) + "\n";
    if (write(2, message.data(), message.size()) < 0) {
        // Nothing is left to tell.
    }
    // _exit skips the exit handlers and stdio buffers that the fork copied from the test process.
    _exit(exitStatus);
}

[[noreturn]] void ExecChild(const std::string& program, const Run& run, int stdinFd, int stdoutFd, int stderrFd) {
    // Standard error comes first, so that the messages of later failures reach the file the test
    // reads.
    dup2(stderrFd, 2);
    if (chdir(run.WorkingDirectory.c_str()) != 0) ChildFailed("enter " + run.WorkingDirectory, errno, 127);
    if (run.StdinClosed) {
        close(0);
    } else {
        dup2(stdinFd, 0);
    }
    if (run.Stdout == OutputTo::Closed) {
        close(1);
    } else {
        dup2(stdoutFd, 1);
    }
    signal(SIGPIPE, run.IgnoreSigpipe ? SIG_IGN : SIG_DFL);
    // The tool must ignore SIGXFSZ itself, whatever it inherits.
    signal(SIGXFSZ, SIG_DFL);
    // A negative value leaves that limit as inherited. Soft and hard limits are set alike, so an
    // unprivileged program cannot raise them again.
    for (auto [resource, bytes] : {std::pair{RLIMIT_FSIZE, run.FileSizeLimit},
                                   {RLIMIT_AS, run.AddressSpaceLimit},
                                   {RLIMIT_STACK, run.StackLimit}}) {
        rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        if (bytes >= 0 && setrlimit(resource, &limit) != 0) _exit(125);
    }
    // The setting survives execve, which is when the new address layout is chosen.
    if (run.FixedAddresses && personality(ADDR_NO_RANDOMIZE) < 0) _exit(125);
    // The group changes first: once setuid has given up root, setgid would no longer be allowed.
    if (run.User >= 0 && (setgid(static_cast<gid_t>(run.User)) != 0 || setuid(static_cast<uid_t>(run.User)) != 0)) {
        ChildFailed("run as user " + std::to_string(run.User), errno, 126);
    }
    // Drops the originals of the duplicated descriptors and the inherited pipe ends. A child that
    // kept the write end of its own stdin pipe would never see end of input.
    for (int fd = 3; fd < 256; ++fd) close(fd);
    std::vector<std::string> words = CommandWords(program, run);
    std::vector<char*> argv;
    // The pointers lead into words, which must stay unchanged until the exec.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    if (run.Environment) {
        std::vector<std::string> variables = *run.Environment;
        std::vector<char*> environment;
        for (std::string& variable : variables) environment.push_back(variable.data());
        environment.push_back(nullptr);
        // execve does not search PATH, so with a given environment the first word must be a path;
        // execvp below does search.
        execve(argv[0], argv.data(), environment.data());
    } else {
        execvp(argv[0], argv.data());
    }
    // Reached only when the exec failed, since a successful one does not return.
    std::string command;
    for (const std::string& word : words) command += (command.empty() ? "" : " ") + word;
    ChildFailed("start " + command, errno, 127);
}

std::string ReadUntilEnd(int fd) {
    std::string contents;
    char chunk[4096];
    while (true) {
        ssize_t count = read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return contents;
        contents.append(chunk, static_cast<std::size_t>(count));
    }
}

}  // namespace

RunResult RunProgram(const std::string& program, const Run& run) {
    TempDir io;
    std::string stdinPath = io.Write("stdin", run.Stdin);
    std::string stdoutPath = io.Path + "/stdout";
    std::string stderrPath = io.Path + "/stderr";
    int stdinFd = open(stdinPath.c_str(), O_RDONLY);
    int stdinPipe[2] = {-1, -1};
    // The pipe takes the place of the file as stdin; its write end stays with the parent, which
    // feeds it after the fork.
    if (run.StdinPipePiece > 0) {
        if (pipe(stdinPipe) != 0) throw std::runtime_error("pipe failed");
        close(stdinFd);
        stdinFd = stdinPipe[0];
    }
    int stderrFd = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int stdoutFd = -1;
    int pipeEnds[2] = {-1, -1};
    switch (run.Stdout) {
        case OutputTo::File: stdoutFd = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600); break;
        case OutputTo::DevFull: stdoutFd = open("/dev/full", O_WRONLY); break;
        case OutputTo::Closed: break;
        case OutputTo::PipeWithNoReader:
            if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
            // With the read end gone before the fork, the child's first write raises SIGPIPE, or
            // fails with EPIPE if that signal is ignored.
            close(pipeEnds[0]);
            stdoutFd = pipeEnds[1];
            break;
        case OutputTo::PipeWithSlowReader:
            if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
            // The flag belongs to the open pipe end, so it holds in the child too: a write to a
            // full pipe fails with EAGAIN instead of waiting.
            fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK);
            stdoutFd = pipeEnds[1];
            break;
    }
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) ExecChild(program, run, stdinFd, stdoutFd, stderrFd);
    // The parent must drop its copies, or ReadUntilEnd would wait forever for the end of a pipe
    // that the parent itself holds open.
    for (int fd : {stdinFd, stdoutFd, stderrFd}) {
        if (fd >= 0) close(fd);
    }
    if (run.StdinPipePiece > 0) {
        // The tool may stop reading early; a write to a closed pipe then
        // fails instead of ending the tests.
        signal(SIGPIPE, SIG_IGN);
        WriteInPieces(stdinPipe[1], run.Stdin, run.StdinPipePiece);
        close(stdinPipe[1]);
    }
    // The child has not been waited for yet, so its pid still names it even if it has already
    // ended.
    if (run.WhileRunning) run.WhileRunning(child);
    RunResult result;
    if (run.Stdout == OutputTo::PipeWithSlowReader) {
        // Late, so that the pipe is full before the first read.
        usleep(100000);
        result.Stdout = ReadUntilEnd(pipeEnds[0]);
        close(pipeEnds[0]);
    }
    int status = 0;
    rusage usage{};
    // An interrupted wait is tried again. wait4 also gives the resource usage of this child alone.
    while (wait4(child, &status, 0, &usage) < 0) {
    }
    if (WIFEXITED(status)) result.ExitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.Signal = WTERMSIG(status);
    result.PeakRssKiB = usage.ru_maxrss;
    if (run.Stdout == OutputTo::File) result.Stdout = ReadWholeFile(stdoutPath);
    result.Stderr = ReadWholeFile(stderrPath);
    return result;
}

// The first word is what gets executed: wrapper "a b" and emulator "c" give a, b, c, program.
std::vector<std::string> CommandWords(const std::string& program, const Run& run) {
    std::vector<std::string> words = WrapperWords();
    for (std::string& word : Words(run.Emulator.c_str())) words.push_back(word);
    words.push_back(program);
    return words;
}

bool RunsWrapped() {
    return !WrapperWords().empty();
}

// Ten bytes in pieces of 4 go out as 4, 4 and 2. A short write goes on from where it stopped; a
// failed one ends the loop, so a result below data.size() means not all was taken.
std::size_t WriteInPieces(int fd, std::string_view data, std::size_t piece) {
    std::size_t written = 0;
    while (written < data.size()) {
        ssize_t count = write(fd, data.data() + written, std::min(piece, data.size() - written));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        written += static_cast<std::size_t>(count);
    }
    return written;
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// Nothing reads while this writes, so data must fit the pipe's capacity or the write blocks. The
// caller owns the returned read end, which reports end of input after the data.
int PipeHolding(std::string_view data) {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
    std::size_t written = WriteInPieces(ends[1], data, data.size());
    close(ends[1]);
    if (written != data.size()) throw std::runtime_error("the pipe does not hold the data");
    return ends[0];
}

std::string Remaining(int fd) {
    std::string remaining;
    pollfd ready{fd, POLLIN, 0};
    char chunk[256];
    // Stops at end of input, or after 100 ms without data, so a pipe whose writer is still open
    // does not hang the test.
    while (poll(&ready, 1, 100) > 0) {
        ssize_t count = read(fd, chunk, sizeof chunk);
        if (count <= 0) break;
        remaining.append(chunk, static_cast<std::size_t>(count));
    }
    return remaining;
}

}  // namespace test_support
