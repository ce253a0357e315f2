#!/usr/bin/env bash
# The real program's command line and environment: --help, and starts that cannot go on because
# of an option or a service address, which end with status 101 and say why on standard error,
# also while another instance runs; a second start still hands over to the first.
set -uo pipefail
aurelo="$1"

source "$(dirname "$0")/session.sh"
scratch_folders
first=""
stop_at_exit first
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
unset AURELO_API_BASE

failed=0 passed=0
# expect NAME STATUS TEXT-ON-STANDARD-ERROR-OR-OUTPUT [ENV=VALUE ...] -- ARGUMENTS...
expect() {
    local name="$1" want="$2" text="$3" status=0
    shift 3
    local env=()
    while [ "$1" != "--" ]; do env+=("$1"); shift; done
    shift
    # The bound only ends a start that wrongly went on to open its window.
    env "${env[@]}" timeout 60 "$aurelo" "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
    if [ "$status" -ne "$want" ] || ! grep -qF -- "$text" "$scratch/out" "$scratch/err"; then
        echo "FAIL: $name: status $status (want $want)," \
             "output: $(cat "$scratch/out"), standard error: $(cat "$scratch/err")" >&2
        failed=$((failed + 1))
    else
        passed=$((passed + 1))
    fi
}

refusals() {
    local when="$1"
    expect "refused --api-base $when" 101 \
        'error: the service address "http://aurelo.example.com/api" given by --api-base cannot be used: it must use https' \
        -- --api-base http://aurelo.example.com/api
    expect "refused --api-base= $when" 101 \
        'error: the service address "https://aurelo.example.com/api/" given by --api-base cannot be used: its path must end in /api' \
        -- --api-base=https://aurelo.example.com/api/
    expect "refused AURELO_API_BASE $when" 101 \
        'error: the service address "https://user@aurelo.example.com/api" given by AURELO_API_BASE cannot be used' \
        AURELO_API_BASE=https://user@aurelo.example.com/api --
    expect "refused --api-base over an accepted AURELO_API_BASE $when" 101 \
        'given by --api-base cannot be used: its port is out of range' \
        AURELO_API_BASE=https://aurelo.example.com/api -- --api-base https://aurelo.example.com:0/api
    expect "unknown option $when" 101 "error: Unknown option 'sync'." -- --sync
    expect "option without its value $when" 101 "error: Missing value after '--api-base'." -- --api-base
    expect "--help $when" 0 "AURELO_API_BASE" AURELO_API_BASE=nonsense -- --help
    [ "$(wc -c <"$scratch/err")" -eq 0 ] || { echo "FAIL: --help $when wrote to standard error" >&2; failed=$((failed + 1)); }
}

refusals "with no instance running"

# Without any display: the options are answered before the program would need one.
nodisplay=(-u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY)
expect "--help without a display" 0 "Usage: $aurelo [options]" "${nodisplay[@]}" -- --help
expect "refused --api-base without a display" 101 \
    'given by --api-base cannot be used: it must use https' \
    "${nodisplay[@]}" -- --api-base http://aurelo.example.com/api
expect "unknown option without a display" 101 "error: Unknown option 'sync'." \
    "${nodisplay[@]}" -- --sync

# Now with one running: the same starts end the same way, and an accepted address hands over.
# None of the starts above may have left a socket behind that the wait below would take for it.
if compgen -G "$XDG_RUNTIME_DIR/aurelo-*" >/dev/null; then
    echo "FAIL: a start that should have ended listened for later starts" >&2
    failed=$((failed + 1))
    rm -f "$XDG_RUNTIME_DIR"/aurelo-*
fi
"$aurelo" --api-base=http://127.0.0.1:9/api >"$scratch/first.out" 2>"$scratch/first.err" &
first=$!
if ! wait_for_instance "$first"; then
    echo "FAIL: the first instance never listened: $(cat "$scratch/first.err")" >&2
    exit 1
fi

refusals "while an instance runs"
expect "an accepted --api-base hands over" 0 "note: --api-base applies to a new start only" \
    -- --api-base https://aurelo.example.com/api
expect "an accepted --api-base over a refused AURELO_API_BASE hands over" 0 "note: --api-base" \
    AURELO_API_BASE=ftp://127.0.0.1/api -- --api-base=http://localhost:8787/api
status=0
timeout 60 "$aurelo" >"$scratch/out" 2>"$scratch/err" || status=$?
if [ "$status" -ne 0 ] || [ -s "$scratch/err" ]; then
    echo "FAIL: a plain second start: status $status, standard error: $(cat "$scratch/err")" >&2
    failed=$((failed + 1))
else
    passed=$((passed + 1))
fi
kill -0 "$first" 2>/dev/null || { echo "FAIL: the first instance is gone" >&2; failed=$((failed + 1)); }

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
