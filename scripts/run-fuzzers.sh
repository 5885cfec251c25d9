#!/usr/bin/env bash
# Builds the fuzz preset and runs every libFuzzer target for SECONDS on a copy of its seed
# corpus and its saved regressions; prints the executions per target and fails on any crash.
set -euo pipefail

usage() { echo "usage: $0 SECONDS" >&2; exit 2; }
[[ $# -eq 1 && $1 =~ ^[1-9][0-9]*$ ]] || usage
seconds=$1

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The preset builds for debugging; fuzzing needs optimised code to get through enough inputs,
# so the Debug flags are raised to -O1 (assertions stay on). Only the fuzzers are built: they
# link the extension's objects, not the loadable library.
cmake --preset fuzz -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" >/dev/null
cmake --build --preset fuzz --target fuzzers

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT

failed=()
shopt -s nullglob
for corpus in fuzz/corpus/*/; do
    target=$(basename "$corpus")
    binary=build/fuzz/bin/$target
    if [[ ! -x $binary ]]; then
        echo "$target: no fuzzer was built for this corpus" >&2
        failed+=("$target")
        continue
    fi

    dir=$work/$target
    mkdir -p "$dir/corpus" "$dir/artifacts"
    cp "$corpus"* "$dir/corpus/"
    regressions=(fuzz/regressions/"$target"/*)
    if ((${#regressions[@]})); then cp "${regressions[@]}" "$dir/corpus/"; fi
    options=(-max_total_time="$seconds" -print_final_stats=1 -close_fd_mask=3 -timeout=10
             -rss_limit_mb=2048 -artifact_prefix="$dir/artifacts/")
    [[ -f fuzz/dict/$target.dict ]] && options+=(-dict="fuzz/dict/$target.dict")

    rc=0
    "$binary" "${options[@]}" "$dir/corpus" >"$dir/log" 2>&1 || rc=$?
    execs=$(awk '/^stat::number_of_executed_units:/ { print $2 }' "$dir/log")
    if ((rc == 0)); then
        echo "$target: ${execs:-unknown} executions in ${seconds} s"
    else
        echo "$target: FAILED (exit status $rc) after ${execs:-unknown} executions"
    fi
    if ((rc != 0)); then
        failed+=("$target")
        echo "---- $target: end of the fuzzer's log" >&2
        tail -n 60 "$dir/log" >&2
        # The run itself keeps the library's lines out of the log; running the input again
        # alone shows everything, the harness's own message included.
        for artifact in "$dir"/artifacts/*; do
            echo "---- $target: $(basename "$artifact") run alone" >&2
            "$binary" "$artifact" 2>&1 | grep -v '^INFO:' | tail -n 40 >&2 || true
            echo "---- $target: $(basename "$artifact") in hex (an input found anew belongs" \
                 "in fuzz/regressions/$target/)" >&2
            od -An -tx1 -v "$artifact" | head -n 64 >&2
        done
    fi
done

if ((${#failed[@]})); then
    echo "fuzzing failed: ${failed[*]}" >&2
    exit 1
fi
echo "fuzzing passed: every target ran ${seconds} s without a crash"
