# Units of the module tested on their own, compiled in from the module's sources: the define
# table of result columns and the arithmetic of LOB writes in pieces (whose real piece size,
# 4 GiB - 1, no test can allocate).
set(MODULE_SOURCE_DIR ${CMAKE_SOURCE_DIR}/dbwrapper/oracle)
add_executable(module_units_test
  ${CMAKE_CURRENT_SOURCE_DIR}/units/ColumnDefines_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/units/LobPieces_test.cpp
  ${MODULE_SOURCE_DIR}/ColumnDefines.cpp
  ${MODULE_SOURCE_DIR}/LobPieces.cpp)
target_include_directories(module_units_test PRIVATE ${MODULE_SOURCE_DIR})
target_link_libraries(module_units_test PRIVATE oci_headers GTest::gtest_main)
gtest_discover_tests(module_units_test PROPERTIES LABELS unit DISCOVERY_TIMEOUT 30)
