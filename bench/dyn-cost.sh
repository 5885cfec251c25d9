#!/usr/bin/env bash
# tarvo run's dyn built-ins as cost per element: dyns of N elements made by dynInsertAt at the
# front and by dynAppend, for N = 10,000, 20,000 and 40,000 (TOTAL=400000 elements in all for
# each N), with the time of the same loops without the call taken off. A flat figure over N
# is linear in the whole; one that doubles with N is quadratic.
# Then mappingRemove: mappings of N pairs (N = 10,000 ... 80,000) made, and made and emptied
# in the order they were made, in a scattered order, and by pair numbers (mappingGetKey at
# scattered positions), as time per pair of the whole run (the removal costs less than making
# the pair, too little to take the making off on a shared machine): flat over N is linear.
# Usage: bench/dyn-cost.sh [BUILD_DIR]   (default build/default, built beforehand)
# RUNS=N repeats each measurement N times (default 3) and keeps the fastest.
set -euo pipefail

build=${1:-build/default}
bin=$build/bin
runs=${RUNS:-3}
source "$(dirname "$0")/require.sh"
require_built dyn-cost "$bin/tarvo"
tarvo_run=("$bin/tarvo" run -q --max-steps 100000000)  # each timed run: tarvo run SCRIPT

total=${TOTAL:-400000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# script N CALL: a dyn d of N elements made by N turns of CALL, again and again for $total
# elements in all, so that the program's start counts for little.
script() {
    printf 'main() {\n  for (int r = 1; r <= %d; r++) {\n    dyn_int d;\n    for (int i = 1; i <= %d; i++) {\n      %s\n    }\n  }\n}\n' \
        $((total / $1)) "$1" "$2" >"$work/s.ctl"
    echo "$work/s.ctl"
}

printf '%-8s %24s %24s\n' N "dynInsertAt(d, i, 1) ns" "dynAppend(d, i) ns"
for n in 10000 20000 40000; do
    empty=$(fastest /dev/null "${tarvo_run[@]}" "$(script "$n" ";")")
    front=$(fastest /dev/null "${tarvo_run[@]}" "$(script "$n" "dynInsertAt(d, i, 1);")")
    append=$(fastest /dev/null "${tarvo_run[@]}" "$(script "$n" "dynAppend(d, i);")")
    printf '%-8s %24d %24d\n' "$n" $(((front - empty) / total)) $(((append - empty) / total))
done

# mapping N CALL: a mapping m of N pairs m[i] = i, emptied by N turns of CALL, again and again
# for $total pairs in all.
mapping() {
    printf 'main() {\n  for (int r = 1; r <= %d; r++) {\n    mapping m;\n    for (int i = 1; i <= %d; i++)\n      m[i] = i;\n    for (int i = 1; i <= %d; i++) {\n      %s\n    }\n  }\n}\n' \
        $((total / $1)) "$1" "$1" "$2" >"$work/m.ctl"
    echo "$work/m.ctl"
}

echo
printf '%-8s %14s %22s %22s %22s\n' N "made ns" "+ in order ns" "+ scattered ns" "+ by pair number ns"
for n in 10000 20000 40000 80000; do
    made=$(fastest /dev/null "${tarvo_run[@]}" "$(mapping "$n" ";")")
    inOrder=$(fastest /dev/null "${tarvo_run[@]}" "$(mapping "$n" "mappingRemove(m, i);")")
    # 7919 is prime and divides no N: i * 7919 % N visits every key once.
    scattered=$(fastest /dev/null "${tarvo_run[@]}" "$(mapping "$n" "mappingRemove(m, i * 7919 % $n + 1);")")
    byNumber=$(fastest /dev/null "${tarvo_run[@]}" "$(mapping "$n" "mappingRemove(m, mappingGetKey(m, i * 7919 % ($n - i + 1) + 1));")")
    printf '%-8s %14d %22d %22d %22d\n' "$n" $((made / total)) $((inOrder / total)) \
        $((scattered / total)) $((byNumber / total))
done
