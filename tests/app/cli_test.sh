#!/usr/bin/env bash
# The brimhold executable as a user runs it: exit codes, the report, error texts.
set -u
game=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }

"$game" --headless --seconds 5 --data-dir "$work/store" --report "$work/r.json" >"$work/out" 2>"$work/err"
check "a headless run exits 0" '[ $? -eq 0 ]'
check "the report names the scenes" 'grep -q "\"name\": \"Bootstrap_Next\"" "$work/r.json"'
check "the report counts frames" 'grep -q "\"frames\": 320" "$work/r.json"'
check "the report lists no errors" 'grep -q "\"errors\": \[\]" "$work/r.json"'
check "the run prints what happened" 'grep -q "scene Bootstrap" "$work/out"'
check "the store is in the data dir" '[ -f "$work/store/prefs.sqlite3" ]'

"$game" --headless --seconds >/dev/null 2>"$work/err"
check "a bad argument exits 2" '[ $? -eq 2 ]'
check "a bad argument prints the reason and the usage" 'grep -q "needs a value" "$work/err" && grep -q "usage:" "$work/err"'

cp -r "$data" "$work/data"
printf '{\n  "objects": [\n    {"name": "A",}\n  ]\n}\n' >"$work/data/scenes/Bootstrap.json"
"$game" --headless --seconds 1 --data-dir "$work/store" --game-data "$work/data" >/dev/null 2>"$work/err"
check "a malformed scene exits 1" '[ $? -eq 1 ]'
check "the error names the file and line" 'grep -q "Bootstrap.json:3: trailing comma" "$work/err"'

printf 'at 1 fly\n' >"$work/s.txt"
"$game" --headless --seconds 1 --data-dir "$work/store" --script "$work/s.txt" >/dev/null 2>"$work/err"
check "a malformed script exits 2" '[ $? -eq 2 ]'
check "the script error names the line" 'grep -q "s.txt:1: unknown command" "$work/err"'

exit $fail
