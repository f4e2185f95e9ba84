# The checks every start runs on the shipped data.
add_executable(start_check_bench start_check_bench.cpp)
brimhold_defaults(start_check_bench)
target_link_libraries(start_check_bench PRIVATE brimhold_shell benchmark::benchmark)
target_compile_definitions(start_check_bench PRIVATE BRIMHOLD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
