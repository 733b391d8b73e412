#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace test_support {

// What a piece of code wrote to standard output, and the text of the
// failure that ended it, if one did.
struct Captured {
    std::string Output;
    std::optional<std::string> PanicText;
};

// Runs body with standard output sent to a temporary file.
Captured CaptureStandardOutput(const std::function<void()>& body);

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

// Where the program under test sends its standard output.
enum class OutputTo { File, DevFull, Closed, PipeWithNoReader };

struct Run {
    std::string Stdin;
    bool StdinClosed = false;
    OutputTo Stdout = OutputTo::File;
    bool IgnoreSigpipe = false;
    std::string WorkingDirectory = ".";
    int User = -1;  // a user id to run as, when started by root
};

struct RunResult {
    std::string Stdout;
    std::string Stderr;
    int ExitStatus = -1;  // -1 when ended by a signal
    int Signal = 0;
};

// Runs program with no arguments as run says and waits for it.
RunResult RunProgram(const std::string& program, const Run& run);

// The first line of text, without its line feed.
std::string FirstLine(const std::string& text);

}  // namespace test_support
