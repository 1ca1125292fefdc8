find_package(SQLite3 REQUIRED)
# The SQLite baseline reads dates with the emulator's own parser of stored date text.
add_executable(bench_fetch Fetch_bench.cpp support/BenchHost.cpp support/FetchWork.cpp
  ${PROJECT_SOURCE_DIR}/oci/emulator/TextForms.cpp)
target_include_directories(bench_fetch PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support ${PROJECT_SOURCE_DIR}/oci/emulator)
if(TARGET ociemu_sql)
  target_link_libraries(bench_fetch PRIVATE ociemu_sql)
endif()
target_link_libraries(bench_fetch PRIVATE bench_support dbwrapper_headers oci_headers Quillon400 SQLite::SQLite3 ${CMAKE_DL_LIBS})
add_dependencies(bench_fetch dbwrapper_oracle clntsh)

# Instructions per fetched row under callgrind (make bench-callgrind); not a bench_* binary, so
# the timed loop of make bench leaves it out. Needs valgrind's client-request header.
find_path(VALGRIND_INCLUDE_DIR valgrind/callgrind.h)
if(VALGRIND_INCLUDE_DIR)
  add_executable(fetch_instructions FetchInstructions.cpp support/BenchHost.cpp support/FetchWork.cpp)
  target_include_directories(fetch_instructions PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support ${VALGRIND_INCLUDE_DIR})
  target_link_libraries(fetch_instructions PRIVATE dbwrapper_headers oci_headers Quillon400 ${CMAKE_DL_LIBS})
  add_dependencies(fetch_instructions dbwrapper_oracle clntsh)
else()
  message(STATUS "valgrind/callgrind.h not found: fetch_instructions (make bench-callgrind) is not built")
endif()
