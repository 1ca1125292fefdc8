# Debian packages of the install components (`make package`, CPack's DEB generator), one per
# component, each declaring the Debian packages it needs:
#   dbwrapper-oracle      runtime: the support library, the module, the wrapping library
#   dbwrapper-oracle-dev  the host headers, the CMake package and the pkg-config file
#   dbsh                  the shell
#   ociemu                the OCI emulator
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dbwrapper-oracle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The database-access layer project")
set(CPACK_PACKAGE_CONTACT "Database-access layer maintainers <dbwrapper@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Oracle back-end of the database-access layer")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev shell emulator)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

set(_runtime "dbwrapper-oracle (= ${PROJECT_VERSION})")
set(_cxx "libc6, libstdc++6, libgcc-s1")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME dbwrapper-oracle)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "${_cxx}")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "Oracle back-end of the database-access layer\n The support library, the back-end module (which loads an Oracle client at run time) and the\n optional call-tracing wrapping library.")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME dbwrapper-oracle-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${_runtime}")
set(CPACK_COMPONENT_DEV_DESCRIPTION
    "Development files of the database-access layer\n Host headers, the CMake package DBWrapper and the pkg-config file dbwrapper.")
set(CPACK_DEBIAN_SHELL_PACKAGE_NAME dbsh)
set(CPACK_DEBIAN_SHELL_PACKAGE_DEPENDS "${_runtime}, libedit2, ${_cxx}")
set(CPACK_DEBIAN_SHELL_PACKAGE_SUGGESTS "ociemu (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_SHELL_DESCRIPTION
    "SQL shell on the database-access layer\n An interactive shell that drives the Oracle back-end module as a host does.")
set(CPACK_DEBIAN_EMULATOR_PACKAGE_NAME ociemu)
set(CPACK_DEBIAN_EMULATOR_PACKAGE_DEPENDS "libsqlite3-0, libcrypt1, ${_cxx}")
set(CPACK_COMPONENT_EMULATOR_DESCRIPTION
    "OCI emulator backed by SQLite\n A stand-in Oracle client library for tests, installed off the loader's path.")
include(CPack)
