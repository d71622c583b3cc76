#!/usr/bin/env bash
# Times the program opening N records side by side with the sqlite3 shell
# importing the same rows as CSV, in one run, and prints the ratio:
#   tools/open_side_by_side.sh [BUILD_DIR] [RECORDS ...]
# BUILD_DIR is a Release build (default build-bench) with zelvodata,
# zelvo_sample and zelvo_startprobe built; RECORDS default to 100000 1000000.
# ZELVO_PROGRAM names another build of the program to time (the one before a
# change, say). Each figure is the median of three starts, less a start on
# three records (the program until its record list is first painted, on the
# offscreen platform; sqlite3 until its import ends). Memory is the peak
# resident memory above that small start.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
shift || true
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(100000 1000000)

if ! command -v sqlite3 >/dev/null; then
    echo "sqlite3 is needed as the yardstick: apt-get install sqlite3" >&2
    exit 1
fi
for t in app/zelvodata tools/zelvo_sample tools/zelvo_startprobe; do
    if [ ! -x "$build/$t" ]; then
        echo "$build/$t is missing; build it first:" >&2
        echo "  cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVO_TESTS=OFF" >&2
        echo "  cmake --build $build --target zelvodata zelvo_sample zelvo_startprobe" >&2
        exit 1
    fi
done
program=${ZELVO_PROGRAM:-$build/app/zelvodata}
sample=$build/tools/zelvo_sample
probe=$build/tools/zelvo_startprobe
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "ms=… peak_mb=… status=…" of one start; fails when the start did.
start() {
    local out
    out=$("$probe" "$@" 2>/dev/null)
    case "$out" in *status=0*) echo "$out" ;; *) echo "failed: $* ($out)" >&2; return 1 ;; esac
}
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

"$sample" --zd 3 >"$work/tiny.zd"
"$sample" --csv 3 >"$work/tiny.csv"
printf '%9s  %22s  %22s  %6s\n' records "program ms / MB above" "sqlite3 ms / MB above" ratio
for n in "${counts[@]}"; do
    "$sample" --zd "$n" >"$work/rows.zd"
    "$sample" --csv "$n" >"$work/rows.csv"
    : >"$work/z" && : >"$work/s"
    for _ in 1 2 3; do
        e=$(start "$program" --quit-after-paint "$work/tiny.zd")
        f=$(start "$program" --quit-after-paint "$work/rows.zd")
        echo "$(echo "$f" | field ms) $(echo "$e" | field ms) $(echo "$f" | field peak_mb) $(echo "$e" | field peak_mb)" >>"$work/z"
        e=$(start sqlite3 :memory: -cmd '.mode csv' ".import $work/tiny.csv t")
        f=$(start sqlite3 :memory: -cmd '.mode csv' ".import $work/rows.csv t")
        echo "$(echo "$f" | field ms) $(echo "$e" | field ms) $(echo "$f" | field peak_mb) $(echo "$e" | field peak_mb)" >>"$work/s"
    done
    zms=$(awk '{print $1 - $2}' "$work/z" | median)
    zmb=$(awk '{print $3 - $4}' "$work/z" | median)
    sms=$(awk '{print $1 - $2}' "$work/s" | median)
    smb=$(awk '{print $3 - $4}' "$work/s" | median)
    ratio=$(awk -v a="$zms" -v b="$sms" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')
    printf '%9s  %13.0f / %6.1f  %13.0f / %6.1f  %6s\n' "$n" "$zms" "$zmb" "$sms" "$smb" "$ratio"
done
file_mb=$(awk -v b="$(stat -c %s "$work/rows.zd")" 'BEGIN {printf "%.1f", b / 1048576}')
echo "(the last document: $file_mb MB)"
