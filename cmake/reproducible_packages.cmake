# Run by CPack after it has made the packages (CPACK_POST_BUILD_SCRIPTS),
# with CPACK_PACKAGE_FILES naming them: remakes each from its own contents
# so that its bytes depend on nothing but those contents and
# SOURCE_DATE_EPOCH. CPack adds the files to a tarball in the order the
# build folder's file system lists them, which differs between machines,
# counts the sizes of directories, which differ between file systems, into
# a Debian package's Installed-Size, and gives the directories it makes,
# and the files it copies from the checkout (the lintian overrides), the
# modes that the umask and the checkout give them. GNU tar and dpkg-deb,
# which do neither, remake them, from contents whose modes are set first:
# 0755 for directories and for files that anyone may run, 0644 for the
# rest. Where either is missing its packages stay as CPack made them, with
# one line that says so.

set(epoch "$ENV{SOURCE_DATE_EPOCH}")
find_program(tar_program NAMES tar gtar)
find_program(gzip_program gzip)
find_program(dpkg_deb_program dpkg-deb)
find_program(chmod_program chmod)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command} failed: ${errors}")
    endif()
endfunction()

function(is_gnu_tar out)
    set(${out} OFF PARENT_SCOPE)
    if(tar_program)
        execute_process(COMMAND "${tar_program}" --version OUTPUT_VARIABLE version ERROR_QUIET)
        if(version MATCHES "GNU tar")
            set(${out} ON PARENT_SCOPE)
        endif()
    endif()
endfunction()

# The size in KiB that dpkg-gencontrol gives: each file rounded up to whole
# KiB, and one for each directory or link.
function(installed_size root out)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true "${root}/*")
    set(kib 0)
    foreach(entry IN LISTS entries)
        if(entry MATCHES "^${root}/DEBIAN(/|$)")
            continue()
        endif()
        if(IS_DIRECTORY "${entry}" OR IS_SYMLINK "${entry}")
            math(EXPR kib "${kib} + 1")
        else()
            file(SIZE "${entry}" bytes)
            math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
        endif()
    endforeach()
    set(${out} ${kib} PARENT_SCOPE)
endfunction()

# Gives everything in and below directory the modes that lintian expects,
# whatever the umask of the build and the modes of the checkout were.
function(set_modes directory)
    run("${chmod_program}" -R u=rwX,go=rX "${directory}")
endfunction()

function(remake_tarball package)
    is_gnu_tar(gnu_tar)
    if(NOT gnu_tar OR NOT gzip_program OR NOT chmod_program)
        message(STATUS "uifields: no GNU tar, gzip or chmod, so ${package} is as CPack made it, "
            "in the file system's order and with the umask's modes")
        return()
    endif()
    set(work "${package}.contents")
    file(REMOVE_RECURSE "${work}")
    file(MAKE_DIRECTORY "${work}")
    run("${tar_program}" -xpzf "${package}" -C "${work}")
    set_modes("${work}")
    file(GLOB top RELATIVE "${work}" "${work}/*")
    run("${tar_program}" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner "--mtime=@${epoch}"
        -cf "${package}.tar" -C "${work}" ${top})
    run("${gzip_program}" -9 -n -f "${package}.tar")
    file(RENAME "${package}.tar.gz" "${package}")
    file(REMOVE_RECURSE "${work}")
endfunction()

function(remake_deb package)
    if(NOT dpkg_deb_program OR NOT chmod_program)
        message(STATUS "uifields: no dpkg-deb or chmod, so ${package} is as CPack made it, its Installed-Size "
            "counting the build folder's directories, with the umask's modes")
        return()
    endif()
    set(work "${package}.contents")
    file(REMOVE_RECURSE "${work}")
    run("${dpkg_deb_program}" --raw-extract "${package}" "${work}")
    set_modes("${work}")
    installed_size("${work}" kib)
    file(READ "${work}/DEBIAN/control" control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
    file(WRITE "${work}/DEBIAN/control" "${control}")
    run("${dpkg_deb_program}" --root-owner-group -Zxz --build "${work}" "${package}")
    file(REMOVE_RECURSE "${work}")
endfunction()

if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not set to a number of seconds")
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.tar\\.gz$")
        remake_tarball("${package}")
    elseif(package MATCHES "\\.deb$")
        remake_deb("${package}")
    endif()
endforeach()
