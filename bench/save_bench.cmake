# The lobby save point and the record load: JSON, Triple DES, Base64 and the SQLite
# commit, beside OpenSSL's own cipher time on the same bytes.
add_executable(save_bench save_bench.cpp)
brimhold_defaults(save_bench)
target_link_libraries(save_bench PRIVATE brimhold_save benchmark::benchmark_main OpenSSL::Crypto)
target_compile_definitions(save_bench PRIVATE BRIMHOLD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
