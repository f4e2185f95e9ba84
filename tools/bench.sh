#!/usr/bin/env bash
# Builds the release build and runs every benchmark, printing their figures.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
tools/build.sh release >/dev/null
for b in build/release/bench/*_bench; do
  echo "== $(basename "$b")"
  "$b" "$@"
done
