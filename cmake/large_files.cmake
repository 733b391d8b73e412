# File offsets of 64 bits on every system: on a 32-bit one, without
# _FILE_OFFSET_BITS=64, a file past 2 GiB cannot be opened, and a read at an
# offset past it fails. Where the C library has no 64-bit off_t even so,
# configuring stops here rather than build a tool that fails on large files.

target_compile_definitions(uifields_build_flags INTERFACE _FILE_OFFSET_BITS=64)

include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_DEFINITIONS -D_FILE_OFFSET_BITS=64)
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles([=[
#include <sys/types.h>
static_assert(sizeof(off_t) >= 8, "off_t is narrower than 64 bits");
int main() { return 0; }
]=] UIFIELDS_OFF_T_HAS_64_BITS)
unset(CMAKE_REQUIRED_DEFINITIONS)
unset(CMAKE_REQUIRED_QUIET)
if(NOT UIFIELDS_OFF_T_HAS_64_BITS)
    message(FATAL_ERROR "uifields: off_t is narrower than 64 bits here, even with _FILE_OFFSET_BITS=64, "
        "so files past 2 GiB could not be read; a C library with 64-bit file offsets is needed")
endif()
