# Sourced by the lock's end-to-end tests: a private D-Bus session with the accessibility bus, a
# display of its own, and a data folder whose settings hold the app lock with a PIN.
# Defines: fail, start_aurelo (sets $app), main_window (prints the window's id), and $scratch.
# The caller sets $aurelo and $pin_hash first.

fail() { echo "FAIL: $*" >&2; exit 1; }

# Everything below talks to this session's bus only: the test re-runs itself inside one.
if [ -z "${AURELO_LOCK_SESSION:-}" ]; then
    exec dbus-run-session -- env AURELO_LOCK_SESSION=1 "$0" "$@"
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

# The accessibility bus of this session and display only; tests running beside this one have
# their own. Asked for its address until it answers.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$scratch/atspi.log" 2>&1 &
atspi=$!
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress         >/dev/null 2>&1 && break
    sleep 0.1
done
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress     >/dev/null 2>&1 || fail "no accessibility bus: $(cat "$scratch/atspi.log")"
unset QT_QPA_PLATFORM
export QT_QUICK_BACKEND=software QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# Past the introduction, the lock on, with the PIN as the program stores it.
printf '{"state":{"reminderEnabled":false,"reminderHour":21,"reminderMinute":0,"appLockEnabled":true,"onboarded":true,"pinHash":"%s","pinFailures":0,"pinRetryAt":null},"version":0}' \
    "$pin_hash" >"$XDG_DATA_HOME/Aurelo/velto-settings.json"
# Today's entry, with a note only its owner should read.
today="$(date +%F)"
printf '{"state":{"entries":{"%s":{"id":"m5d4ruo0i","entryDate":"%s","score":7,"note":"只给自己看的笔记","tagIds":[],"createdAt":"%sT00:00:00.000Z","updatedAt":"%sT00:00:00.000Z"}},"deletedDates":[],"deletedAt":{}},"version":0}' \
    "$today" "$today" "$today" "$today" >"$XDG_DATA_HOME/Aurelo/velto-mood.json"

tree() { /usr/bin/python3 "$here/lock_tree.py" "$@"; }

start_aurelo() {
    "$aurelo" 2>"$scratch/aurelo.err" &
    app=$!
}

# Waits until the window is mapped; the bound only ends a start that never opens one.
main_window() {
    timeout 90 xdotool search --sync --onlyvisible --name '^Aurelo Velto$' | head -n 1 || true
}
