#!/usr/bin/env bash
# The real program in a 1280 × 800 window, over AT-SPI and the keyboard, on a private session bus
# with its accessibility bus and a display of its own (wide_window_tree.py).
set -euo pipefail
aurelo="$1"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/session.sh"
screen_reader_session "$@"

# Past the introduction.
printf '{"state":{"reminderEnabled":false,"reminderHour":21,"reminderMinute":0,"appLockEnabled":false,"onboarded":true,"pinHash":null,"pinFailures":0,"pinRetryAt":null},"version":0}' \
    >"$XDG_DATA_HOME/Aurelo/velto-settings.json"

"$aurelo" 2>"$scratch/aurelo.err" &
app=$!
window="$(main_window)"
[ -n "$window" ] || fail "no window: $(cat "$scratch/aurelo.err")"
# There is no window manager: the window takes the size it is given.
xdotool windowsize --sync "$window" 1280 800
/usr/bin/python3 "$here/wide_window_tree.py" "$window" ||
    fail "standard error: $(cat "$scratch/aurelo.err")"
