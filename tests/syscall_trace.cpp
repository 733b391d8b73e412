#include "syscall_trace.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "golden_run.h"
#include "support/test_support.h"

#if defined(__x86_64__)
#include <sys/ptrace.h>
#include <sys/user.h>
#endif

namespace syscall_trace {

#if defined(__x86_64__)

bool CanTrace() {
    return golden_run::Emulator.empty() && !test_support::RunsWrapped();
}

namespace {

[[noreturn]] void BecomeTracedTool(const std::string& directory, int in, int out, int err) {
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(directory.c_str()) != 0) _exit(127);
    // The tool's own descriptors start at 3, as in a run of its own.
    for (int fd = 3; fd < 256; ++fd) close(fd);
    // A tool built with the sanitizers: LeakSanitizer cannot run under ptrace.
    const char* options = getenv("ASAN_OPTIONS");
    std::string leaksOff = std::string(options == nullptr ? "" : options) + ":detect_leaks=0";
    setenv("ASAN_OPTIONS", leaksOff.c_str(), 1);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    raise(SIGSTOP);
    execl(golden_run::Binary.c_str(), golden_run::Binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// Waits for the child's next stop or end, polling so that a tool that
// never ends is given up on at the deadline; false then.
bool WaitUntil(pid_t child, int* status, std::chrono::steady_clock::time_point deadline) {
    while (true) {
        pid_t got = waitpid(child, status, WNOHANG);
        if (got == child) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        usleep(20);
    }
}

}  // namespace

int RunTraced(const std::string& directory, int in, int out, int err, const Hook& hook) {
    pid_t child = fork();
    if (child == 0) BecomeTracedTool(directory, in, out, err);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    waitpid(child, &status, 0);
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    bool inSyscall = false;
    int failWith = 0;
    int signal = 0;
    while (true) {
        ptrace(PTRACE_SYSCALL, child, nullptr, signal);
        if (!WaitUntil(child, &status, deadline)) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return -1;
        signal = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // The trap after exec is ours; any other signal goes on to the tool.
            if (WSTOPSIG(status) != SIGTRAP) signal = WSTOPSIG(status);
            continue;
        }
        user_regs_struct regs;
        ptrace(PTRACE_GETREGS, child, nullptr, &regs);
        if (!inSyscall) {
            Syscall call;
            call.Number = static_cast<long>(regs.orig_rax);
            unsigned long long arguments[6] = {regs.rdi, regs.rsi, regs.rdx, regs.r10, regs.r8, regs.r9};
            for (int i = 0; i < 6; ++i) call.Arguments[i] = arguments[i];
            failWith = hook(call);
            if (failWith != 0) {
                // Skipped, so that it does nothing; its result is set at the exit.
                regs.orig_rax = static_cast<unsigned long long>(-1);
                ptrace(PTRACE_SETREGS, child, nullptr, &regs);
            }
        } else if (failWith != 0) {
            regs.rax = static_cast<unsigned long long>(-failWith);
            ptrace(PTRACE_SETREGS, child, nullptr, &regs);
            failWith = 0;
        }
        inSyscall = !inSyscall;
    }
}

#else

bool CanTrace() {
    return false;
}

int RunTraced(const std::string&, int, int, int, const Hook&) {
    return -1;
}

#endif

}  // namespace syscall_trace
