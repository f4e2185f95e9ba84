#!/usr/bin/python3
"""Draws the progress of an --autoplay run.

    tools/plot_progress.py REPORT.json OUT.png

REPORT.json is the --report of a run with --autoplay; its "progress" list holds one
entry per simulated minute. The picture has three panels over the minutes: the
stage (with each boss kill marked), the player level (with the board's damage per
second beside it, when the report has it: "dps"), and gold on a log scale.
Uses Debian's python3-matplotlib (tools/setup.sh installs it).
"""

import json
import sys


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        with open(argv[1], encoding="utf-8") as f:
            report = json.load(f)
    except (OSError, ValueError) as e:
        print(f"plot_progress: cannot read {argv[1]}: {e}", file=sys.stderr)
        return 1
    progress = report.get("progress") if isinstance(report, dict) else None
    if not isinstance(progress, list) or not progress:
        print(f"plot_progress: {argv[1]} has no progress list (run with --autoplay --report)",
              file=sys.stderr)
        return 1
    try:
        minutes = [float(e["minute"]) for e in progress]
        stage = [float(e["stage"]) for e in progress]
        level = [float(e["level"]) for e in progress]
        gold = [max(float(e["gold"]), 1.0) for e in progress]
        dps = [float(e["dps"]) for e in progress] if all("dps" in e for e in progress) else None
    except (KeyError, TypeError, ValueError) as e:
        print(f"plot_progress: a progress entry lacks a number: {e}", file=sys.stderr)
        return 1

    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    hours = minutes[-1] > 180
    x = [m / 60 for m in minutes] if hours else minutes
    unit = "hours" if hours else "minutes"
    fig, (a, b, c) = plt.subplots(3, 1, sharex=True, figsize=(8, 9))
    a.plot(x, stage, color="tab:red")
    a.set_ylabel("stage")
    kills = [x[i] for i in range(1, len(stage)) if stage[i] > stage[i - 1]]
    if len(kills) <= 60:
        for k in kills:
            a.axvline(k, color="tab:red", alpha=0.15)
    a.set_title(f"autoplay: stage {int(stage[-1])}, level {int(level[-1])} after "
                f"{x[-1]:g} {unit}")
    b.plot(x, level, color="tab:blue")
    b.set_ylabel("player level")
    if dps:
        d = b.twinx()
        d.plot(x, dps, color="tab:green")
        d.set_ylabel("board damage per second", color="tab:green")
    c.plot(x, gold, color="goldenrod")
    c.set_yscale("log")
    c.set_ylabel("gold (log)")
    c.set_xlabel(unit)
    for axis in (a, b, c):
        axis.grid(True, alpha=0.3)
    fig.tight_layout()
    try:
        fig.savefig(argv[2], dpi=100)
    except OSError as e:
        print(f"plot_progress: cannot write {argv[2]}: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
