#!/usr/bin/env bash
# The real program's main screens as a screen reader meets them, over AT-SPI, on a private
# session bus with its accessibility bus and a display of its own (screen_reader_tree.py).
set -euo pipefail
aurelo="$1"
here="$(cd "$(dirname "$0")" && pwd)"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Everything below talks to this session's bus only: the test re-runs itself inside one.
if [ -z "${AURELO_READER_SESSION:-}" ]; then
    exec dbus-run-session -- env AURELO_READER_SESSION=1 "$0" "$@"
fi

scratch="$(mktemp -d)"
app="" xvfb="" atspi=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    [ -n "$atspi" ] && kill "$atspi" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" \
    >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
read -r display <"$scratch/display" || fail "Xvfb named no display: $(cat "$scratch/xvfb.log")"
export DISPLAY=":$display"

export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/Aurelo" && chmod 700 "$XDG_RUNTIME_DIR"

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$scratch/atspi.log" 2>&1 &
atspi=$!
address() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1
}
for _ in $(seq 100); do address && break; sleep 0.1; done
address || fail "no accessibility bus: $(cat "$scratch/atspi.log")"
unset QT_QPA_PLATFORM
export QT_QUICK_BACKEND=software QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# Past the introduction, with today and yesterday recorded.
printf '{"state":{"reminderEnabled":false,"reminderHour":21,"reminderMinute":0,"appLockEnabled":false,"onboarded":true,"pinHash":null,"pinFailures":0,"pinRetryAt":null},"version":0}' \
    >"$XDG_DATA_HOME/Aurelo/velto-settings.json"
today="$(date +%F)" yesterday="$(date -d yesterday +%F)"
entry() {
    printf '"%s":{"id":"%s","entryDate":"%s","score":%s,"note":"%s","tagIds":[],"createdAt":"%sT00:00:00.000Z","updatedAt":"%sT00:00:00.000Z"}' \
        "$1" "$2" "$1" "$3" "$4" "$1" "$1"
}
printf '{"state":{"entries":{%s,%s},"deletedDates":[],"deletedAt":{}},"version":0}' \
    "$(entry "$today" m5d4ruo0i 7 晚饭很好吃)" "$(entry "$yesterday" m5d4ruo0j 4 有点累)" \
    >"$XDG_DATA_HOME/Aurelo/velto-mood.json"

"$aurelo" 2>"$scratch/aurelo.err" &
app=$!
/usr/bin/python3 "$here/screen_reader_tree.py" 晚饭很好吃 有点累 ||
    fail "standard error: $(cat "$scratch/aurelo.err")"
