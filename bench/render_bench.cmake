list(APPEND BENCH_SOURCES render_bench.cpp)
