#!/usr/bin/env bash
# Configures and builds one build folder: tools/build.sh release|sanitize|threads
set -euo pipefail
cd "$(dirname "$0")/.."

kind=${1:-release}
jobs=$(nproc 2>/dev/null || echo 2)
case "$kind" in
  release)  dir=build/release;  flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  # The sanitizer build is Clang's, so the tree is kept building with a second
  # compiler; it also holds the fuzz targets, which tools/test.sh runs briefly.
  sanitize) dir=build/sanitize
            flags=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DBRIMHOLD_SANITIZE=ON
                   -DBRIMHOLD_FUZZ=ON -DBRIMHOLD_BENCH=OFF) ;;
  # ThreadSanitizer (Clang), for the code that runs on worker threads; not part of
  # tools/test.sh: e.g. tools/build.sh threads && build/threads/tests/engine_tests
  threads)  dir=build/threads
            flags=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMHOLD_BENCH=OFF
                   "-DCMAKE_CXX_FLAGS=-fsanitize=thread -fno-omit-frame-pointer"
                   -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread) ;;
  *) echo "usage: tools/build.sh release|sanitize|threads" >&2; exit 2 ;;
esac

# A folder configured with another compiler is configured afresh (CMake cannot switch).
if [ "$kind" != release ] && [ -f "$dir/CMakeCache.txt" ] &&
   ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$dir/CMakeCache.txt"; then
  rm -rf "$dir"
fi

cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
