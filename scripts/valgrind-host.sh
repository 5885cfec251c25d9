#!/usr/bin/env bash
# Runs the tarvo host under valgrind for every verb on the example files, prints each run's
# error and leak summary lines, and fails on any memory error, any leak or a wrong exit status.
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 TARVO_BINARY" >&2
    exit 2
fi
tarvo=$(realpath "$1")
if [[ ! -x $tarvo ]]; then
    echo "$0: $1 is not an executable" >&2
    exit 2
fi
command -v valgrind >/dev/null || { echo "$0: valgrind is not installed" >&2; exit 2; }

root=$(cd "$(dirname "$0")/.." && pwd)
examples=$root/examples
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-valgrind.XXXXXX")
trap 'rm -rf "$work"' EXIT

failed=()

# run NAME EXPECTED_EXIT STDIN_FILE ARG...: one run of tarvo under valgrind.
run() {
    local name=$1 expected=$2 input=$3
    shift 3
    local log=$work/$name.valgrind rc=0
    valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect \
        --log-file="$log" "$tarvo" "$@" <"$input" >"$work/$name.out" 2>"$work/$name.err" || rc=$?

    local errors leaks
    errors=$(grep -m1 'ERROR SUMMARY:' "$log" | sed 's/^==[0-9]*== //')
    leaks=$(grep -E 'All heap blocks were freed|definitely lost:|indirectly lost:' "$log" |
            sed 's/^==[0-9]*== *//' | paste -sd ';' -)
    echo "$name: exit $rc; $errors; $leaks"

    local bad=""
    [[ $errors == "ERROR SUMMARY: 0 errors"* ]] || bad="memory errors"
    if grep -Eq '(definitely|indirectly) lost: [1-9]' "$log"; then bad="${bad:+$bad, }leaks"; fi
    ((rc == expected)) || bad="${bad:+$bad, }exit $rc instead of $expected"
    if [[ -n $bad ]]; then
        failed+=("$name ($bad)")
        echo "---- $name: tarvo $* -- standard error:" >&2
        tail -n 20 "$work/$name.err" >&2
        echo "---- $name: valgrind's report:" >&2
        grep -v '^==[0-9]*== *$' "$log" | tail -n 60 >&2
    fi
}

none=/dev/null
board=$examples/board.json
datapoints=$examples/datapoints.json

cat >"$work/batch.in" <<'EOF'
["oxTarvoExt_init"]
["oxTarvoExt_init", 1, "extra"]
["oxTarvoExt_makeStartSequence", 291]
["oxTarvoExt_makeStopSequence", {"any": -1}]
["oxTarvoExt_makeResetSequence", [[]], [{"char": 1}]]
["oxTarvoExt_makeConfigureSequence", [["header"], [{"any": {"dpe": "System1:Tarvo01.Ingress.Settings.Alice"}}, {"any": "TRUE"}, {"any": ["%s"]}]], [[]], [[]], "ALICE"]
["oxTarvoExt_unpackIngressStatus", "System1:Tarvo01.Ingress.Status"]

["oxTarvoExt_makeStartSequence"]
EOF
cat >"$work/bad-batch.in" <<'EOF'
["oxTarvoExt_init"]
not json
["oxTarvoExt_noSuchFunction"]
["oxTarvoExt_makeStartSequence", {"char": 256}]
["oxTarvoExt_makeStartSequence", 4294967296]
["oxTarvoExt_init"]
EOF

run help 0 "$none" --help
run version 0 "$none" --version
run call-init 0 "$none" call oxTarvoExt_init
run call-start 0 "$none" call oxTarvoExt_makeStartSequence 291
run call-status 0 "$none" call oxTarvoExt_unpackIngressStatus '"System1:Tarvo01.Ingress.Status"' \
    --datapoints "$datapoints"
run call-batch 0 "$work/batch.in" call --batch --datapoints "$datapoints"
run call-batch-with-errors 2 "$work/bad-batch.in" call --batch
run start 0 "$none" start 0x0123 --decode
run stop 0 "$none" stop 291 --out "$work/stop.bin"
run reset 0 "$none" reset "$board" --decode --out "$work/reset.bin"
run configure 0 "$none" configure "$board" --decode --out "$work/configure.bin"
run status 0 "$none" status System1:Tarvo01.Ingress.Status --datapoints "$datapoints"
run decode-hex 0 "$none" decode 01 00 0F 00 E3 01
run decode-binary 0 "$work/configure.bin" decode --binary
run decode-broken 1 "$none" decode 02 00 0F 00 E3 01
run simulate 0 "$none" simulate "$board"
run simulate-sequences 0 "$none" simulate --binary --sequence "$work/reset.bin" \
    --sequence "$work/configure.bin"
run check 0 "$none" check "$board"
run configure-json 0 "$none" configure "$board" --decode --json
run decode-json 1 "$none" decode 02 00 0F 00 E3 01 --json
run simulate-json 0 "$none" simulate "$board" --json
run check-json 0 "$none" check "$board" --json
run run-script 0 "$none" run "$examples/configure-board.ctl" --datapoints "$datapoints" \
    --datapoints-out "$work/store.json"
run test-examples 0 "$none" test "$examples/tests" --lib-path "$examples" \
    --junit "$work/results.xml"
run test-failing 1 "$none" test "$root/tests/testverb/files/failing"
run missing-board 2 "$none" reset "$work/no-such-board.json"
run unknown-verb 2 "$none" frobnicate

if ((${#failed[@]})); then
    printf 'valgrind found problems: %s\n' "${failed[@]}" >&2
    exit 1
fi
echo "valgrind: no memory errors and no leaks in any run"
