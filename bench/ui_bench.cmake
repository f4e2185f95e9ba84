list(APPEND BENCH_SOURCES ui_bench.cpp)
