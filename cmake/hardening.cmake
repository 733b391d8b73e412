# Adds to uifields_build_flags the hardening flags that distributions build
# their packages with, each only once the compiler or linker has taken it:
# the tool reads source files that other people wrote. Without the
# sanitizers, which _FORTIFY_SOURCE would only confuse (they check the same
# accesses their own way).

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

set(uifields_hardening_used "")

function(uifields_harden_compile flag)
    string(MAKE_C_IDENTIFIER "UIFIELDS_CXX_HAS${flag}" result)
    check_cxx_compiler_flag("${flag}" ${result})
    if(${result})
        target_compile_options(uifields_build_flags INTERFACE "${flag}")
        set(uifields_hardening_used "${uifields_hardening_used} ${flag}" PARENT_SCOPE)
    endif()
endfunction()

function(uifields_harden_link flag)
    string(MAKE_C_IDENTIFIER "UIFIELDS_LINKER_HAS${flag}" result)
    check_linker_flag(CXX "${flag}" ${result})
    if(${result})
        target_link_options(uifields_build_flags INTERFACE "${flag}")
        set(uifields_hardening_used "${uifields_hardening_used} ${flag}" PARENT_SCOPE)
    endif()
endfunction()

uifields_harden_compile(-fstack-protector-strong)
uifields_harden_compile(-fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    uifields_harden_compile(-fcf-protection)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
    uifields_harden_compile(-mbranch-protection=standard)
endif()
uifields_harden_link(-Wl,-z,relro,-z,now)
uifields_harden_link(-Wl,-z,noexecstack)

# Level 3 checks sizes known only at run time, through
# __builtin_dynamic_object_size, which older compilers lack; they get level
# 2. The C library's checks work only with the optimiser, hence not in
# Debug builds. A compiler may define the macro itself (Ubuntu's does), so
# it is undefined first.
if(NOT uifields_sanitized)
    check_cxx_source_compiles([=[
#if !defined(__has_builtin) || !__has_builtin(__builtin_dynamic_object_size)
#error no __builtin_dynamic_object_size
#endif
int main() { return 0; }
]=] UIFIELDS_CXX_HAS_DYNAMIC_OBJECT_SIZE)
    if(UIFIELDS_CXX_HAS_DYNAMIC_OBJECT_SIZE)
        set(fortify_level 3)
    else()
        set(fortify_level 2)
    endif()
    set(optimised "$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>")
    target_compile_options(uifields_build_flags INTERFACE
        "$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${fortify_level}>")
    set(uifields_hardening_used "${uifields_hardening_used} -D_FORTIFY_SOURCE=${fortify_level} (optimised builds)")
endif()

message(STATUS "uifields: hardening:${uifields_hardening_used}")
