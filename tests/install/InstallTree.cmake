# Installs the build BUILD afresh into PREFIX, under DESTDIR when that is given.
# Usage: cmake -DBUILD=DIR -DPREFIX=DIR [-DDESTDIR=DIR] -P InstallTree.cmake
if(DEFINED DESTDIR)
    file(REMOVE_RECURSE ${DESTDIR})
    set(ENV{DESTDIR} ${DESTDIR})
else()
    file(REMOVE_RECURSE ${PREFIX})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install ${BUILD} --prefix ${PREFIX} failed (${status})")
endif()
