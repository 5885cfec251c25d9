#!/usr/bin/env bash
# The command lines of tarvo (every verb, its help, usage errors, unknown verbs and options,
# extras, --library and -q before and after the verb, -V, --json) run with two builds' tarvo from
# the top of the source tree; standard output, standard error and exit status compared byte for
# byte, each build's own folder written as BIN and the time its library was linked as TIME in
# both. Prints each difference and exits 1 when there is one.
# Usage: bench/compare-command-lines.sh BEFORE_BUILD [AFTER_BUILD]   (default build/default)
set -euo pipefail

before=${1:?usage: compare-command-lines.sh BEFORE_BUILD [AFTER_BUILD]}
after=${2:-build/default}
cd "$(dirname "$0")/.."
for build in "$before" "$after"; do
    if [ ! -x "$build/bin/tarvo" ]; then
        echo "compare-command-lines: $build/bin/tarvo is missing" >&2
        exit 2
    fi
done

board=examples/board.json
lines=(
    ""
    "--help"
    "-V"
    "--version"
    "-q -V"
    "strat 0"
    "frobnicate"
    "--lib x start 0"
    "call oxTarvoExt_init"
    "call oxTarvoExt_makeStartSequence 291"
    "call oxTarvoExt_makeStartSequnce 291"
    "call --help"
    "start 0"
    "start 0x0123 --decode"
    "start 65536"
    "start"
    "start 0 1"
    "start --help"
    "stop 291"
    "stop --help"
    "reset $board"
    "reset --help"
    "reset no-such-board.json"
    "configure $board --decode"
    "configure --help"
    "-q configure $board"
    "configure $board -q"
    "status Tarvo01.Ingress.Status --datapoints examples/datapoints.json"
    "status --help"
    "decode 01 00 0F 00 E3 01"
    "decode 01 00 0F"
    "decode 01 00 0F 00 E3 01 --json"
    "decode --help"
    "simulate $board"
    "simulate --help"
    "check $board"
    "check $board --json"
    "check --help"
    "diff $board $board"
    "diff --help"
    "explain egress_ctl 0x06D9"
    "explain --help"
    "keys"
    "keys --json"
    "keys --help"
    "map"
    "map --format html"
    "map --help"
    "import --help"
    "run examples/configure-board.ctl --datapoints examples/datapoints.json"
    "run --help"
    "--library BIN/oxTarvoExt.so start 0"
    "start 0 --library BIN/oxTarvoExt.so"
    "--library /no/such/library.so start 0"
    "start 0 --frob"
    "--libary x start 0"
)

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
n=0
for line in "${lines[@]}"; do
    n=$((n + 1))
    for side in before after; do
        build=$before
        [ "$side" = after ] && build=$after
        bin=$(cd "$build/bin" && pwd)
        read -r -a args <<<"${line//BIN/$bin}"
        code=0
        "$bin/tarvo" "${args[@]}" >"$out/$side.out" 2>"$out/$side.err" </dev/null || code=$?
        echo "$code" >"$out/$side.code"
        sed -i -e "s|$bin|BIN|g" -e 's/linked at .*/linked at TIME/' "$out/$side.out" "$out/$side.err"
    done
    for part in out:output err:error code:"exit status"; do
        what=${part#*:}
        part=${part%%:*}
        [ "$part" != code ] && what="standard $what"
        if ! cmp -s "$out/before.$part" "$out/after.$part"; then
            echo "compare-command-lines: tarvo $line: $what differs" >&2
            diff "$out/before.$part" "$out/after.$part" | head -20 >&2 || true
            status=1
        fi
    done
done
[ $status -eq 0 ] && echo "compare-command-lines: $n command lines, the same output, messages and exit status"
exit $status
