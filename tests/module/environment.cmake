# Environment tests that need a library search path of their own. Each binary runs with
# LD_LIBRARY_PATH set to a folder made for it: an empty one (neither the wrapping library nor
# the Oracle client can be found), or one holding a stand-in "libclntsh.so" built from
# environment/StandInClient.cpp, complete or lacking one function.
set(ENVIRONMENT_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/environment)
set(ENVIRONMENT_LIBRARY_PATHS ${CMAKE_CURRENT_BINARY_DIR}/library-paths)

# add_environment_test(name libraryPath sources... [PREFIX prefix] [DEFINITIONS defs...])
function(add_environment_test name libraryPath)
  cmake_parse_arguments(ARG "" "PREFIX" "DEFINITIONS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${ENVIRONMENT_TEST_DIR})
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  target_link_libraries(${name} PRIVATE module_test_support GTest::gtest_main ${CMAKE_DL_LIBS})
  gtest_discover_tests(${name}
    TEST_PREFIX "${ARG_PREFIX}"
    PROPERTIES LABELS module
               ENVIRONMENT "LD_LIBRARY_PATH=${libraryPath}"
    DISCOVERY_TIMEOUT 30)
endfunction()

# add_standin_client(variant folder [LACKS function]): a stand-in libclntsh.so in its own folder.
function(add_standin_client target folder)
  cmake_parse_arguments(ARG "" "LACKS" "" ${ARGN})
  add_library(${target} SHARED ${ENVIRONMENT_TEST_DIR}/StandInClient.cpp)
  target_link_libraries(${target} PRIVATE oci_headers)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME clntsh LIBRARY_OUTPUT_DIRECTORY ${folder})
  if(ARG_LACKS)
    target_compile_definitions(${target} PRIVATE LACKS_${ARG_LACKS} STANDIN_VARIANT="lacks ${ARG_LACKS}")
  endif()
endfunction()

file(MAKE_DIRECTORY ${ENVIRONMENT_LIBRARY_PATHS}/empty)
# The module finds the wrapping library beside itself: the tests of a missing one load a copy of the
# module from a folder of its own.
set(MODULE_ALONE ${ENVIRONMENT_LIBRARY_PATHS}/module-alone/libdbwrapper_oracle.so)
add_custom_command(OUTPUT ${MODULE_ALONE}
                   COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:dbwrapper_oracle> ${MODULE_ALONE}
                   DEPENDS dbwrapper_oracle)
add_custom_target(module_alone DEPENDS ${MODULE_ALONE})
add_environment_test(module_environment_without_libraries ${ENVIRONMENT_LIBRARY_PATHS}/empty
  ${ENVIRONMENT_TEST_DIR}/WithoutLibraries.cpp DEFINITIONS MODULE_ALONE_PATH="${MODULE_ALONE}")
add_dependencies(module_environment_without_libraries module_alone)
add_environment_test(module_environment_wrapper_beside ${ENVIRONMENT_LIBRARY_PATHS}/empty
  ${ENVIRONMENT_TEST_DIR}/WrapperBeside.cpp)
add_dependencies(module_environment_wrapper_beside dbwrapperwrapper)

add_standin_client(standin_client_complete ${ENVIRONMENT_LIBRARY_PATHS}/standin-complete)
add_environment_test(module_environment_standin_errors ${ENVIRONMENT_LIBRARY_PATHS}/standin-complete
  ${ENVIRONMENT_TEST_DIR}/StandInErrors.cpp)
target_link_libraries(module_environment_standin_errors PRIVATE oci_headers)
add_dependencies(module_environment_standin_errors standin_client_complete)

# The first, a middle and the last of the functions looked up.
foreach(lacking OCIEnvCreate OCIStmtFetch OCILobWrite)
  add_standin_client(standin_client_lacking_${lacking} ${ENVIRONMENT_LIBRARY_PATHS}/standin-lacks-${lacking}
    LACKS ${lacking})
  add_environment_test(module_environment_client_lacking_${lacking}
    ${ENVIRONMENT_LIBRARY_PATHS}/standin-lacks-${lacking}
    ${ENVIRONMENT_TEST_DIR}/ClientLacking.cpp
    PREFIX "${lacking}."
    DEFINITIONS LACKING_FUNCTION="${lacking}")
  add_dependencies(module_environment_client_lacking_${lacking} standin_client_lacking_${lacking})
endforeach()

# The wrapping-library test counts the loader's dlopen calls by interposing dlopen, which the
# executable must export for the support library to bind to it.
if(TARGET module_Environment_test)
  target_link_options(module_Environment_test PRIVATE -Wl,--export-dynamic-symbol=dlopen)
endif()
