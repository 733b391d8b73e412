# What is installed, and the Debian package and tarball of it that CPack
# makes in a build folder (cpack -G DEB, cpack -G TGZ): the tool, its manual
# page, and the copyright file and changelog that Debian's policy asks for,
# the two compressed as it asks, with gzip -n so that no name or time goes
# into them.

include(GNUInstallDirs)

set(UIFIELDS_PACKAGE_MAINTAINER "The uifields authors <uifields-authors@example.org>" CACHE STRING
    "Maintainer of the Debian package, as NAME <ADDRESS>")

# The copyright file in Debian's machine-readable format, with the licence
# text from LICENSE: continuation lines indented, empty ones written " .".
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" copyright_line "${licence}")
set(copyright_holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]+\n\n" "" permission "${licence}")
string(REGEX REPLACE "\n+$" "" permission "${permission}")
string(REGEX REPLACE "\n\n" "\n.\n" permission "${permission}")
string(REGEX REPLACE "\n" "\n " permission "${permission}")
set(copyright_file "${PROJECT_BINARY_DIR}/packaging/copyright")
file(WRITE "${copyright_file}.new" "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: ${UIFIELDS_PACKAGE_MAINTAINER}

Files: *
Copyright: ${copyright_holder}
License: Expat
 ${permission}
")
# Rewritten only on a change, so that reconfiguring does not relink the package.
configure_file("${copyright_file}.new" "${copyright_file}" COPYONLY)
file(REMOVE "${copyright_file}.new")

find_program(UIFIELDS_GZIP gzip)
set(manual_page "${PROJECT_SOURCE_DIR}/man/uifields.1")
set(changelog "${PROJECT_SOURCE_DIR}/packaging/changelog")
if(UIFIELDS_GZIP)
    set(compressed "")
    foreach(source IN ITEMS "${manual_page}" "${changelog}")
        get_filename_component(name "${source}" NAME)
        set(copy "${PROJECT_BINARY_DIR}/packaging/${name}")
        add_custom_command(OUTPUT "${copy}.gz"
            COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${copy}"
            COMMAND "${UIFIELDS_GZIP}" -9 -n -f "${copy}"
            DEPENDS "${source}"
            COMMENT "Compressing ${name}"
            VERBATIM)
        list(APPEND compressed "${copy}.gz")
    endforeach()
    add_custom_target(uifields_compressed_docs ALL DEPENDS ${compressed})
    set(manual_page "${PROJECT_BINARY_DIR}/packaging/uifields.1.gz")
    set(changelog "${PROJECT_BINARY_DIR}/packaging/changelog.gz")
else()
    message(STATUS "uifields: no gzip, so the manual page and changelog are installed uncompressed, "
        "and a Debian package of them would not pass lintian")
endif()

install(TARGETS uifields RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${manual_page}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Not CMAKE_INSTALL_DOCDIR, which names the project that first included
# GNUInstallDirs, maybe one that builds uifields inside it.
install(FILES "${copyright_file}" "${changelog}" DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/uifields)

if(NOT uifields_is_top_level)
    return()
endif()

# The dates in the packages: SOURCE_DATE_EPOCH when the environment sets
# it, else the time of the last commit, else that of the first release, so
# that two builds of one commit give the same bytes.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(source_date_epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
    set(source_date_epoch 1797897600)
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
            WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
            RESULT_VARIABLE git_status OUTPUT_VARIABLE git_time ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(git_status EQUAL 0 AND git_time MATCHES "^[0-9]+$")
            set(source_date_epoch "${git_time}")
        endif()
    endif()
endif()
# CPack reads it from its own environment, which this sets when it loads
# its configuration for each generator.
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/packaging/cpack_environment.cmake")
# The Debian package alone also carries the lintian overrides, in
# /usr/share/lintian/overrides.
file(WRITE "${CPACK_PROJECT_CONFIG_FILE}.new" "\
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} ${source_date_epoch})
endif()
if(CPACK_GENERATOR STREQUAL DEB)
    set(CPACK_INSTALLED_DIRECTORIES \"${PROJECT_SOURCE_DIR}/packaging/lintian;usr/share/lintian/overrides\")
endif()
")
configure_file("${CPACK_PROJECT_CONFIG_FILE}.new" "${CPACK_PROJECT_CONFIG_FILE}" COPYONLY)
file(REMOVE "${CPACK_PROJECT_CONFIG_FILE}.new")

# Debian's names for the machine the tool is built for; outside a cross
# build, dpkg is asked.
set(deb_architecture "")
if(CMAKE_CROSSCOMPILING)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
        set(deb_architecture amd64)
    elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
        set(deb_architecture arm64)
    elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$")
        set(deb_architecture i386)
    endif()
else()
    find_program(UIFIELDS_DPKG dpkg)
    if(UIFIELDS_DPKG)
        execute_process(COMMAND "${UIFIELDS_DPKG}" --print-architecture
            OUTPUT_VARIABLE deb_architecture ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
endif()
if(NOT deb_architecture)
    string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" deb_architecture)
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${copyright_holder}")
set(CPACK_PACKAGE_CONTACT "${UIFIELDS_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "list the fields of a Go struct and the options of their ui tags")
set(CPACK_PACKAGE_DESCRIPTION "\
uifields reads a Go source file as plain text, finds the declaration of a
struct type by its name, and prints the options of the ui struct tag of
every field, then the list of the struct's fields with their types.
It is for generating forms or other user interfaces from Go types without
building or loading the Go code.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-linux-${deb_architecture}")
set(CPACK_GENERATOR DEB TGZ)
# Debian ships binaries without their symbol tables.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Packages whose bytes do not depend on the build folder's file system.
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/reproducible_packages.cmake")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_architecture})
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# A static binary depends on no package; a dynamic one on those of the
# libraries it loads, which dpkg-shlibdeps finds.
if(NOT uifields_static)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
