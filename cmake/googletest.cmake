# Provides uifields_gtest_main, GoogleTest with its main(), for the tests:
# an installed GoogleTest when one links with this compiler and its flags,
# else GoogleTest built along with the tests from its sources (Debian's
# googletest package puts them under /usr/src/googletest), else a stop here
# that says what to install. Nothing is downloaded.

set(UIFIELDS_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest sources to build the tests with when no installed GoogleTest links")

add_library(uifields_gtest_main INTERFACE)

find_package(GTest QUIET)
# CMake before 3.20 names the installed targets GTest::Main and GTest::GTest.
set(installed_gtest_main "")
if(TARGET GTest::gtest_main)
    set(installed_gtest_main GTest::gtest_main)
elseif(TARGET GTest::Main)
    set(installed_gtest_main GTest::Main)
endif()
if(installed_gtest_main)
    # An installed GoogleTest may be built for another C++ library (libstdc++
    # when this build uses libc++) or another machine (in a cross build).
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_LIBRARIES ${installed_gtest_main})
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles([[
        #include <gtest/gtest.h>
        TEST(Installed, Links) { EXPECT_EQ(1, 1); }]] UIFIELDS_INSTALLED_GTEST_LINKS)
    unset(CMAKE_REQUIRED_LIBRARIES)
    unset(CMAKE_REQUIRED_QUIET)
    if(UIFIELDS_INSTALLED_GTEST_LINKS)
        message(STATUS "uifields: tests with the installed GoogleTest")
        target_link_libraries(uifields_gtest_main INTERFACE ${installed_gtest_main})
        return()
    endif()
endif()

if(NOT EXISTS "${UIFIELDS_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "uifields: the tests need GoogleTest: install libgtest-dev or googletest "
        "(Debian, Ubuntu), gtest-devel (Fedora, RHEL), set UIFIELDS_GOOGLETEST_SOURCE_DIR to its "
        "sources, or configure with -DBUILD_TESTING=OFF")
endif()

message(STATUS "uifields: tests with GoogleTest built from ${UIFIELDS_GOOGLETEST_SOURCE_DIR}")
set(BUILD_GMOCK OFF)
set(INSTALL_GTEST OFF)
add_subdirectory("${UIFIELDS_GOOGLETEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
target_link_libraries(uifields_gtest_main INTERFACE gtest_main)
# Its warnings (GCC 12 finds false ones in the C++ library's inlined code)
# are not this project's to mend.
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)
