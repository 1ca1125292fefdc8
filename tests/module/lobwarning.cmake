# A LOB read answered OCI_SUCCESS_WITH_INFO. The emulator cannot answer a warning and still do a
# call's work, so this binary loads a forwarding client library (lobwarning/WarningClient.cpp,
# named libclntsh.so in a folder of its own) before the module; it passes every call on to the
# emulator and turns the last piece of a LOB read into a warning while told to.
set(LOB_WARNING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/lobwarning)

add_library(lob_warning_client SHARED ${LOB_WARNING_DIR}/WarningClient.cpp)
target_link_libraries(lob_warning_client PRIVATE oci_headers ${CMAKE_DL_LIBS})
target_compile_definitions(lob_warning_client PRIVATE EMULATOR_PATH="$<TARGET_FILE:clntsh>")
set_target_properties(lob_warning_client PROPERTIES OUTPUT_NAME clntsh
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/lob-warning-client
  CXX_VISIBILITY_PRESET hidden)
add_dependencies(lob_warning_client clntsh)

add_module_test(module_LobReadWarning module ${LOB_WARNING_DIR}/LobReadWarning.cpp)
target_include_directories(module_LobReadWarning PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(module_LobReadWarning PRIVATE WARNING_CLIENT_PATH="$<TARGET_FILE:lob_warning_client>")
target_link_libraries(module_LobReadWarning PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(module_LobReadWarning lob_warning_client)
