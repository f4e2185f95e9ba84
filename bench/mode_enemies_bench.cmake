# The mode battles' enemies: one frame of the battle scene with a full defense field
# and a raid boss with its drones.
add_executable(mode_enemies_bench mode_enemies_bench.cpp ${PROJECT_SOURCE_DIR}/tests/lobby/main_scene_world.cpp)
brimhold_defaults(mode_enemies_bench)
target_include_directories(mode_enemies_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(mode_enemies_bench PRIVATE brimhold_shell benchmark::benchmark_main)
target_compile_definitions(mode_enemies_bench PRIVATE BRIMHOLD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
