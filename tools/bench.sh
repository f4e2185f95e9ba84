#!/usr/bin/env bash
# Builds the release build and runs every benchmark and tools/boot_measure.sh,
# printing their figures, then one table: each figure with a target
# (bench/targets.tsv), its target, and whether it holds.
#   tools/bench.sh [BENCHMARK OPTIONS]   (passed to every benchmark program)
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
tools/build.sh release >/dev/null
results=build/release/bench-results
rm -rf "$results"
mkdir -p "$results"
for b in build/release/bench/*_bench; do
  name=$(basename "$b")
  echo "== $name"
  "$b" --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@"
done
echo "== boot_measure"
tools/boot_measure.sh | tee "$results/boot_measure.txt"

python3 - "$results" bench/targets.tsv <<'PY'
import glob, json, os, sys

results, targets = sys.argv[1], sys.argv[2]
scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
figures = {}  # source -> value in seconds, or in MB for peaks
for path in glob.glob(os.path.join(results, "*.json")):
    with open(path) as f:
        data = json.load(f)
    for b in data.get("benchmarks", []):
        run = b.get("run_name", b.get("name"))
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("error_occurred"):
            continue
        value = b["real_time"] * scale[b.get("time_unit", "ns")]
        if b.get("run_type") == "aggregate" or run not in figures:
            figures[run] = value
measure = os.path.join(results, "boot_measure.txt")
if os.path.exists(measure):
    for line in open(measure):
        parts = line.split()
        if len(parts) >= 3:
            figures["boot_measure:" + parts[0]] = float(parts[1]) * 1e-3
            figures["boot_measure:" + parts[0] + ":peak"] = float(parts[2])

def value_in(source, unit):
    if source not in figures:
        return None
    v = figures[source]
    return v if unit == "MB" else v / scale[unit]

rows = []
failed = 0
for line in open(targets):
    if not line.strip() or line.startswith("#"):
        continue
    figure, source, limit, unit, origin = line.rstrip("\n").split("\t")
    value = value_in(source, unit)
    shown = "not run" if value is None else "%.3g %s" % (value, unit)
    if limit == "-":
        target, verdict = "-", "reported"
    else:
        if "*" in limit:
            factor, other = limit.split("*", 1)
            base = value_in(other, unit)
            bound = None if base is None else float(factor) * base
            target = "%s x %s" % (factor, other.split("/")[0]) + (
                "" if bound is None else " = %.3g %s" % (bound, unit))
        else:
            bound = float(limit)
            target = "<= %s %s" % (limit, unit)
        if value is None or bound is None:
            verdict = "not run"
        elif value <= bound:
            verdict = "holds"
        else:
            verdict = "MISSED"
            failed += 1
    rows.append((figure, shown, target, verdict, origin))

head = ("figure", "measured", "target", "verdict", "from")
widths = [max(len(r[i]) for r in rows + [head]) for i in range(5)]
print()
print("== targets")
for r in [head] + rows:
    print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
print("%d of %d targets missed" % (failed, sum(1 for r in rows if r[2] != "-")))
PY
