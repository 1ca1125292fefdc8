add_executable(bench_generator Generator_bench.cpp support/BenchHost.cpp)
target_include_directories(bench_generator PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(bench_generator PRIVATE bench_support dbwrapper_headers Quillon400 ${CMAKE_DL_LIBS})
add_dependencies(bench_generator dbwrapper_oracle clntsh)
