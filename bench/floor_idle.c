/* The floor of start-up: a statically linked program that does nothing, so
 * that only the kernel's exec and exit and the C library's start remain. */
int main(void) {
    return 0;
}
