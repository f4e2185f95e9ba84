#!/usr/bin/env bash
# Configures and builds one build folder: tools/build.sh release|sanitize
set -euo pipefail
cd "$(dirname "$0")/.."

kind=${1:-release}
jobs=$(nproc 2>/dev/null || echo 2)
case "$kind" in
  release)  dir=build/release;  flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  sanitize) dir=build/sanitize; flags=(-DCMAKE_BUILD_TYPE=Debug -DBRIMHOLD_SANITIZE=ON -DBRIMHOLD_BENCH=OFF) ;;
  *) echo "usage: tools/build.sh release|sanitize" >&2; exit 2 ;;
esac

cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
