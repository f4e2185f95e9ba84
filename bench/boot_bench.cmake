# The cold boot of a new player, run as whole processes: the game binary itself, and
# this program booting the same game in-process, phase by phase.
add_executable(boot_bench boot_bench.cpp)
brimhold_defaults(boot_bench)
target_link_libraries(boot_bench PRIVATE brimhold_shell benchmark::benchmark)
target_compile_definitions(boot_bench PRIVATE
  BRIMHOLD_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
  BRIMHOLD_GAME_BINARY="$<TARGET_FILE:brimhold>")
add_dependencies(boot_bench brimhold)
