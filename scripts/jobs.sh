#!/usr/bin/env bash
# Prints how many compilers may run at once here: one per core, but no more than the free
# memory holds at about 0.6 GB each (what one of this project's compiles takes), and at least 1.
# Usage: scripts/jobs.sh [MEMINFO [CORES]]   (the defaults: /proc/meminfo and nproc)
set -euo pipefail
meminfo=${1:-/proc/meminfo}
cores=${2:-$(nproc 2>/dev/null || echo 1)}
per_job_kb=600000
free_kb=$(awk '/^MemAvailable:/ {print $2}' "$meminfo" 2>/dev/null || true)
jobs=$cores
if [ -n "$free_kb" ] && [ $((free_kb / per_job_kb)) -lt "$jobs" ]; then
    jobs=$((free_kb / per_job_kb))
fi
[ "$jobs" -ge 1 ] || jobs=1
echo "$jobs"
