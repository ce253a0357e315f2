# Sourced by the end-to-end tests: a private session bus, a scratch folder with the XDG folders
# in it that goes at exit with the processes named by stop_at_exit, a display and an
# accessibility bus of the test's own. Defines fail and the functions below.

fail() { echo "FAIL: $*" >&2; exit 1; }

# Re-runs the calling test inside a session bus of its own; call it before anything else with
# the test's arguments.
private_session() {
    [ -n "${AURELO_E2E_SESSION:-}" ] && return 0
    exec dbus-run-session -- env AURELO_E2E_SESSION=1 "$0" "$@"
}

stopped_at_exit=()
# Each NAME holds a process id, or nothing once the test has waited for it; read at exit.
stop_at_exit() { stopped_at_exit+=("$@"); }
# The last started goes first: the program before its display and buses.
cleanup() {
    local i name
    for ((i = ${#stopped_at_exit[@]} - 1; i >= 0; i--)); do
        name="${stopped_at_exit[i]}"
        [ -n "${!name:-}" ] && kill "${!name}" 2>/dev/null && wait "${!name}" 2>/dev/null || true
    done
    rm -rf "$scratch"
}

# Makes $scratch, removed at exit, and puts the program's data, settings, caches and sockets in
# it rather than in the home.
scratch_folders() {
    scratch="$(mktemp -d)"
    trap cleanup EXIT
    export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
    export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}

# Xvfb picks a free display itself and names it once it accepts clients, so no other X server
# starting on this machine at the same moment can take the display from under this test.
start_display() {
    mkfifo "$scratch/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" \
        >"$scratch/xvfb.log" 2>&1 &
    xvfb=$!
    stop_at_exit xvfb
    local display
    read -r display <"$scratch/display" || fail "Xvfb named no display: $(cat "$scratch/xvfb.log")"
    export DISPLAY=":$display"
    unset QT_QPA_PLATFORM
    export QT_QUICK_BACKEND=software
}

# The accessibility bus of this session and display only; tests running beside this one have
# their own. Asked for its address until it answers.
start_accessibility_bus() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$scratch/atspi.log" 2>&1 &
    atspi=$!
    stop_at_exit atspi
    local _
    for _ in $(seq 100); do accessibility_bus_answers && break; sleep 0.1; done
    accessibility_bus_answers || fail "no accessibility bus: $(cat "$scratch/atspi.log")"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}
# All of the above for a test that reads the program as a screen reader does, with the data
# folder made for the test to fill; $app, the program's process once started, goes at exit.
screen_reader_session() {
    private_session "$@"
    scratch_folders
    mkdir -p "$XDG_DATA_HOME/Aurelo"
    start_display
    start_accessibility_bus
    app=""
    stop_at_exit app
}

accessibility_bus_answers() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1
}

# Waits until a window titled Aurelo Velto is mapped and prints its id; the bound only ends a
# start that never opens one.
main_window() {
    timeout 90 xdotool search --sync --onlyvisible --name '^Aurelo Velto$' | head -n 1 || true
}

# Waits for the instance PID to answer on its hand-over socket; fails when it never gets there.
# The bound only ends a start that never does.
wait_for_instance() {
    local _
    for _ in $(seq 600); do
        compgen -G "$XDG_RUNTIME_DIR/aurelo-*" >/dev/null && return 0
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    compgen -G "$XDG_RUNTIME_DIR/aurelo-*" >/dev/null
}
