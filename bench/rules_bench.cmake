# The rule book's heaviest answers on a late-game record.
add_executable(rules_bench rules_bench.cpp)
brimhold_defaults(rules_bench)
target_link_libraries(rules_bench PRIVATE brimhold_rules benchmark::benchmark_main)
target_compile_definitions(rules_bench PRIVATE BRIMHOLD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
