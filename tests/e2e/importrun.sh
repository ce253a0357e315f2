#!/usr/bin/env bash
# The import from the real program's command line, with no display at all: a dry run prints the
# preview and changes nothing, a refused file ends with 101 and its reason, an import writes the
# data folder, keeping the days already there unless --take-imported, and is refused while an
# instance owns the folder.
set -uo pipefail
aurelo="$1"
data="$2" # the import fixtures

source "$(dirname "$0")/session.sh"
scratch_folders
first=""
stop_at_exit first
unset AURELO_API_BASE DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
journal="$XDG_DATA_HOME/Aurelo/velto-mood.json"

failed=0 passed=0
fail() { echo "FAIL: $1: status $status, output: $(cat "$scratch/out"), standard error: $(cat "$scratch/err")" >&2; failed=$((failed + 1)); }
run() { status=0; timeout 60 "$aurelo" "$@" >"$scratch/out" 2>"$scratch/err" || status=$?; }

run --import "$data/aurelo.csv" --dry-run
if [ "$status" -ne 0 ] || [ "$(head -n 1 "$scratch/out")" != "days: 3 skipped: 0" ] ||
    ! grep -qF "文件类型：Aurelo CSV 表格" "$scratch/out" ||
    ! grep -qF "共 3 天：2025-06-08 至 2025-06-10" "$scratch/out" ||
    ! grep -qF "对应的列：日期「date」" "$scratch/out" || [ -e "$journal" ]; then
    fail "a dry run prints the preview and writes nothing"
else passed=$((passed + 1)); fi

run --import "$data/no-usable-day.csv" --dry-run
if [ "$status" -ne 101 ] || ! grep -qF "第 2 行：日期「2025-13-01」无法识别" "$scratch/err"; then
    fail "a refused file says why"
else passed=$((passed + 1)); fi

run --import "$data/other-words.csv" --dry-run
if [ "$status" -ne 0 ] || ! grep -qE "^days: [0-9]+ skipped: [1-9]" "$scratch/out" ||
    ! grep -qF "跳过：第 " "$scratch/out"; then
    fail "a dry run lists the skipped rows with their reasons"
else passed=$((passed + 1)); fi

run --import "$data/aurelo.csv"
if [ "$status" -ne 0 ] || ! grep -qF '"2025-06-10"' "$journal" ||
    ! grep -qF "已导入 3 天：新增 3 天" "$scratch/out"; then
    fail "an import writes the data folder"
else passed=$((passed + 1)); fi

run --import "$data/export.json"
if [ "$status" -ne 0 ] || ! grep -qF "保留原有 3 天" "$scratch/out" ||
    ! grep -qF '"note":"早点睡了"' "$journal"; then
    fail "an import keeps the days already there"
else passed=$((passed + 1)); fi

run --import "$data/export.json" --take-imported
if [ "$status" -ne 0 ] || ! grep -qF "覆盖 3 天" "$scratch/out"; then
    fail "--take-imported replaces them"
else passed=$((passed + 1)); fi

run --import
if [ "$status" -ne 101 ] || ! grep -qF -- "--import needs a file." "$scratch/err"; then
    fail "--import without a file is refused"
else passed=$((passed + 1)); fi

# An instance owns the folder: the import is refused and the journal is left as it is.
before="$(cat "$journal")"
QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software "$aurelo" --api-base=http://127.0.0.1:9/api \
    >"$scratch/first.out" 2>"$scratch/first.err" &
first=$!
wait_for_instance "$first"
run --import "$data/aurelo.csv" --take-imported
if [ "$status" -ne 101 ] || ! grep -qF "is running on its data folder" "$scratch/err" ||
    [ "$(cat "$journal")" != "$before" ]; then
    fail "an import is refused while an instance runs"
else passed=$((passed + 1)); fi
run --import "$data/aurelo.csv" --dry-run
if [ "$status" -ne 0 ] || [ "$(head -n 1 "$scratch/out")" != "days: 3 skipped: 0" ]; then
    fail "a dry run still reads while an instance runs"
else passed=$((passed + 1)); fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
