#!/usr/bin/env bash
# Starts the real program in a real window under Xvfb: its title and size, a second start that
# hands over to the first and exits 0, one with --record that opens the first one's record screen,
# and closing the window as a user would, which ends the process with status 0.
set -euo pipefail
aurelo="$1"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/session.sh"
scratch_folders
start_display
first=""
stop_at_exit first

"$aurelo" &
first=$!
window="$(main_window)"
[ -n "$window" ] || fail "no window titled 'Aurelo Velto'"
[ "$(xdotool getwindowname "$window")" = "Aurelo Velto" ] || fail "title"
geometry="$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
[ "$geometry" = "430x920" ] || fail "size is $geometry, not 430x920"

# A second start reaches the first, asks it to raise its window and ends at once.
second=0
timeout 60 "$aurelo" 2>"$scratch/second.err" || second=$?
[ "$second" -eq 0 ] || fail "second start exited $second: $(cat "$scratch/second.err")"
grep -q "already running" "$scratch/second.err" && fail "the second start did not reach the first"
kill -0 "$first" || fail "the first instance is gone"
[ "$(xdotool search --name '^Aurelo Velto$' | wc -l)" -eq 1 ] || fail "a second window opened"

# What the window shows, as the user sees it, and whether it shows what shot NAME showed.
shot() { import -window "$window" "$scratch/$1.png"; }
shows() {
    shot now
    local differing
    differing="$(compare -metric AE -fuzz 5% "$scratch/now.png" "$scratch/$1.png" null: 2>&1)"
    [ "${differing%%.*}" -lt 2000 ] 2>/dev/null
}
# The bounds only end a wait for a screen that never comes.
until_shows() { for _ in $(seq 150); do shows "$1" && return 0; sleep 0.2; done; return 1; }
until_leaves() { for _ in $(seq 150); do shows "$1" || return 0; sleep 0.2; done; return 1; }
# Shot NAME once the window has stopped changing.
settled() {
    shot "$1"
    for _ in $(seq 150); do
        sleep 0.3
        shows "$1" && return 0
        shot "$1"
    done
    return 1
}
# Past the first start's introduction to the home screen; the record screen as its button opens
# it, and closed again.
xdotool mousemove --window "$window" 398 28 click 1
settled home || fail "the home screen did not settle"
xdotool mousemove --window "$window" 215 382 click 1
until_leaves home || fail "the home screen's record button opened nothing"
settled record || fail "the record screen did not settle"
xdotool mousemove --window "$window" 30 33 click 1
until_shows home || fail "closing the record screen did not lead home"

timeout 60 "$aurelo" --record 2>"$scratch/record.err" || second=$?
[ "$second" -eq 0 ] || fail "a second start with --record exited $second: $(cat "$scratch/record.err")"
grep -qF "its record screen opened" "$scratch/record.err" ||
    fail "a second start with --record said: $(cat "$scratch/record.err")"
until_shows record || fail "a second start with --record did not open the first one's record screen"

/usr/bin/python3 "$here/close_window.py" "$window"
status=0
wait "$first" || status=$?
first=""
[ "$status" -eq 0 ] || fail "exit status $status after closing the window"
echo "2 passed, 0 failed"
