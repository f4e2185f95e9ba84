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
check "the report names the scenes" 'grep -q "\"name\": \"1_Consent\"" "$work/r.json"'
check "the report counts frames" 'grep -q "\"frames\": 320" "$work/r.json"'
check "the report lists no errors" 'grep -q "\"errors\": \[\]" "$work/r.json"'
check "the run prints what happened" 'grep -q "scene 0_Logo" "$work/out"'
check "the store is in the data dir" '[ -f "$work/store/prefs.sqlite3" ]'

# A headless run, the battle scene included, opens no window, draws no text and
# plays no sound: none of SDL2's libraries nor fontconfig is loaded.
LD_DEBUG=files "$game" --headless --seconds 12 --data-dir "$work/headless" --report "$work/h.json" \
  >/dev/null 2>"$work/libs"
check "the headless run reaches the battle scene" 'grep -q "\"name\": \"GamePlay\"" "$work/h.json"'
check "a headless run loads no SDL2 library nor fontconfig" \
  '! grep -E "file=lib(SDL2|fontconfig)" "$work/libs"'

# The second run on that store starts in the main scene: a script taps through every page
# and tab of the lobby's panels, closes them, asks to leave and stays.
"$game" --headless --seconds 12 --data-dir "$work/headless" --report "$work/p.json" \
  --script "$(dirname "$0")/lobby_panels_script.txt" >/dev/null 2>"$work/err"
check "a script through every lobby page and tab exits 0" '[ $? -eq 0 ]'
check "and every object it taps is there" 'grep -q "\"errors\": \[\]" "$work/p.json"'

# A third run draws one turret and then ten with taps on the shop's draw buttons, closing
# both result screens: the stored record has the gems spent and eleven turrets in the bag.
"$game" --headless --seconds 5 --data-dir "$work/headless" --report "$work/d.json" \
  --script "$(dirname "$0")/draws_script.txt" >/dev/null 2>"$work/err"
check "a script drawing one turret and ten exits 0" '[ $? -eq 0 ]'
check "and every object it taps is there" 'grep -q "\"errors\": \[\]" "$work/d.json"'
check "the draws are paid and land in the bag" \
  'python3 -c "import json,sys; p=json.load(open(sys.argv[1]))[\"player\"]; sys.exit(not (p[\"gem\"] == 0 and len(p[\"bag\"]) == 11))" "$work/d.json"'

"$game" --headless --seconds >/dev/null 2>"$work/err"
check "a bad argument exits 2" '[ $? -eq 2 ]'
check "a bad argument prints the reason and the usage" 'grep -q "needs a value" "$work/err" && grep -q "usage:" "$work/err"'

cp -r "$data" "$work/data"
printf '{\n  "objects": [\n    {"name": "A",}\n  ]\n}\n' >"$work/data/scenes/0_Logo.json"
"$game" --headless --seconds 1 --data-dir "$work/store" --game-data "$work/data" >/dev/null 2>"$work/err"
check "a malformed scene exits 1" '[ $? -eq 1 ]'
check "the error names the file and line" 'grep -q "0_Logo.json:3: trailing comma" "$work/err"'

cp -r "$data" "$work/data2"
: >"$work/data2/tables/Zombie.csv"
"$game" --headless --seconds 5 --data-dir "$work/store2" --game-data "$work/data2" --report "$work/r4.json" >/dev/null 2>"$work/err"
check "an empty table stops a headless start with exit 1" '[ $? -eq 1 ]'
check "the report of a failed start names the table" 'grep -q "Zombie.csv: the table has no rows" "$work/r4.json"'
check "the failed start stays on the logo" '! grep -q "1_Consent" "$work/r4.json"'

cp -r "$data" "$work/data3"
sed -i 's/"NextScene": "1_Consent"/"NextScene": "1_Nowhere"/' "$work/data3/scenes/0_Logo.json"
"$game" --headless --seconds 1 --data-dir "$work/store2" --game-data "$work/data3" --report "$work/r5.json" >/dev/null 2>"$work/err"
check "a setting naming a missing scene exits 1" '[ $? -eq 1 ]'
check "and names the file that names it" 'grep -q "0_Logo.json:[0-9]*: setting \"NextScene\" of GDriver names the scene \"1_Nowhere\"" "$work/err"'
check "the failed boot still writes its report" 'grep -q "1_Nowhere" "$work/r5.json"'

"$game" --version >"$work/out" 2>"$work/err"
check "--version prints the version" '[ $? -eq 0 ] && grep -Eq "^brimhold [0-9]+\.[0-9]+" "$work/out"'

"$game" --headless --seconds 1e18 >/dev/null 2>"$work/err"
check "a frame count that overflows exits 2" '[ $? -eq 2 ] && grep -q "more frames than a run can count" "$work/err"'
"$game" --headless --script "$work" >/dev/null 2>"$work/err"
check "a script that is a folder exits 2" '[ $? -eq 2 ] && grep -q "is a folder" "$work/err"'

printf 'at nan back\n' >"$work/nan.txt"
"$game" --headless --seconds 1 --data-dir "$work/store" --script "$work/nan.txt" >/dev/null 2>"$work/err"
check "a script time that is not a number exits 2" '[ $? -eq 2 ] && grep -q "nan.txt:1:" "$work/err"'

printf 'at 1 fly\n' >"$work/s.txt"
"$game" --headless --seconds 1 --data-dir "$work/store" --script "$work/s.txt" >/dev/null 2>"$work/err"
check "a malformed script exits 2" '[ $? -eq 2 ]'
check "the script error names the line" 'grep -q "s.txt:1: unknown command" "$work/err"'

# A PNG's signature, then its IHDR chunk: width 720 (0x2d0), height 1280 (0x500).
png_is_canvas() {
  [ "$(od -An -tx1 -N24 "$1" 2>/dev/null | tr -d ' \n')" = "89504e470d0a1a0a0000000d49484452000002d000000500" ]
}

env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy "$game" --headless --seconds 2 --data-dir "$work/store" \
  --screenshot "$work/shot.png" --at 1 --report "$work/r2.json" >"$work/out" 2>"$work/err"
check "a headless screenshot exits 0" '[ $? -eq 0 ]'
check "the screenshot is a 720 x 1280 PNG" 'png_is_canvas "$work/shot.png"'
check "the run goes on to its end after the screenshot" 'grep -q "\"frames\": 128" "$work/r2.json"'

"$game" --headless --seconds 1 --data-dir "$work/store" --screenshot "$work/late.png" --at 5 >/dev/null 2>"$work/err"
check "a screenshot after the end exits 2" '[ $? -eq 2 ] && grep -q "after the end of the run" "$work/err"'

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --seconds 1 --data-dir "$work/store" >/dev/null 2>"$work/err"
check "without a display the window mode exits 2" '[ $? -eq 2 ]'
check "and says so in one line" '[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "no display" "$work/err"'

if command -v xvfb-run >/dev/null; then
  # The GL and D-Bus libraries a window loads keep a few allocations until exit,
  # which a sanitizer build would report as leaks.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" xvfb-run -a "$game" --seconds 2 \
    --data-dir "$work/store" --screenshot "$work/window.png" --at 1 --report "$work/r3.json" >/dev/null 2>"$work/err"
  check "a window run under Xvfb exits 0" '[ $? -eq 0 ]'
  check "the window run writes its screenshot" 'png_is_canvas "$work/window.png"'
  check "the window run draws frames" 'grep -Eq "\"frames\": [1-9][0-9]+" "$work/r3.json"'
fi

exit $fail
