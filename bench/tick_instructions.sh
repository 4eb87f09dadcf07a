#!/usr/bin/env bash
# Instructions one detection tick costs, with the painting it causes, by callgrind: repeatable
# on a shared machine, where the wall times of bench/app/tick_bench move by a tenth from run
# to run. Only the tick and the event loop's work after it are counted; each case runs twice,
# for 30 and 130 ticks, and the difference over the 100 ticks between leaves out what the
# setup costs (building the window, its first paint). The scene moves on virtual time, so two
# runs of the same case see the same frames.
#
# Usage: bench/tick_instructions.sh [TICK_BENCH] [CASE...]
#   TICK_BENCH  default build-bench/bench/app/tick_bench, as bench/run_all.sh builds it
#   CASE        TickAndPaint cases (default: ActivityLeftOut ActivityClosed ActivityOpen
#               ActivityOpenQuiet); they run side by side, four at most
# Prints per case: ticks of the two runs, instructions a tick. Keeps the callgrind files in
# $OUT (default build-bench/callgrind) for callgrind_annotate.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bench=$(realpath "${1:-$here/build-bench/bench/app/tick_bench}")
shift || true
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(ActivityLeftOut ActivityClosed ActivityOpen ActivityOpenQuiet)
out=${OUT:-$here/build-bench/callgrind}
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen

# run CASE TICKS: prints "ticks instructions" of one run.
run() {
    local file=$out/$1.$2.callgrind id
    TICKS=$2 valgrind --tool=callgrind --callgrind-out-file="$file" --toggle-collect='TForm1::Timer1Timer*' \
        --toggle-collect='QCoreApplication::processEvents*' "$bench" --benchmark_filter="TickAndPaint/$1(/iterations:[0-9]+)?\$" \
        >/dev/null 2>&1
    # Ticks: the calls of Timer1Timer, named once by number and by that number afterwards.
    id=$(grep -m1 -o 'fn=([0-9]*) TForm1::Timer1Timer' "$file" | grep -o '([0-9]*)')
    awk -v id="cfn=$id" '$0 ~ /^cfn=/ { hit = index($0, id) == 1; next }
                         hit && /^calls=/ { split($1, n, "="); ticks += n[2]; hit = 0 }
                         /^summary:/ { total = $2 }
                         END { print ticks, total }' "$file"
}

one_case() {
    local t1 i1 t2 i2
    read -r t1 i1 < <(run "$1" 30)
    read -r t2 i2 < <(run "$1" 130)
    echo "$1 ticks=$t1,$t2 instructions_per_tick=$(( (i2 - i1) / (t2 - t1) ))"
}

for c in "${cases[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge 4 ]; do wait -n; done
    one_case "$c" &
done
wait
