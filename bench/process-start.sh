#!/usr/bin/env bash
# Process cost of one call: `tarvo start 0` beside tarvo_dlopen_only, a program that only loads
# the extension, measured with hyperfine (Debian hyperfine) in RUNS separate runs (default 3).
# Usage: bench/process-start.sh [BUILD_DIR]   (default build/default, built beforehand)
set -euo pipefail

build=${1:-build/default}
bin=$build/bin
runs=${RUNS:-3}
for prog in tarvo tarvo_dlopen_only oxTarvoExt.so; do
    if [ ! -e "$bin/$prog" ]; then
        echo "process-start: $bin/$prog is missing; build the default preset first." >&2
        exit 2
    fi
done
if ! command -v hyperfine >/dev/null 2>&1; then
    echo "process-start: hyperfine is missing; scripts/install-deps.sh hyperfine installs it." >&2
    exit 2
fi

for run in $(seq "$runs"); do
    echo "run $run:"
    hyperfine -N --warmup 20 --runs 300 \
        "$bin/tarvo_dlopen_only $bin/oxTarvoExt.so" "$bin/tarvo start 0" 2>&1 |
        grep -E 'Benchmark|Time \(mean|times faster'
done
