#!/usr/bin/env bash
# The locked window as a screen reader meets it, over AT-SPI: while the PIN pad covers the window
# nothing behind it is listed or can be pressed; once the PIN is entered on the pad's own buttons
# the today screen is there again and answers. A second run: a start with --record while locked
# opens nothing yet, and its record screen opens once the PIN is entered.
set -euo pipefail
aurelo="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# PIN 2468, hashed as the program hashes it.
pin_hash='$argon2id$v=19$m=65536,t=3,p=1$AobtAoc9lZF9GDchO09FCA$sWQGL0pgJoWi+SJsuIdznZOLrkcnn7USxh3ZoJC6loY'
source "$here/lock_session.sh"

start_window
tree locked
tree press 2 4 6 8 确定
tree shows 编辑今天 今天 我的
tree press 编辑今天
tree shows 保存
tree reads 只给自己看的笔记

# Asked again each second while it stays open: on a busy machine the first request has been
# seen to go unanswered, and a user would press close again.
for _ in $(seq 30); do
    /usr/bin/python3 "$here/close_window.py" "$window"
    for _ in $(seq 10); do kill -0 "$app" 2>/dev/null || break 2; sleep 0.1; done
done
status=0
wait "$app" || status=$?
app=""
[ "$status" -eq 0 ] || fail "exit status $status after closing the window"

start_aurelo
window="$(main_window)"
[ -n "$window" ] || fail "no window on the second run: $(cat "$scratch/aurelo.err")"
tree locked
timeout 60 "$aurelo" --record 2>"$scratch/record.err" || status=$?
[ "$status" -eq 0 ] || fail "a second start with --record exited $status: $(cat "$scratch/record.err")"
grep -qF "its record screen opened" "$scratch/record.err" ||
    fail "a second start with --record said: $(cat "$scratch/record.err")"
tree locked
tree press 2 4 6 8 确定
tree shows 保存 关闭
echo "2 passed, 0 failed"
