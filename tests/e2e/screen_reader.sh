#!/usr/bin/env bash
# The real program's main screens as a screen reader meets them, over AT-SPI, on a private
# session bus with its accessibility bus and a display of its own (screen_reader_tree.py).
set -euo pipefail
aurelo="$1"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/session.sh"
screen_reader_session "$@"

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
