# `make package`: a Debian package and a .tar.gz of the installed tree, made by CPack.
set(TARVO_PACKAGE_MAINTAINER "Tarvo developers <tarvo-dev@example.org>"
    CACHE STRING "The maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME tarvo)
set(CPACK_PACKAGE_VENDOR "Tarvo developers")
set(CPACK_PACKAGE_CONTACT "${TARVO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Tarvo board CTRL extension for PVSS II 3.8, its platform stand-in and the tarvo host")
set(CPACK_PACKAGE_DESCRIPTION
    "oxTarvoExt.so turns the settings, enable, mask and PROM tables that CTRL scripts hand it
into the register-write sequences that configure, reset, start and stop the Tarvo readout
board, and requests the board's status datapoint. The package holds the extension, the
stand-in for the platform parts it calls (libtarvoplatform) with its headers, CMake and
pkg-config files, and tarvo, a command-line host that loads the extension as the platform
does, calls its functions, decodes, checks and simulates the sequences.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_FILE_NAME "tarvo-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_STRIP_FILES OFF)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARVO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries that the programs need, as dpkg-shlibdeps finds them; the platform stand-in
# is in the package itself and gets a shlibs file of its own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
