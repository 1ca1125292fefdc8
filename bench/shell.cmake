# The shell's table output: the dbsh program run on growing results (memory and time per row).
add_executable(bench_shell Shell_bench.cpp)
target_link_libraries(bench_shell PRIVATE bench_support)
target_compile_definitions(bench_shell PRIVATE DBSH_PATH="$<TARGET_FILE:dbsh>")
add_dependencies(bench_shell dbsh)
