/* The floor of the search: reads a file from start to end through a 64 KiB
 * buffer, as large as uifields' line buffer, and does nothing else. No
 * program that looks at every byte of the file can do with less.
 *
 * Usage: floor_read FILE */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
    static char buffer[64 * 1024];
    if (argc != 2) {
        fprintf(stderr, "usage: floor_read FILE\n");
        return 64;
    }
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0) {
        perror("floor_read: open");
        return 66;
    }
    ssize_t count;
    while ((count = read(fd, buffer, sizeof buffer)) > 0) {
    }
    if (count < 0) {
        perror("floor_read: read");
        return 74;
    }
    close(fd);
    return 0;
}
