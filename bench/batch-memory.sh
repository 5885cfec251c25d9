#!/usr/bin/env bash
# Batch memory: the peak resident memory of `tarvo call --batch` on one reset call of ROWS egress
# rows (default 100,000), beside the line's size, in each of RUNS runs (default 3).
# Usage: bench/batch-memory.sh [BUILD_DIR] [ROWS]   (default build/default, built beforehand)
# GEN=PROGRAM writes the line with another build's tarvo_batch_lines (for a build without it).
set -euo pipefail

build=${1:-build/default}
rows=${2:-100000}
bin=$build/bin
runs=${RUNS:-3}
gen=${GEN:-$bin/tarvo_batch_lines}
source "$(dirname "$0")/require.sh"
require_built batch-memory "$bin/tarvo" "$gen"
require_tool batch-memory /usr/bin/time "install the Debian package time"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

line=$work/reset.jsonl
"$gen" reset "$rows" >"$line"
bytes=$(wc -c <"$line")
printf '%-6s %12s %12s %10s %10s\n' run "line bytes" "peak KiB" "seconds" "peak/line"
for run in $(seq "$runs"); do
    if ! /usr/bin/time -f '%M %e' -o "$work/time" "$bin/tarvo" call --batch <"$line" \
        >"$work/out" 2>"$work/err"; then
        echo "batch-memory: tarvo failed:" >&2
        tail -n 5 "$work/err" >&2
        exit 1
    fi
    read -r kib secs <"$work/time"
    awk -v r="$run" -v b="$bytes" -v k="$kib" -v s="$secs" \
        'BEGIN { printf "%-6d %12d %12d %10.2f %10.2f\n", r, b, k, s, k * 1024 / b }'
done
