# The suite run against a client library that cannot be found stops at once, naming what is
# missing, instead of crashing or hanging.
add_test(NAME module_target_missing_client
  COMMAND ${CMAKE_COMMAND} -E env DBW_TEST_CLIENT=/nonexistent/libclntsh.so DBW_TEST_CONNECT=nowhere
          DBW_TEST_USER=nobody DBW_TEST_PASSWORD=unused $<TARGET_FILE:module_Connection_test>)
set_tests_properties(module_target_missing_client PROPERTIES
  LABELS module TIMEOUT 30
  PASS_REGULAR_EXPRESSION "cannot load the client library /nonexistent/libclntsh.so")
# Set without its companions, the real-client setting is refused with a message that says so.
add_test(NAME module_target_incomplete_setting
  COMMAND ${CMAKE_COMMAND} -E env DBW_TEST_CLIENT=libclntsh.so $<TARGET_FILE:module_Connection_test>)
set_tests_properties(module_target_incomplete_setting PROPERTIES
  LABELS module TIMEOUT 30
  PASS_REGULAR_EXPRESSION "DBW_TEST_CONNECT and DBW_TEST_USER must be set")

# The minimal host (only the public headers and libQuillon400.so) runs a query on the emulator.
add_test(NAME module_minimal_host
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:minimal_host> -DMODULE=$<TARGET_FILE:dbwrapper_oracle>
          -DCLIENT=$<TARGET_FILE:clntsh> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/minimal_host
          -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/MinimalHost.cmake)
set_tests_properties(module_minimal_host PROPERTIES LABELS module TIMEOUT 30 PASS_REGULAR_EXPRESSION "^42\n$")
