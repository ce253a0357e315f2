#!/usr/bin/env bash
# Closing the locked window while a PIN is being checked ends the program at once, and frees the
# data folder, however long the check would still take: the stored hash here is the dearest the
# lock checks, over a second's work on this kind of machine.
set -euo pipefail
aurelo="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# PIN 2468 at 12 passes over 256 MiB.
pin_hash='$argon2id$v=19$m=262144,t=12,p=1$RM7xzN7Ldc3Ij4iBSCpCjw$cEuxLAeAFr3Ouy9rjtnTDvcEC0FHztkjRwoG6SvoHt8'
source "$here/lock_session.sh"

start_window
tree locked
# The press answers once the pad has sent the PIN on: the check runs from then on.
tree press 1 3 5 7 确定
/usr/bin/python3 "$here/close_window.py" "$window"
closed=$(date +%s%N)

# Gone, lock file and all, within half a second of the close: the check alone takes longer.
lock="$XDG_DATA_HOME/Aurelo/aurelo.lock"
took=0
while [ "$took" -lt "${AURELO_EXIT_BOUND_MS:-500}" ]; do
    if ! kill -0 "$app" 2>/dev/null && [ ! -e "$lock" ]; then break; fi
    sleep 0.01
    took=$((($(date +%s%N) - closed) / 1000000))
done
kill -0 "$app" 2>/dev/null && fail "still running ${took} ms after its window closed"
[ -e "$lock" ] && fail "the data folder is still locked ${took} ms after the window closed"
status=0
wait "$app" || status=$?
app=""
[ "$status" -eq 0 ] || fail "exit status $status after closing the window"
echo "gone ${took} ms after the close"
echo "1 passed, 0 failed"
