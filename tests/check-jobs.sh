#!/usr/bin/env bash
# scripts/jobs.sh on made-up machines: the number of compilers for cores and free memory.
# Usage: check-jobs.sh JOBS_SCRIPT
set -euo pipefail
jobs=${1:?usage: check-jobs.sh JOBS_SCRIPT}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
# cores, MemAvailable in kB, the jobs expected, and what the row guards against
while IFS='|' read -r cores free want why; do
    printf 'MemTotal: 99999999 kB\nMemAvailable: %s kB\n' "$free" >"$dir/meminfo"
    got=$(bash "$jobs" "$dir/meminfo" "$cores")
    if [ "$got" = "$want" ]; then
        echo "ok: $cores cores, $free kB free: $got ($why)"
    else
        echo "FAIL: $cores cores, $free kB free: $got, not $want ($why)"; fail=1
    fi
done <<'ROWS'
15|64000000|15|memory enough for a compiler per core
15|3000000|5|a loaded machine: memory, not cores, sets the number
15|100000|1|almost no memory still runs one compiler
2|64000000|2|few cores and much memory
ROWS
# A machine that does not say how much memory is free: the cores.
: >"$dir/meminfo"
got=$(bash "$jobs" "$dir/meminfo" 4)
[ "$got" = 4 ] || { echo "FAIL: no MemAvailable: $got, not 4"; fail=1; }
exit "$fail"
