# The main scene at work: one frame of the whole scene at full load, and hours of
# --autoplay from a mid-game record (the policy is the app's own source).
add_executable(lobby_bench lobby_bench.cpp ${PROJECT_SOURCE_DIR}/app/autoplay.cpp)
brimhold_defaults(lobby_bench)
target_link_libraries(lobby_bench PRIVATE brimhold_shell benchmark::benchmark_main)
target_compile_definitions(lobby_bench PRIVATE BRIMHOLD_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
