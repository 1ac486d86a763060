zelk_add_bench(datasets_bench SOURCES datasets_bench.cpp LIBS zelk_datasets)
target_compile_definitions(datasets_bench PRIVATE ZELK_BENCH_PROGRAM_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(datasets_bench shipped_tables)
