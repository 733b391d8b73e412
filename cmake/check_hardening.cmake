# Checks with readelf that a built uifields carries the hardening, and says
# what it found. Run as a script:
#
#   cmake -DBINARY=build/release/uifields \
#         -DOBJECTS="build/release/libuifields_core.a;build/release/CMakeFiles/uifields.dir/main.cpp.o" \
#         [-DREADELF=readelf] -P cmake/check_hardening.cmake
#
# OBJECTS are the project's own objects or archives, in which the stack
# protector shows as calls to __stack_chk_fail: in a static binary the C
# library brings that function along whatever the project's code was built
# with. A static binary is marked as built for CET (x86-64) or BTI and PAC
# (arm64) only when every object linked in is, the C library's too, so that
# mark is reported, not required.

if(NOT BINARY OR NOT OBJECTS)
    message(FATAL_ERROR "usage: cmake -DBINARY=FILE -DOBJECTS=FILE;... [-DREADELF=readelf] -P check_hardening.cmake")
endif()
if(NOT READELF)
    set(READELF readelf)
endif()

function(read_elf out)
    execute_process(COMMAND "${READELF}" ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${READELF} ${ARGN} failed: ${errors}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(failures 0)
function(expect what found)
    if(found)
        message(STATUS "hardening: ${what}: yes")
    else()
        message(STATUS "hardening: ${what}: NO")
        math(EXPR count "${failures} + 1")
        set(failures ${count} PARENT_SCOPE)
    endif()
endfunction()

read_elf(header -hW "${BINARY}")
read_elf(dynamic -dW "${BINARY}")
read_elf(segments -lW "${BINARY}")
read_elf(notes -nW "${BINARY}")

string(REGEX MATCH "Type:[ ]+DYN" dyn "${header}")
string(REGEX MATCH "\\(FLAGS_1\\)[^\n]*PIE" pie "${dynamic}")
set(dyn_pie "")
if(dyn AND pie)
    set(dyn_pie ON)
endif()
expect("type DYN with the PIE flag (position-independent executable)" "${dyn_pie}")

string(REGEX MATCH "\\(FLAGS\\)[^\n]*BIND_NOW|\\(FLAGS_1\\)[^\n]*NOW" bind_now "${dynamic}")
expect("BIND_NOW (all symbols bound at start)" "${bind_now}")

string(REGEX MATCH "\n[ ]*GNU_RELRO " relro "${segments}")
expect("GNU_RELRO (relocated data made read-only)" "${relro}")

# The flags of GNU_STACK are the last words but the alignment: RW, not RWE.
string(REGEX MATCH "\n[ ]*GNU_STACK[^\n]*" stack "${segments}")
string(REGEX MATCH " RW[ ]+0x[0-9a-f]+$" stack_not_executable "${stack}")
expect("a GNU_STACK that is not executable" "${stack_not_executable}")

set(protected "")
set(fortified "")
foreach(object IN LISTS OBJECTS)
    read_elf(symbols -sW "${object}")
    string(REGEX MATCH " UND __stack_chk_fail(_local)?\n" calls "${symbols}")
    if(calls)
        get_filename_component(name "${object}" NAME)
        list(APPEND protected "${name}")
    endif()
    string(REGEX MATCHALL " UND __[a-z0-9_]+_chk\n" checked "${symbols}")
    foreach(call IN LISTS checked)
        string(REGEX REPLACE " UND ([a-z0-9_]+)\n" "\\1" call "${call}")
        list(APPEND fortified "${call}")
    endforeach()
endforeach()
list(JOIN protected ", " protected_names)
expect("__stack_chk_fail called by the project's own objects (${protected_names})" "${protected}")

list(REMOVE_DUPLICATES fortified)
list(REMOVE_ITEM fortified __stack_chk_fail __stack_chk_fail_local)
list(SORT fortified)
list(JOIN fortified ", " fortified_names)
if(fortified_names)
    message(STATUS "hardening: fortified calls: ${fortified_names}")
else()
    message(STATUS "hardening: fortified calls: none (no call whose size the compiler could check)")
endif()

string(REGEX MATCH "(x86|AArch64) feature: [^\n]*" features "${notes}")
if(features)
    message(STATUS "hardening: marked in the binary: ${features}")
else()
    message(STATUS "hardening: no CET or BTI mark in the binary (it needs every object linked in marked)")
endif()

if(failures GREATER 0)
    message(FATAL_ERROR "hardening: ${failures} check(s) failed for ${BINARY}")
endif()
message(STATUS "hardening: ${BINARY}: all checks passed")
