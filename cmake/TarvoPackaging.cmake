# `make package`: a Debian package and a .tar.gz of the installed tree, made by CPack.
set(TARVO_PACKAGE_MAINTAINER "Tarvo developers <tarvo-dev@example.org>"
    CACHE STRING "The maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME tarvo)
set(CPACK_PACKAGE_VENDOR "Tarvo developers")
set(CPACK_PACKAGE_CONTACT "${TARVO_PACKAGE_MAINTAINER}")
# Debian wants the summary under 80 characters and not beginning with the package's name, and
# the lines of the description under 80 too.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "CTRL extension, platform stand-in and command-line host for the Tarvo board")
set(CPACK_PACKAGE_DESCRIPTION
    "oxTarvoExt.so, a CTRL extension for PVSS II 3.8, turns the settings, enable,
mask and PROM tables that CTRL scripts hand it into the register-write
sequences that configure, reset, start and stop the Tarvo readout board, and
requests the board's status datapoint. The package holds the extension, the
stand-in for the platform parts it calls (libtarvoplatform) with its headers,
CMake and pkg-config files, and tarvo, a command-line host that loads the
extension as the platform does, calls its functions, decodes, checks and
simulates the sequences.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_FILE_NAME "tarvo-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
# Debian packages hold stripped programs and libraries.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARVO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries that the programs need, as dpkg-shlibdeps finds them; the platform stand-in
# is in the package itself and gets a shlibs file of its own. That file is written here rather
# than by CPack, which would also look for a soname in the extension: a module that the
# platform loads by its path has none.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(debian ${PROJECT_BINARY_DIR}/debian)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/shlibs.in ${debian}/shlibs @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/triggers ${debian}/triggers COPYONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${debian}/shlibs;${debian}/triggers")

# What Debian wants beside the files: the copyright, a changelog (the package is native) and
# the overrides of lintian's tags, each with its reason. Dated by SOURCE_DATE_EPOCH when set, so
# that two builds of one commit give the same package; gzip -n keeps no name or time.
string(TIMESTAMP TARVO_COPYRIGHT_YEAR "%Y" UTC)
string(TIMESTAMP TARVO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
# No license has been chosen for the project yet; the copyright file says so in words.
set(TARVO_LICENSE "other")
set(TARVO_LICENSE_TEXT
    [[ The Tarvo developers have not chosen a license for this software yet. Until
 they do, all rights are reserved; ask them before you copy or pass it on.]])
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${debian}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${debian}/changelog @ONLY)
find_program(TARVO_GZIP gzip REQUIRED)
add_custom_command(
    OUTPUT ${debian}/changelog.gz
    COMMAND ${TARVO_GZIP} -9nf -k ${debian}/changelog
    DEPENDS ${debian}/changelog
    COMMENT "Compressing the Debian changelog"
    VERBATIM)
add_custom_target(tarvo_debian_changelog ALL DEPENDS ${debian}/changelog.gz)
install(FILES ${debian}/copyright ${debian}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tarvo)

include(CPack)
