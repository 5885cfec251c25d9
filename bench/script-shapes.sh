#!/usr/bin/env bash
# tarvo run --check and run on generated scripts of growing size, one shape at a time: a sum
# of N terms on one line, N empty statements, N statements "x;", N short functions. Prints
# wall time and peak memory of each, so that doubling N shows whether the cost is linear.
# Usage: bench/script-shapes.sh [BUILD_DIR]   (default build/default, built beforehand)
set -euo pipefail

build=${1:-build/default}
tarvo=$build/bin/tarvo
source "$(dirname "$0")/require.sh"
require_built script-shapes "$tarvo"
require_tool script-shapes /usr/bin/time "install the time package"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gen() {
    local shape=$1 n=$2
    python3 - "$shape" "$n" <<'PY'
import sys
shape, n = sys.argv[1], int(sys.argv[2])
if shape == "sum":
    print("main() { int x = " + "+".join(["1"] * n) + "; DebugN(x); }")
elif shape == "empty":
    print("main() {" + ";" * n + " }")
elif shape == "statements":
    print("main() { int x;\n" + "x;\n" * n + "}")
else:
    print("".join("int f%d(int a = %d) { return a + 1; }\n" % (i, i) for i in range(n)) + "main() { }")
PY
}

printf '%-11s %9s %10s %10s\n' shape N seconds peak_MB
for shape in sum empty statements functions; do
    for n in 125000 250000 500000 1000000; do
        gen "$shape" "$n" >"$work/s.ctl"
        /usr/bin/time -f '%e %M' -o "$work/t" "$tarvo" run -q "$work/s.ctl" >/dev/null
        read -r secs kb <"$work/t"
        printf '%-11s %9d %10s %10d\n' "$shape" "$n" "$secs" $((kb / 1024))
    done
done
