#!/usr/bin/env bash
# Runs every benchmark program and bench script once on small inputs, so that a change that
# breaks one (a script that no longer parses what tarvo prints, a benchmark whose call no
# longer gives its floor's bytes) shows in CI and not months later. The figures of such runs
# mean nothing; only that each runs to its end and its own checks pass.
# Usage: scripts/bench-smoke.sh [BUILD_DIR]   (default build/default, built beforehand; needs
# /usr/bin/time, the Debian package time)
# Left out: script-shapes.sh (its sizes are the point: GBs of memory), process-start.sh
# (hyperfine) and script-vs-lua.sh (Lua), which need their own machines' time.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

step() {
    local name=$1
    shift
    if ! "$@" >"$log" 2>&1; then
        echo "bench-smoke: $name failed:" >&2
        tail -n 20 "$log" >&2
        exit 1
    fi
    echo "bench-smoke: $name ran"
}

# A benchmark whose call gives other bytes than its floor is skipped with an error message.
google_bench() {
    "$@"
    ! grep -q 'ERROR OCCURRED\|error_message' "$log"
}

step tarvo_bench google_bench "$build/bin/tarvo_bench" --benchmark_min_time=0.001
step tarvo_sim_bench google_bench "$build/bin/tarvo_sim_bench" --benchmark_min_time=0.001
step compare-outputs.sh bench/compare-outputs.sh "$build"
step compare-command-lines.sh bench/compare-command-lines.sh "$build"
step script-throughput.sh env RUNS=1 bench/script-throughput.sh "$build"
step dyn-cost.sh env RUNS=1 TOTAL=20000 bench/dyn-cost.sh "$build"
step host-throughput.sh env RUNS=1 START_LINES=2000 CONFIGURE_LINES=100 \
    bench/host-throughput.sh "$build"
step batch-memory.sh env RUNS=1 bench/batch-memory.sh "$build" 2000
step decode-memory.sh bench/decode-memory.sh "$build"
step growth.sh env MAX=800 RUNS=1 bench/growth.sh "$build"
