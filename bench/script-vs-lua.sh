#!/usr/bin/env bash
# tarvo run against Lua 5.4 on the same small programs: an arithmetic loop, a string loop and
# a table build, each printing the same result; then 1,000,000 d[i] = i and s += "x", and a
# sum of 200,000 texts in one expression, each with the time of half as many, to show that
# doubling the work doubles the time.
# Usage: bench/script-vs-lua.sh [BUILD_DIR]   (default build/default, built beforehand)
# RUNS=N repeats each measurement N times (default 3) and keeps the fastest.
set -euo pipefail

build=${1:-build/default}
bin=$build/bin
runs=${RUNS:-3}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/require.sh"
require_built script-vs-lua "$bin/tarvo"
command -v lua5.4 >/dev/null || "$here/../scripts/install-deps.sh" lua5.4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/arith.ctl" <<'CTL'
main() {
  int s = 0;
  for (int i = 0; i < 10000000; i++) {
    s = (s + i * 3) % 1000003;
  }
  DebugN(s);
}
CTL
cat >"$work/arith.lua" <<'LUA'
local s = 0
for i = 0, 10000000 - 1 do
  s = (s + i * 3) % 1000003
end
print(s)
LUA

cat >"$work/string.ctl" <<'CTL'
main() {
  int n = 0;
  for (int i = 0; i < 1000000; i++) {
    string t = "item" + i;
    n += strlen(t);
  }
  DebugN(n);
}
CTL
cat >"$work/string.lua" <<'LUA'
local n = 0
for i = 0, 1000000 - 1 do
  local t = "item" .. i
  n = n + #t
end
print(n)
LUA

cat >"$work/table.ctl" <<'CTL'
main() {
  int total = 0;
  for (int r = 1; r <= 1000; r++) {
    dyn_dyn_int t;
    for (int i = 1; i <= 200; i++) {
      t[i] = makeDynInt(i, i * 2, i * 3);
    }
    total += dynlen(t) + t[200][3];
  }
  DebugN(total);
}
CTL
cat >"$work/table.lua" <<'LUA'
local total = 0
for r = 1, 1000 do
  local t = {}
  for i = 1, 200 do
    t[i] = {i, i * 2, i * 3}
  end
  total = total + #t + t[200][3]
end
print(total)
LUA

# grow N BODY: a script that runs BODY N times and prints the length of what it made.
grow() {
    printf 'main() {\n  dyn_int d;\n  string s;\n  for (int i = 1; i <= %d; i++) {\n    %s\n  }\n  DebugN(dynlen(d) + strlen(s));\n}\n' \
        "$1" "$2" >"$work/grow-$3.ctl"
}

ms() { awk -v t="$1" 'BEGIN { printf "%.0f", t / 1000000 }'; }
printf '%-28s %10s %10s %8s\n' "program" "tarvo ms" "lua ms" "ratio"
for p in arith string table; do
    t=$(fastest "$work/$p.tarvo" "$bin/tarvo" run -q --max-steps 100000000 "$work/$p.ctl")
    l=$(fastest "$work/$p.out" lua5.4 "$work/$p.lua")
    if [ "$(tr -d '[]' <"$work/$p.tarvo")" != "$(cat "$work/$p.out")" ]; then
        echo "script-vs-lua: $p prints $(cat "$work/$p.tarvo") in tarvo, $(cat "$work/$p.out") in Lua" >&2
        exit 1
    fi
    printf '%-28s %10s %10s %7.1fx\n' "$p" "$(ms "$t")" "$(ms "$l")" \
        "$(awk -v a="$t" -v b="$l" 'BEGIN { print a / b }')"
done

printf '\n%-28s %10s %10s %8s\n' "growth" "n ms" "2n ms" "factor"
for shape in 'd[i] = i;' 's += "x";'; do
    n=1000000
    grow $((n / 2)) "$shape" half
    grow $n "$shape" full
    h=$(fastest "$work/half.out" "$bin/tarvo" run -q --max-steps 100000000 "$work/grow-half.ctl")
    f=$(fastest "$work/full.out" "$bin/tarvo" run -q --max-steps 100000000 "$work/grow-full.ctl")
    [ "$(cat "$work/full.out")" = "[$n]" ] || { echo "script-vs-lua: $shape printed $(cat "$work/full.out")" >&2; exit 1; }
    printf '%-28s %10s %10s %7.2fx\n' "$shape ($((n / 2)), $n)" "$(ms "$h")" "$(ms "$f")" \
        "$(awk -v a="$f" -v b="$h" 'BEGIN { print a / b }')"
done

# chain N NAME: s = a + a + ... of N terms in one expression, and the length it prints.
chain() {
    awk -v n="$1" 'BEGIN {
        printf "main() {\n  string a = \"xy\";\n  string s = a"
        for (i = 1; i < n; i++) printf " + a"
        printf ";\n  DebugN(strlen(s));\n}\n"
    }' >"$work/chain-$2.ctl"
}
n=200000
chain $((n / 2)) half
chain $n full
h=$(fastest "$work/half.out" "$bin/tarvo" run -q "$work/chain-half.ctl")
f=$(fastest "$work/full.out" "$bin/tarvo" run -q "$work/chain-full.ctl")
[ "$(cat "$work/full.out")" = "[$((2 * n))]" ] || { echo "script-vs-lua: the chain printed $(cat "$work/full.out")" >&2; exit 1; }
printf '%-28s %10s %10s %7.2fx\n' "a + a + ... ($((n / 2)), $n)" "$(ms "$h")" "$(ms "$f")" \
    "$(awk -v a="$f" -v b="$h" 'BEGIN { print a / b }')"
