#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build (GCC),
# then the sanitizer build (Clang, AddressSanitizer and UndefinedBehaviorSanitizer),
# then every fuzz target of that build for 20 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

echo "== release build"
tools/build.sh release
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== sanitizer build"
tools/build.sh sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

echo "== fuzz targets (sanitizer build)"
FUZZ_BUILD=build/sanitize tools/fuzz.sh 20

echo "== all tests passed"
