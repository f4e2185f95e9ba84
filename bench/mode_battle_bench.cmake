# The mode battle: one frame of a defense battle at full load.
add_executable(mode_battle_bench mode_battle_bench.cpp ${PROJECT_SOURCE_DIR}/tests/lobby/main_scene_world.cpp)
brimhold_defaults(mode_battle_bench)
target_include_directories(mode_battle_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(mode_battle_bench PRIVATE brimhold_shell benchmark::benchmark_main)
target_compile_definitions(mode_battle_bench PRIVATE BRIMHOLD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
