# Configures, builds and runs the consumer project against the Tarvo installed in PREFIX, found
# the WAY given (find_package or pkg-config), and checks the start sequence that it prints.
# Usage: cmake -DWAY=... -DSOURCE=DIR -DBUILD=DIR -DPREFIX=DIR -DLIBDIR=lib/... -DCXX=...
#              -DGENERATOR=... [-DFLAGS=...] [-DLINK_FLAGS=...] -P RunConsumer.cmake
set(expected "start sequence of 0x0123: 01 00 0F 00 E3 01\n")

function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what} failed (${status}):\n${out}${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${BUILD})
set(configure ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -G ${GENERATOR}
              -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release
              "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
if(WAY STREQUAL "pkg-config")
    find_program(PKG_CONFIG NAMES pkgconf pkg-config)
    if(NOT PKG_CONFIG)
        message("consumer: skipped, pkg-config is not installed")
        return()
    endif()
    # Only the installed tree's pkg-config files, so that no other Tarvo is found.
    run("configuring with pkg-config" ${CMAKE_COMMAND} -E env
        PKG_CONFIG_LIBDIR=${PREFIX}/${LIBDIR}/pkgconfig ${configure} -DTARVO_USE_PKG_CONFIG=ON)
else()
    run("configuring with find_package" ${configure} -DCMAKE_PREFIX_PATH=${PREFIX}
        -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
endif()
run("building" ${CMAKE_COMMAND} --build ${BUILD})
run("running the consumer" ${BUILD}/consumer)
string(FIND "${out}" "${expected}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the consumer printed\n${out}instead of\n${expected}")
endif()
message("${out}")
