#!/usr/bin/env bash
# tarvo run against call --batch: the large configure call made 1,000 times by a board script
# (bench/large-configure.ctl, tables built once) and by 1,000 batch lines of the same call.
# Prints the time per call of each, after the time of the same runs with no call is taken
# off, and checks that both give the same sequence.
# Usage: bench/script-throughput.sh [BUILD_DIR]   (default build/default, built beforehand)
# RUNS=N repeats each measurement N times (default 5) and keeps the fastest.
set -euo pipefail

build=${1:-build/default}
bin=$build/bin
runs=${RUNS:-5}
here=$(cd "$(dirname "$0")" && pwd)
calls=1000
source "$(dirname "$0")/require.sh"
require_built script-throughput "$bin/tarvo" "$bin/tarvo_batch_lines"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

script=$here/large-configure.ctl
datapoints=$here/large-configure.json
sed 's/^const int CALLS = 1000;/const int CALLS = 0;/' "$script" >"$work/none.ctl"
grep -q '^const int CALLS = 0;' "$work/none.ctl" || { echo "script-throughput: no CALLS line" >&2; exit 2; }
: >"$work/empty"

run_ns=$(fastest -i "$work/empty" "$work/last.out" "$bin/tarvo" run -q "$script" --datapoints "$datapoints" 2>/dev/null)
# DebugN prints a dyn_char as one "N: XX" line per element.
sed -n 's/^ *[0-9]*: \([0-9A-F][0-9A-F]\)$/\1/p' "$work/last.out" | paste -sd ' ' >"$work/run.hex"
run0_ns=$(fastest -i "$work/empty" "$work/last.out" "$bin/tarvo" run -q "$work/none.ctl" --datapoints "$datapoints" 2>/dev/null)

"$bin/tarvo_batch_lines" configure "$calls" >"$work/lines"
batch_ns=$(fastest -i "$work/lines" "$work/last.out" "$bin/tarvo" call --batch 2>/dev/null)
head -n 1 "$work/last.out" | grep -o '[0-9]\+' | xargs printf '%02X ' | sed 's/ $//' >"$work/batch.hex"
echo >>"$work/batch.hex"
batch0_ns=$(fastest -i "$work/empty" "$work/last.out" "$bin/tarvo" call --batch 2>/dev/null)

if ! cmp -s "$work/run.hex" "$work/batch.hex"; then
    echo "script-throughput: the script and the batch give different sequences" >&2
    exit 1
fi

per_call() { awk -v t="$1" -v z="$2" -v n="$calls" 'BEGIN { printf "%.1f", (t - z) / n / 1000 }'; }
run_us=$(per_call "$run_ns" "$run0_ns")
batch_us=$(per_call "$batch_ns" "$batch0_ns")
ms() { awk -v t="$1" 'BEGIN { printf "%.1f", t / 1000000 }'; }
printf '%-34s %10s %12s %12s\n' "way" "total ms" "no-call ms" "us per call"
printf '%-34s %10s %12s %12s\n' "tarvo run large-configure.ctl" "$(ms "$run_ns")" \
    "$(ms "$run0_ns")" "$run_us"
printf '%-34s %10s %12s %12s\n' "tarvo call --batch, $calls lines" "$(ms "$batch_ns")" \
    "$(ms "$batch0_ns")" "$batch_us"
awk -v a="$run_us" -v b="$batch_us" 'BEGIN { printf "script time per call / batch time per call: %.2f\n", a / b }'
