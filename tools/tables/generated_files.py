"""Writes a generator's files, or with --check only reports the ones that are out of date."""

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
