# The lobby fight's enemies: one frame of the main scene with a full field of them.
add_executable(enemies_bench enemies_bench.cpp)
brimhold_defaults(enemies_bench)
target_link_libraries(enemies_bench PRIVATE brimhold_shell benchmark::benchmark_main)
target_compile_definitions(enemies_bench PRIVATE BRIMHOLD_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
