list(APPEND BENCH_SOURCES triggers_bench.cpp)
