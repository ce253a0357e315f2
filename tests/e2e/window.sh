#!/usr/bin/env bash
# Starts the real program in a real window under Xvfb: its title and size, a second start that
# hands over to the first and exits 0, and closing the window as a user would, which ends the
# process with status 0.
set -euo pipefail
aurelo="$1"
here="$(cd "$(dirname "$0")" && pwd)"

if [ -z "${AURELO_UNDER_XVFB:-}" ]; then
    export AURELO_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

scratch="$(mktemp -d)"
trap 'kill "$first" 2>/dev/null || true; rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
export QT_QUICK_BACKEND=software

fail() { echo "FAIL: $*" >&2; exit 1; }

"$aurelo" &
first=$!
window=""
for _ in $(seq 100); do
    window="$(xdotool search --name '^Aurelo Velto$' 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no window titled 'Aurelo Velto'"
[ "$(xdotool getwindowname "$window")" = "Aurelo Velto" ] || fail "title"
geometry="$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
[ "$geometry" = "430x920" ] || fail "size is $geometry, not 430x920"

# A second start reaches the first, asks it to raise its window and ends at once.
timeout 10 "$aurelo"; second=$?
[ "$second" -eq 0 ] || fail "second start exited $second"
kill -0 "$first" || fail "the first instance is gone"
[ "$(xdotool search --name '^Aurelo Velto$' | wc -l)" -eq 1 ] || fail "a second window opened"

/usr/bin/python3 "$here/close_window.py" "$window"
status=0
for _ in $(seq 100); do
    kill -0 "$first" 2>/dev/null || break
    sleep 0.1
done
wait "$first" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after closing the window"
echo "1 passed, 0 failed"
