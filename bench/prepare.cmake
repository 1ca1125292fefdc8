# Preparing through the emulator's SQL front end against SQLite preparing the text it emits. The
# front end is linked in as the emulator's tests link it: its library, or its sources where it is
# not yet one.
find_package(SQLite3 REQUIRED)
add_executable(bench_prepare Prepare_bench.cpp support/BenchHost.cpp)
if(TARGET ociemu_sql)
  target_link_libraries(bench_prepare PRIVATE ociemu_sql)
else()
  file(GLOB BENCH_OCIEMU_SQL_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/oci/emulator/sql/*.cpp)
  target_sources(bench_prepare PRIVATE ${BENCH_OCIEMU_SQL_SOURCES})
  target_include_directories(bench_prepare PRIVATE ${PROJECT_SOURCE_DIR}/oci/emulator/sql)
endif()
target_include_directories(bench_prepare PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(bench_prepare PRIVATE bench_support dbwrapper_headers oci_headers Quillon400 SQLite::SQLite3
  ${CMAKE_DL_LIBS})
add_dependencies(bench_prepare dbwrapper_oracle clntsh)
