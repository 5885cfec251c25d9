#!/usr/bin/env bash
# Process cost of one call: `tarvo start 0` beside tarvo_dlopen_only, a program that only loads
# the extension: hyperfine (Debian hyperfine) in RUNS separate runs (default 3), then the same
# programs run in turn ROUNDS times (default 300). Usage: bench/process-start.sh [BUILD_DIR]
# (default build/default, built beforehand); BEFORE=PATH adds another build's tarvo to the loop.
#
# The programs and libraries are run from fresh copies laid out as the build tree lays them out
# (bin/, lib/<multiarch>/), as an installation holds them: how a file was written (by the linker
# or copied) changes how many page faults its first use takes, and the linker's output takes
# more. IN_PLACE=1 runs them where they were built instead.
set -euo pipefail

build=${1:-build/default}
bin=$build/bin
runs=${RUNS:-3}
source "$(dirname "$0")/require.sh"
require_built process-start "$bin/tarvo" "$bin/tarvo_dlopen_only" "$bin/oxTarvoExt.so"
require_tool process-start hyperfine "scripts/install-deps.sh hyperfine installs it"

# copy_tree BUILD_BIN DEST: tarvo, the dlopen-only program, the extension and the platform
# library of the build that BUILD_BIN (its bin/) belongs to, into DEST/bin and DEST/lib/...
copy_tree() {
    local from=$1/.. to=$2 dir
    mkdir -p "$to/bin"
    for prog in tarvo tarvo_dlopen_only oxTarvoExt.so; do
        if [ -e "$from/bin/$prog" ]; then cp "$from/bin/$prog" "$to/bin/"; fi
    done
    for dir in "$from"/lib/*/; do
        mkdir -p "$to/lib/$(basename "$dir")"
        cp -P "$dir"libtarvoplatform.so* "$to/lib/$(basename "$dir")/"
    done
}
if [ "${IN_PLACE:-0}" != 1 ]; then
    copies=$(mktemp -d)
    trap 'rm -rf "$copies"' EXIT
    copy_tree "$bin" "$copies/now"
    bin=$copies/now/bin
    if [ -n "${BEFORE:-}" ]; then
        copy_tree "$(dirname "$BEFORE")" "$copies/before"
        BEFORE=$copies/before/bin/tarvo
    fi
fi

for run in $(seq "$runs"); do
    echo "run $run:"
    hyperfine -N --warmup 20 --runs 300 \
        "$bin/tarvo_dlopen_only $bin/oxTarvoExt.so" "$bin/tarvo start 0" 2>&1 |
        grep -E 'Benchmark|Time \(mean|times faster'
done

# Interleaved: each round runs the dlopen-only program and tarvo start 0 (and BEFORE, another
# build's tarvo, when given) once each in turn; the mean wall time of each over ROUNDS rounds.
rounds=${ROUNDS:-300}
for run in $(seq "$runs"); do
    dl=0 now=0 old=0
    for _ in $(seq "$rounds"); do
        t0=$EPOCHREALTIME
        "$bin/tarvo_dlopen_only" "$bin/oxTarvoExt.so" >/dev/null 2>&1
        t1=$EPOCHREALTIME
        "$bin/tarvo" start 0 >/dev/null 2>&1
        t2=$EPOCHREALTIME
        dl=$((dl + ${t1/./} - ${t0/./}))
        now=$((now + ${t2/./} - ${t1/./}))
        if [ -n "${BEFORE:-}" ]; then
            "$BEFORE" start 0 >/dev/null 2>&1
            t3=$EPOCHREALTIME
            old=$((old + ${t3/./} - ${t2/./}))
        fi
    done
    line="interleaved run $run: dlopen-only $((dl / rounds)) us, tarvo start 0 $((now / rounds)) us"
    [ -n "${BEFORE:-}" ] && line+=", before $((old / rounds)) us"
    echo "$line"
done
