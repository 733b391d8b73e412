# Links uifields as a static PIE where the toolchain can and sets
# uifields_static; elsewhere uifields stays a dynamic PIE, with one line
# that says so.
#
# A static PIE needs the static C and C++ libraries, which not every system
# installs. The test links a program that uses the C++ library as uifields
# does (strings, a vector, an exception), not an empty main.

include(CheckCXXSourceCompiles)
include(CheckCXXSourceRuns)

set(static_pie_test [[
    #include <stdexcept>
    #include <string>
    #include <vector>
    int main(int argc, char** argv) {
        std::vector<std::string> words(argv, argv + argc);
        try {
            throw std::runtime_error(words.at(0));
        } catch (const std::exception& failure) {
            return words[0] != failure.what();
        }
    }]])

set(CMAKE_REQUIRED_FLAGS -fPIE)
set(CMAKE_REQUIRED_QUIET ON)
set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
check_cxx_source_compiles("${static_pie_test}" UIFIELDS_LINKS_STATIC_PIE)

# A static PIE relocates itself before main, one address at a time; packed
# relative relocations (DT_RELR) make that table a few hundred bytes instead
# of tens of KiB, which takes about a twentieth off a typical run. Only a C
# library that applies them (glibc 2.36 and later) may be given them, which
# only running the test shows: a linker that packs them for a C library that
# does not apply them makes a program that crashes. A linker that cannot
# pack them for the target (binutils 2.40 for arm64) only warns, so the test
# makes its warnings errors (named first, so that they count for the
# options after it).
set(static_pie_options -static-pie)
if(UIFIELDS_LINKS_STATIC_PIE AND (NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR))
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie -Wl,--fatal-warnings -Wl,-z,pack-relative-relocs)
    check_cxx_source_runs("${static_pie_test}" UIFIELDS_RUNS_STATIC_PIE_PACKED)
    if(UIFIELDS_RUNS_STATIC_PIE_PACKED)
        set(static_pie_options -static-pie -Wl,-z,pack-relative-relocs)
    endif()
endif()

unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_QUIET)
unset(CMAKE_REQUIRED_LINK_OPTIONS)

if(UIFIELDS_LINKS_STATIC_PIE)
    set(uifields_static ON)
    # Without the property CMake adds neither -pie nor -no-pie, either of
    # which would undo -static-pie.
    set_property(TARGET uifields PROPERTY POSITION_INDEPENDENT_CODE)
    target_compile_options(uifields PRIVATE -fPIE)
    target_link_options(uifields PRIVATE ${static_pie_options})
else()
    # What the compiler cannot find of what a static PIE needs: its start
    # file (rcrt1.o, which some cross toolchains lack) and the static C and
    # C++ libraries. It names a file it cannot find by its bare name.
    separate_arguments(compiler_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
    set(needed rcrt1.o libc.a)
    if(CMAKE_CXX_FLAGS MATCHES "-stdlib=libc\\+\\+")
        list(APPEND needed libc++.a libc++abi.a)
    else()
        list(APPEND needed libstdc++.a)
    endif()
    set(missing "")
    foreach(file IN LISTS needed)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${compiler_flags} -print-file-name=${file}
            OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(found STREQUAL file OR NOT EXISTS "${found}")
            list(APPEND missing ${file})
        endif()
    endforeach()
    if(missing)
        list(JOIN missing ", " missing)
        set(reason "the toolchain lacks ${missing}")
    else()
        set(reason "the test link failed, though rcrt1.o and the static libraries are there; see CMakeFiles/CMakeError.log")
    endif()
    message(STATUS "uifields: no static PIE link here (${reason}), linking a dynamic PIE")
endif()
