#!/usr/bin/env bash
# Whole-process boot of the built game, as a player meets it: each run is a new
# process, timed from its spawn to its exit, with its peak memory (the largest
# resident set, from getrusage). Median of the runs.
#
#   tools/boot_measure.sh [--runs N] [BINARY [GAME OPTION...]]
#       default: 15 runs of build/release/app/brimhold; the game options are added
#       to every run (e.g. --game-data DIR to time another binary on its own data)
#
# Prints one line a figure, "NAME MEDIAN_MS MEDIAN_PEAK_MB MIN_MS MAX_MS":
#   process_start   --help: the process, its shared libraries, its own start-up
#   first_machine   a machine's first start: no font answer cached, no store
#   first_player    a new player on a machine that has started the game before
#   second_run      the same player's next start (store and font answer kept)
# The boot runs are headless and end right after the first "GamePlay" frame (the
# game time at which each case enters GamePlay is read from one run's report).
# Data folders are made under build/, on the disk a player's would be on.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=15
if [ "${1:-}" = "--runs" ]; then
  runs=$2
  shift 2
fi
binary=${1:-build/release/app/brimhold}
[ $# -gt 0 ] && shift
if [ ! -x "$binary" ]; then
  echo "boot_measure: no game binary at $binary (build it first: tools/build.sh release)" >&2
  exit 2
fi

exec python3 - "$binary" "$runs" "$@" <<'EOF'
import json, os, shutil, statistics, subprocess, sys, tempfile, time

binary, runs, extra = os.path.abspath(sys.argv[1]), int(sys.argv[2]), sys.argv[3:]
step = 1.0 / 64  # the headless frame
os.makedirs("build", exist_ok=True)
scratch = tempfile.mkdtemp(prefix="brimhold-measure-", dir="build")

# Each run is spawned and timed by a small C program of our own, not by this
# script: a process inherits the peak resident set of the process it was spawned
# from (the kernel keeps the larger across exec), and python's own 13 MB would
# otherwise stand in for the game's peak whenever the game's is smaller.
probe_source = r"""
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
extern char** environ;
int main(int argc, char** argv) {
  struct timespec a, b;
  clock_gettime(CLOCK_MONOTONIC, &a);
  posix_spawn_file_actions_t quiet;  /* the game's output is dropped */
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  if (posix_spawn(&pid, argv[1], &quiet, NULL, argv + 1, environ) != 0) return 2;
  int status;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) < 0) return 2;
  clock_gettime(CLOCK_MONOTONIC, &b);
  printf("%lld %ld %d\n", (long long)(b.tv_sec - a.tv_sec) * 1000000000LL + (b.tv_nsec - a.tv_nsec),
         usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return 0;
}
"""
probe = os.path.join(scratch, "spawn_probe")
with open(probe + ".c", "w") as f:
    f.write(probe_source)
if subprocess.run(["cc", "-O2", "-o", probe, probe + ".c"]).returncode != 0:
    shutil.rmtree(scratch, ignore_errors=True)
    sys.exit("boot_measure: cannot build the spawn probe (a C compiler, cc, is needed)")

def run(args, home):
    """Spawns the game with HOME replaced, output dropped: (ms, peak MB, status)."""
    env = {k: v for k, v in os.environ.items() if k not in ("HOME", "XDG_CACHE_HOME")}
    env["HOME"] = home
    out = subprocess.run([probe, binary] + args + extra, env=env, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, check=True).stdout
    ns, kb, status = out.split()
    return int(ns) / 1e6, int(kb) / 1024.0, int(status)

def folder(name):
    path = os.path.join(scratch, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path

def gameplay_at(store, home):
    """Game time at which GamePlay is entered from this store and home (one run)."""
    report = os.path.join(scratch, "report.json")
    _, _, status = run(["--headless", "--seconds", "30", "--data-dir", store,
                        "--report", report], home)
    with open(report) as f:
        scenes = json.load(f).get("scenes", [])
    at = [s.get("at", 0.0) for s in scenes if s.get("name") == "GamePlay"]
    if status != 0 or not at:
        sys.exit("boot_measure: the game did not reach GamePlay in 30 seconds")
    return at[0]

def boot_args(store, at):
    return ["--headless", "--seconds", "%.6f" % (at + step), "--data-dir", store]

def report(name, samples):
    ms = [s[0] for s in samples]
    mb = [s[1] for s in samples]
    if any(s[2] != 0 for s in samples):
        sys.exit("boot_measure: a %s run failed" % name)
    print("%s %.2f %.1f %.2f %.2f" % (name, statistics.median(ms), statistics.median(mb),
                                      min(ms), max(ms)), flush=True)

try:
    cached_home = folder("home")
    new_player_at = gameplay_at(folder("probe"), cached_home)  # also fills the font answer
    returning_store = folder("returning")
    gameplay_at(returning_store, cached_home)  # the player's first start
    returning_at = gameplay_at(returning_store, cached_home)

    report("process_start", [run(["--help"], cached_home) for _ in range(runs)])

    samples = []
    for _ in range(runs):
        samples.append(run(boot_args(folder("store"), new_player_at), folder("fresh_home")))
    report("first_machine", samples)

    samples = []
    for _ in range(runs):
        samples.append(run(boot_args(folder("store"), new_player_at), cached_home))
    report("first_player", samples)

    report("second_run", [run(boot_args(returning_store, returning_at), cached_home)
                          for _ in range(runs)])
finally:
    shutil.rmtree(scratch, ignore_errors=True)
EOF
