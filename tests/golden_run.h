#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace golden_run {

inline const std::string Prompt = "struct name, path to file (including struct): ";
inline const std::string Binary = UIFIELDS_BINARY;
// What the tool runs through in a cross build, such as "qemu-aarch64 -L
// /usr/aarch64-linux-gnu"; empty otherwise.
inline const std::string Emulator = UIFIELDS_EMULATOR;
inline const std::string Fixtures = UIFIELDS_FIXTURES;

// The example's models.go, and what a run asked for its User writes after
// the prompt.
inline const std::string Models = test_support::ReadWholeFile(Fixtures + "/models.go");
inline const std::string TypicalOutput = "[required]\n[min=0]\n[{Name string []} {Age int []} {Email string []}]\n";

// One run of the tool: the files in its working directory, its standard
// input, and exactly what it must write and how it must end.
struct Golden {
    std::string Name;
    std::map<std::string, std::string> Files;
    std::string Stdin;
    std::string Stdout;
    std::string StderrFirstLine;
    int ExitStatus;
};

// Expects the result to be what c says, and nothing on standard error after
// a normal end.
void Check(const Golden& c, const test_support::RunResult& result);

// Writes c's files into dir and runs the tool (program, when given) there
// with c's standard input.
test_support::RunResult RunIn(const test_support::TempDir& dir, const Golden& c, test_support::Run run = {},
                              const std::string& program = Binary);

// Opens the FIFO at path for writing once the child has opened it for
// reading, and hands it to feed. Gives up if the child ends first. SIGPIPE
// is ignored from then on, so that a tool that stops reading early makes a
// write fail instead of ending the tests.
void FeedFifo(const std::string& path, pid_t child, const std::function<void(int)>& feed);

// Starts the tool in directory (through the build's emulator) with the
// given descriptors as its standard input, output and error, without
// waiting for it; returns its process id, or -1.
pid_t StartWithStreams(const std::string& directory, int in, int out, int err);

enum class Stream { Output, Error };

// What the tool writes to one of its streams when that stream is a terminal
// (the slave side of a pseudo-terminal in raw mode, so that nothing is
// translated), given the files in dir and its standard input; the other
// stream goes to /dev/null.
std::string ShownOnATerminal(const test_support::TempDir& dir, const std::string& stdinText, Stream stream);

// A run of the tool whose standard input is the terminal side of a
// pseudo-terminal, as at an interactive shell, and its standard output and
// error too unless they go to files.
struct AtATerminal {
    std::string Typed;
    // Raw mode: no echo, no line editing, Enter sends a carriage return. Else
    // the usual line mode: what is typed is echoed, ^D hands over the line
    // or, on an empty one, ends the input, and a line feed shows as CR LF.
    bool Raw = false;
    bool OutputToo = true;
};

struct TerminalRun {
    std::string Shown;   // the echo of what was typed, and the tool's output when it goes there
    std::string Stdout;  // when it goes to files
    std::string Stderr;
    int ExitStatus = -1;       // -1 when a signal ended the tool
    bool EndedInTime = false;  // false when it still ran after some seconds, and was killed
    std::string Unread;        // what the tool left of what was typed
};

// Runs the tool in dir at a pseudo-terminal, typing once the prompt has come
// (at once when the output goes to files). The test's side of the terminal
// is never closed, so a tool that waits for more input waits until killed.
TerminalRun RunAtATerminal(const test_support::TempDir& dir, const AtATerminal& at);

// Waits for child; its exit status, or -1 when a signal ended it.
int ExitStatusOf(pid_t child);

// All that fd gives until its end.
std::string ReadToEnd(int fd);

// The lines of text, without their line feeds.
std::vector<std::string> LinesOf(const std::string& text);

}  // namespace golden_run
