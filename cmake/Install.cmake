# Install rules, laid out as a Debian/FHS system expects (`cmake --install <build> --prefix DIR`,
# `make install PREFIX=DIR`), in four components that are also the Debian packages:
#   runtime   lib/libQuillon400.so.<version> and its soname link; the module and the wrapping
#             library in lib/dbwrapper/ (they are loaded with dlopen, never linked); the READMEs
#   dev       the host headers under include/, the libQuillon400.so link, the CMake package
#             (lib/cmake/DBWrapper) and the pkg-config file (lib/pkgconfig/dbwrapper.pc)
#   shell     bin/dbsh and its manual page
#   emulator  lib/ociemu/libclntsh.so, off the loader's path, so that it never shadows a real client
# Every run path is relative to $ORIGIN, so an installed or unpacked tree works where it lies.
include(CMakePackageConfigHelpers)

set(PROJECT_INSTALL_CMAKEDIR lib/cmake/DBWrapper)
set(PROJECT_DOC_DIR share/doc/dbwrapper-oracle)

# The support library and the headers: the imported targets of the CMake package.
set_target_properties(Quillon400 PROPERTIES EXPORT_NAME Quillon400)
set_target_properties(dbwrapper_headers PROPERTIES EXPORT_NAME headers)
install(TARGETS Quillon400 dbwrapper_headers EXPORT DBWrapperTargets
        LIBRARY DESTINATION lib COMPONENT runtime NAMELINK_COMPONENT dev)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Quillon400/include/Quillon400 ${PROJECT_SOURCE_DIR}/dbwrapper/include/dbwrapper
        DESTINATION include COMPONENT dev FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/oci/include/ociemu.h DESTINATION include COMPONENT dev)

# The module and the wrapping library find the support library one folder up when installed, and
# beside them in the build tree.
foreach(loaded dbwrapper_oracle dbwrapperwrapper)
  if(TARGET ${loaded})
    set_target_properties(${loaded} PROPERTIES INSTALL_RPATH "$ORIGIN/..;$ORIGIN")
    install(TARGETS ${loaded} LIBRARY DESTINATION lib/${PROJECT_MODULE_FOLDER} COMPONENT runtime)
  endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/RELIABILITY.md
        DESTINATION ${PROJECT_DOC_DIR} COMPONENT runtime)

# The support library and the emulator need none of ours.
set_target_properties(Quillon400 clntsh PROPERTIES INSTALL_RPATH "")
install(TARGETS clntsh LIBRARY DESTINATION lib/${PROJECT_EMULATOR_FOLDER} COMPONENT emulator)
install(FILES ${PROJECT_SOURCE_DIR}/oci/emulator/README.md DESTINATION share/doc/ociemu COMPONENT emulator)

if(TARGET dbsh)
  install(TARGETS dbsh RUNTIME DESTINATION bin COMPONENT shell)
  # The manual page is made from the shell's own --help and --version, so that it never drifts.
  set(DBSH_MANUAL ${CMAKE_BINARY_DIR}/share/man/man1/dbsh.1)
  add_custom_command(OUTPUT ${DBSH_MANUAL}
                     COMMAND ${CMAKE_COMMAND} -DDBSH=$<TARGET_FILE:dbsh> -DOUT=${DBSH_MANUAL}
                             -P ${PROJECT_SOURCE_DIR}/cmake/ManualPage.cmake
                     DEPENDS dbsh ${PROJECT_SOURCE_DIR}/cmake/ManualPage.cmake
                     COMMENT "Writing the manual page of dbsh")
  add_custom_target(dbsh_manual ALL DEPENDS ${DBSH_MANUAL})
  install(FILES ${DBSH_MANUAL} DESTINATION share/man/man1 COMPONENT shell)
  install(FILES ${PROJECT_SOURCE_DIR}/tools/dbsh/README.md DESTINATION share/doc/dbsh COMPONENT shell)
endif()

# The CMake package and the pkg-config file, both relocatable.
install(EXPORT DBWrapperTargets NAMESPACE DBWrapper:: DESTINATION ${PROJECT_INSTALL_CMAKEDIR} COMPONENT dev)
set(MODULE_FILE lib/${PROJECT_MODULE_FOLDER}/libdbwrapper_oracle.so)
set(WRAPPER_FILE lib/${PROJECT_MODULE_FOLDER}/libdbwrapperwrapper.so)
set(EMULATOR_DIR lib/${PROJECT_EMULATOR_FOLDER})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/DBWrapperConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/package/DBWrapperConfig.cmake
                              INSTALL_DESTINATION ${PROJECT_INSTALL_CMAKEDIR}
                              PATH_VARS MODULE_FILE WRAPPER_FILE EMULATOR_DIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/DBWrapperConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/DBWrapperConfig.cmake ${CMAKE_BINARY_DIR}/package/DBWrapperConfigVersion.cmake
        DESTINATION ${PROJECT_INSTALL_CMAKEDIR} COMPONENT dev)
configure_file(${PROJECT_SOURCE_DIR}/cmake/dbwrapper.pc.in ${CMAKE_BINARY_DIR}/package/dbwrapper.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/dbwrapper.pc DESTINATION lib/pkgconfig COMPONENT dev)
