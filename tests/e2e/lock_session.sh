# Sourced by the lock's end-to-end tests: a private D-Bus session with the accessibility bus, a
# display of its own, and a data folder whose settings hold the app lock with a PIN.
# Defines what session.sh does, tree, start_aurelo (sets $app) and start_window (sets $window).
# The caller sets $aurelo and $pin_hash first.

source "$here/session.sh"
screen_reader_session "$@"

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

# Starts the program and waits for its window.
start_window() {
    start_aurelo
    window="$(main_window)"
    [ -n "$window" ] || fail "no window titled 'Aurelo Velto': $(cat "$scratch/aurelo.err")"
}
