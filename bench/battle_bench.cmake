# The fight's effects: a frame with 1,000 live damage numbers and 200 flying tokens in
# the main scene, updated and drawn, with the heap allocations per spawn.
add_executable(battle_bench battle_bench.cpp ${PROJECT_SOURCE_DIR}/tests/lobby/main_scene_world.cpp)
brimhold_defaults(battle_bench)
target_include_directories(battle_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(battle_bench PRIVATE brimhold_shell benchmark::benchmark_main)
target_compile_definitions(battle_bench PRIVATE BRIMHOLD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# The counting operator new pairs malloc with free; GCC cannot see through the pair.
set_source_files_properties(battle_bench.cpp PROPERTIES COMPILE_OPTIONS -Wno-mismatched-new-delete)
