#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// What a piece of code wrote to standard output and standard error.
struct Captured {
    std::string Output;
    std::string Errors;
};

// Runs body with standard output and standard error sent to temporary files.
Captured CaptureStandardStreams(const std::function<void()>& body);

// The text of the panic line that begins errors, without "panic: ", or
// nothing when errors begins otherwise.
std::optional<std::string> PanicTextOf(std::string_view errors);

// A fresh directory under the system's temporary directory, removed with all
// it holds when the object goes.
struct TempDir {
    std::string Path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Writes contents to the file name in the directory; returns its path.
    std::string Write(std::string_view name, std::string_view contents) const;
};

std::string ReadWholeFile(const std::string& path);

// A text for test names and failure messages with its unprintable bytes
// escaped, so that a failing case names its input.
std::string Escaped(std::string_view bytes);

}  // namespace test_support

namespace test_support {

// Where the program under test sends its standard output. A slow reader is
// a pipe in non-blocking mode that is read only after the run has begun, so
// that the program meets a full pipe.
enum class OutputTo { File, DevFull, Closed, PipeWithNoReader, PipeWithSlowReader };

struct Run {
    std::string Stdin;
    bool StdinClosed = false;
    // When set, standard input is a pipe, fed Stdin in pieces of this size.
    std::size_t StdinPipePiece = 0;
    long FileSizeLimit = -1;      // bytes, as ulimit -f sets it
    long AddressSpaceLimit = -1;  // bytes, as ulimit -v sets it
    long StackLimit = -1;         // bytes, as prlimit --stack sets it
    // The program's stack at the same address in every run, as setarch -R
    // makes it, so that the room its arguments leave is always the same.
    bool FixedAddresses = false;
    // When set, the program's whole environment, NAME=VALUE each; else the
    // tests' own.
    std::optional<std::vector<std::string>> Environment;
    OutputTo Stdout = OutputTo::File;
    bool IgnoreSigpipe = false;
    std::string WorkingDirectory = ".";
    int User = -1;  // a user id to run as, when started by root
    // Words to start the program with, split at white space: the emulator
    // of a program built for another machine, or nothing.
    std::string Emulator;
    // Called once the program has started, with its process id, while it
    // runs; for feeding a FIFO it reads, for instance.
    std::function<void(pid_t)> WhileRunning;
};

struct RunResult {
    std::string Stdout;
    std::string Stderr;
    int ExitStatus = -1;  // -1 when ended by a signal
    int Signal = 0;
    long PeakRssKiB = 0;  // the program's largest resident set
};

// Runs program with no arguments as run says and waits for it. When the
// environment of the tests sets UIFIELDS_TEST_WRAPPER (such as "valgrind
// --error-exitcode=99"), the program runs under that command. A child that
// cannot become the program writes why on its standard error and exits with
// 126 (it cannot take the user) or 127 (it cannot start it).
RunResult RunProgram(const std::string& program, const Run& run);

// The command RunProgram runs: the wrapper's words, the emulator's, the
// program.
std::vector<std::string> CommandWords(const std::string& program, const Run& run);

// Whether RunProgram runs programs under a wrapper, whose own memory then
// stands in PeakRssKiB.
bool RunsWrapped();

// Writes data to fd in pieces of at most piece bytes, retrying on EINTR;
// returns how much the reader took before it went away.
std::size_t WriteInPieces(int fd, std::string_view data, std::size_t piece);

// The first line of text, without its line feed.
std::string FirstLine(const std::string& text);

// The read end of a pipe that holds data and whose write end is closed;
// throws when there is no pipe or data does not fit.
int PipeHolding(std::string_view data);

// What is left to read on fd: what comes within a tenth of a second. On a
// terminal in its usual line mode, that is the whole lines typed but not
// yet read.
std::string Remaining(int fd);

}  // namespace test_support
