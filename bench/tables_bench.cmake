# Parsing the twelve shipped content tables.
add_executable(tables_bench tables_bench.cpp)
brimhold_defaults(tables_bench)
target_link_libraries(tables_bench PRIVATE brimhold_tables benchmark::benchmark_main)
target_compile_definitions(tables_bench PRIVATE BRIMHOLD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
