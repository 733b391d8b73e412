# Checks with nm that a statically linked uifields does not carry libgcc's
# probe of the processor, __cpu_indicator_init, which would run at every
# start-up: the search takes AVX2 from glibc's record, asked once already.
# Run as a script:
#
#   cmake -DBINARY=build/dev/uifields [-DNM=nm] -P cmake/check_cpu_probe.cmake

if(NOT BINARY)
    message(FATAL_ERROR "usage: cmake -DBINARY=FILE [-DNM=nm] -P check_cpu_probe.cmake")
endif()
if(NOT NM)
    set(NM nm)
endif()
execute_process(COMMAND "${NM}" "${BINARY}" RESULT_VARIABLE status OUTPUT_VARIABLE symbols ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} ${BINARY} failed: ${errors}")
endif()
# A binary without its symbols would pass whatever it holds.
if(NOT symbols MATCHES " T main\n")
    message(FATAL_ERROR "${BINARY} has no symbol table to check")
endif()
if(symbols MATCHES " __cpu_indicator_init\n")
    message(FATAL_ERROR "${BINARY} carries libgcc's probe of the processor (__cpu_indicator_init)")
endif()
message(STATUS "cpu probe: ${BINARY} takes the processor's features from glibc, without libgcc's probe")
