/* Runs one command with its standard input and output taken from files and
 * prints "SECONDS PEAK_RSS_KIB EXIT_STATUS" on standard output.
 *
 * bench/run builds this small static launcher because a child's peak RSS
 * counts the memory of the process it was forked from: from a Python
 * parent it would show tens of megabytes that the command never used.
 *
 * Usage: spawn STDIN STDOUT COMMAND [ARG...] */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: spawn STDIN STDOUT COMMAND [ARG...]\n");
        return 64;
    }
    int in = open(argv[1], O_RDONLY | O_CLOEXEC);
    int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0) {
        perror("spawn: open");
        return 66;
    }
    double start = Now();
    pid_t child = fork();
    if (child < 0) {
        perror("spawn: fork");
        return 71;
    }
    if (child == 0) {
        dup2(in, 0);
        dup2(out, 1);
        execvp(argv[3], argv + 3);
        perror("spawn: exec");
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(child, &status, 0, &usage) < 0) {
        perror("spawn: wait4");
        return 71;
    }
    double seconds = Now() - start;
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    printf("%.9f %ld %d\n", seconds, usage.ru_maxrss, code);
    return 0;
}
