/* The floor of the big struct: makes the write(2) calls that uifields makes
 * for it, with the same bytes, and nothing else.
 *
 * FILE holds what uifields writes after its prompt: the ui lines, then the
 * list line. It is read through a 64 KiB buffer, and each line goes out by
 * one write(2), as each ui line does from uifields; a line longer than the
 * buffer (the list of a big struct) goes out in pieces of the buffer's size,
 * as uifields writes its list in pieces of about 64 KiB. Reading FILE stands
 * in for reading the Go source: it is smaller than the source (no field
 * names twice, no tags), and reading is a small part of either run.
 *
 * Usage: floor_write FILE */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static void WriteAll(const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = write(STDOUT_FILENO, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            perror("floor_write: write");
            _exit(74);
        }
        data += written;
        size -= (size_t)written;
    }
}

int main(int argc, char** argv) {
    static char buffer[64 * 1024];
    if (argc != 2) {
        fprintf(stderr, "usage: floor_write FILE\n");
        return 64;
    }
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0) {
        perror("floor_write: open");
        return 66;
    }
    size_t start = 0, end = 0;
    while (1) {
        const char* feed;
        while ((feed = memchr(buffer + start, '\n', end - start)) != NULL) {
            size_t next = (size_t)(feed - buffer) + 1;
            WriteAll(buffer + start, next - start);
            start = next;
        }
        if (start == 0 && end == sizeof buffer) {
            WriteAll(buffer, end);
            end = 0;
        } else {
            memmove(buffer, buffer + start, end - start);
            end -= start;
            start = 0;
        }
        ssize_t count = read(fd, buffer + end, sizeof buffer - end);
        if (count < 0) {
            if (errno == EINTR) continue;
            perror("floor_write: read");
            return 74;
        }
        if (count == 0) break;
        end += (size_t)count;
    }
    WriteAll(buffer, end);
    close(fd);
    return 0;
}
