"""Shared by the template generators: reading a content table, and writing their files (with --check only reporting the ones out of date)."""

import csv
import sys


def write_or_check(targets, argv):
    """targets: (path, text) pairs. Returns the exit code: 1 when --check finds stale files."""
    check = "--check" in argv
    changed = []
    for path, text in targets:
        old = path.read_text(encoding="utf-8") if path.exists() else None
        if old != text:
            changed.append(path.name)
            if not check:
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text, encoding="utf-8")
    if check and changed:
        print("out of date: " + ", ".join(changed), file=sys.stderr)
        return 1
    return 0


def read_table(path):
    """The rows of a shipped content table as dicts keyed by its header; blank lines skipped."""
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    return [dict(zip(rows[0], row)) for row in rows[1:] if row]
