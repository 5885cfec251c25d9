#!/usr/bin/env bash
# Compares `tarvo call --batch` of two builds on the same generated lines: start, large configure
# and the mask kind (counts on both sides of the record limit, bad texts, other modes; with an
# init call every seventh line, so the library's lines fall between results). Standard output
# and standard error must be byte-identical, apart and written to one file (>f 2>&1), where
# each call's lines stand before its result.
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
    if [ "$name" = masks ]; then
        awk '{ print } NR % 7 == 0 { print "[\"oxTarvoExt_init\"]" }' "$work/$name.jsonl" >"$work/tmp"
        mv "$work/tmp" "$work/$name.jsonl"
    fi
    for side in before after; do
        dir=$before
        [ "$side" = after ] && dir=$after
        "$dir/bin/tarvo" call --batch <"$work/$name.jsonl" >"$work/$name.$side.out" \
            2>"$work/$name.$side.err" || true
        "$dir/bin/tarvo" call --batch <"$work/$name.jsonl" >"$work/$name.$side.both" 2>&1 || true
    done
    refused=$(grep -c 'Too many records' "$work/$name.after.err" || true)
    if cmp -s "$work/$name.before.out" "$work/$name.after.out" &&
        cmp -s "$work/$name.before.err" "$work/$name.after.err" &&
        cmp -s "$work/$name.before.both" "$work/$name.after.both"; then
        echo "$name: $count lines, $refused refused, outputs identical"
    else
        echo "$name: $count lines, outputs differ" >&2
        status=1
    fi
done
exit $status
