#!/usr/bin/env bash
# Compares `tarvo call --batch` of two builds on the same generated lines: start, large configure
# and the mask kind (counts on both sides of the record limit, bad texts, other modes). Standard
# output and standard error must be byte-identical.
# Usage: bench/compare-outputs.sh BEFORE_BUILD_DIR [AFTER_BUILD_DIR]   (default build/default)
set -euo pipefail

before=${1:?usage: bench/compare-outputs.sh BEFORE_BUILD_DIR [AFTER_BUILD_DIR]}
after=${2:-build/default}
for dir in "$before" "$after"; do
    if [ ! -x "$dir/bin/tarvo" ]; then
        echo "compare-outputs: $dir/bin/tarvo is missing; build it first." >&2
        exit 2
    fi
done
gen=$after/bin/tarvo_batch_lines

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for kind in "start 2000" "configure 300" "masks 600"; do
    read -r name count <<<"$kind"
    "$gen" "$name" "$count" >"$work/$name.jsonl"
    for side in before after; do
        dir=$before
        [ "$side" = after ] && dir=$after
        "$dir/bin/tarvo" call --batch <"$work/$name.jsonl" >"$work/$name.$side.out" \
            2>"$work/$name.$side.err" || true
    done
    refused=$(grep -c 'Too many records' "$work/$name.after.err" || true)
    if cmp -s "$work/$name.before.out" "$work/$name.after.out" &&
        cmp -s "$work/$name.before.err" "$work/$name.after.err"; then
        echo "$name: $count lines, $refused refused, outputs identical"
    else
        echo "$name: $count lines, outputs differ" >&2
        status=1
    fi
done
exit $status
