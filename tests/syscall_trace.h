#pragma once

#include <functional>
#include <string>

namespace syscall_trace {

// Whether this build can trace the tool's system calls: on x86-64, where
// the tool runs natively and under no wrapper.
bool CanTrace();

// A system call of the traced tool at its entry: its number and arguments.
struct Syscall {
    long Number = 0;
    unsigned long long Arguments[6] = {};
};

// What the hook tells the tracer to do with a system call at its entry: let
// it run (0), or fail it with that errno without running it.
using Hook = std::function<int(const Syscall&)>;

// Runs the built tool in directory, with in, out and err as its standard
// streams, under ptrace, and calls hook at the entry of each of its system
// calls, in order. Returns its exit status, or -1 when a signal ended it or
// it did not end within a minute.
int RunTraced(const std::string& directory, int in, int out, int err, const Hook& hook);

}  // namespace syscall_trace
