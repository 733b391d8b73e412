# Builds of one commit give the same bytes wherever the tree and the build
# folder stand: the paths that reach the objects (__FILE__, debug
# information) are written relative to them. The project uses no __DATE__ or
# __TIME__, and lists its sources in a fixed order.

include(CheckCXXCompilerFlag)

check_cxx_compiler_flag("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." UIFIELDS_CXX_HAS_FILE_PREFIX_MAP)
if(UIFIELDS_CXX_HAS_FILE_PREFIX_MAP)
    target_compile_options(uifields_build_flags INTERFACE
        "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
endif()
