#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz (Clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every one for SECONDS (default 60):
#   tools/fuzz.sh [SECONDS]
# Targets run side by side, FUZZ_JOBS at a time (default: the machine's cores). Each
# starts from the seeds made from data/ and from what earlier runs found, kept in
# BUILD/fuzz-corpus/TARGET. An input that breaks a target is kept as
# BUILD/fuzz-crashes/TARGET-*, its log printed, and the script exits 1.
# FUZZ_BUILD names an already configured fuzz build folder (tools/test.sh passes the
# sanitizer build); by default the optimised build/fuzz is configured and built.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: tools/fuzz.sh [SECONDS]" >&2
  exit 2
fi
cores=$(nproc 2>/dev/null || echo 2)
jobs=${FUZZ_JOBS:-$cores}
targets=(tables data_file record base64 stored_record script)

dir=${FUZZ_BUILD:-}
if [ -z "$dir" ]; then
  tools/setup.sh
  dir=build/fuzz
  cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRIMHOLD_FUZZ=ON -DBRIMHOLD_BENCH=OFF >/dev/null
fi
cmake --build "$dir" -j "$cores" --target fuzz_all

bin=$dir/tests/fuzz
seeds=$dir/fuzz-seeds
"$bin/fuzz_make_seeds" "$seeds"
mkdir -p "$dir/fuzz-crashes" "$dir/fuzz-logs"

# Leaks are reported by the ordinary sanitizer tests; here they would only stop a run
# at its end without saying which input leaked.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_one() {
  local t=$1 corpus=$dir/fuzz-corpus/$1 rc=0
  mkdir -p "$corpus"
  "$bin/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/fuzz-crashes/$t-" "$corpus" "$seeds/$t" >"$dir/fuzz-logs/$t.log" 2>&1 ||
    rc=$?
  [ "$rc" -eq 0 ] || return "$rc"
  # Keep only the inputs that still add coverage, so later runs start quickly.
  rm -rf "$corpus.merged"
  mkdir "$corpus.merged"
  if "$bin/fuzz_$t" -merge=1 -timeout=20 -rss_limit_mb=2048 "$corpus.merged" "$corpus" \
       >"$dir/fuzz-logs/$t.merge.log" 2>&1; then
    rm -rf "$corpus"
    mv "$corpus.merged" "$corpus"
  else
    rm -rf "$corpus.merged"
  fi
}

echo "== fuzzing ${#targets[@]} targets for ${seconds} s each, $jobs at a time"
declare -A pid_of=()
declare -A status_of=()
running=()
for t in "${targets[@]}"; do
  while [ ${#running[@]} -ge "$jobs" ]; do
    wait -n || true
    still=()
    for r in "${running[@]}"; do
      if kill -0 "${pid_of[$r]}" 2>/dev/null; then still+=("$r"); fi
    done
    running=("${still[@]}")
  done
  run_one "$t" &
  pid_of[$t]=$!
  running+=("$t")
done
for t in "${targets[@]}"; do
  if wait "${pid_of[$t]}"; then status_of[$t]=0; else status_of[$t]=$?; fi
done

failed=0
printf '%-16s %14s %10s  %s\n' target executions corpus result
for t in "${targets[@]}"; do
  log=$dir/fuzz-logs/$t.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  units=$(find "$dir/fuzz-corpus/$t" -type f | wc -l)
  if [ "${status_of[$t]}" -eq 0 ]; then
    printf '%-16s %14s %10s  %s\n' "$t" "${runs:-?}" "$units" ok
  else
    printf '%-16s %14s %10s  %s\n' "$t" "${runs:-?}" "$units" "FAILED (exit ${status_of[$t]})"
    failed=1
  fi
done
for t in "${targets[@]}"; do
  if [ "${status_of[$t]}" -ne 0 ]; then
    echo "== $t: $dir/fuzz-logs/$t.log"
    tail -n 60 "$dir/fuzz-logs/$t.log"
  fi
done
exit $failed
