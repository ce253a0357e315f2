#!/usr/bin/env bash
# Starts that cannot go on: each ends at once with status 101 and says on standard error what is
# wrong, before any window opens.
set -uo pipefail
aurelo="$1"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
touch "$scratch/file"
mkdir -p "$scratch/home" && touch "$scratch/home/Aurelo"

failed=0 passed=0
# check NAME XDG_DATA_HOME EXPECTED-TEXT-ON-STANDARD-ERROR
check() {
    local status=0
    # The bound only ends a start that wrongly went on to open its window.
    XDG_DATA_HOME="$2" timeout 60 "$aurelo" >/dev/null 2>"$scratch/err" || status=$?
    if [ "$status" -ne 101 ] || ! grep -qF -- "$3" "$scratch/err"; then
        echo "FAIL: $1: status $status, standard error: $(cat "$scratch/err")" >&2
        failed=$((failed + 1))
    else
        passed=$((passed + 1))
    fi
}

check "data home is a file" "$scratch/file" \
    "the data folder $scratch/file/Aurelo cannot be used: $scratch/file is not a folder"
check "data home inside a file" "$scratch/file/share" \
    "the data folder $scratch/file/share/Aurelo cannot be used: $scratch/file is not a folder"
check "data folder is a file" "$scratch/home" \
    "the data folder $scratch/home/Aurelo cannot be used: it is not a folder"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
