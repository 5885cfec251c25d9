# What another project needs to use an installed Tarvo: the exported targets, the CMake package
# config with its version file, and the pkg-config file of the platform stand-in.
include(CMakePackageConfigHelpers)

set(TARVO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tarvo)
set(TARVO_EXTENSION_FILE ${CMAKE_INSTALL_BINDIR}/oxTarvoExt${CMAKE_SHARED_MODULE_SUFFIX})
set(TARVO_EXAMPLES_DIR ${CMAKE_INSTALL_DOCDIR}/examples)

install(EXPORT TarvoTargets NAMESPACE Tarvo:: DESTINATION ${TARVO_CMAKE_DIR})
configure_package_config_file(
    ${CMAKE_CURRENT_LIST_DIR}/TarvoConfig.cmake.in ${PROJECT_BINARY_DIR}/TarvoConfig.cmake
    INSTALL_DESTINATION ${TARVO_CMAKE_DIR}
    PATH_VARS TARVO_EXTENSION_FILE CMAKE_INSTALL_INCLUDEDIR TARVO_EXAMPLES_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TarvoConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TarvoConfig.cmake ${PROJECT_BINARY_DIR}/TarvoConfigVersion.cmake
        DESTINATION ${TARVO_CMAKE_DIR})

# The pkg-config file names absolute paths, and `cmake --install --prefix` chooses the prefix
# only at install time: the file is filled in now except for the prefix, then at install time.
set(prefix "@prefix@")
configure_file(${CMAKE_CURRENT_LIST_DIR}/tarvoplatform.pc.in
               ${PROJECT_BINARY_DIR}/pkgconfig/tarvoplatform.pc.in @ONLY)
unset(prefix)
# Each install fills in its own copy, so that installs into two prefixes at once do not meet.
install(CODE "
    set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
    string(MD5 key \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(pc \"${PROJECT_BINARY_DIR}/pkgconfig/\${key}/tarvoplatform.pc\")
    configure_file(\"${PROJECT_BINARY_DIR}/pkgconfig/tarvoplatform.pc.in\" \"\${pc}\" @ONLY)
    file(INSTALL \"\${pc}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\")
")
