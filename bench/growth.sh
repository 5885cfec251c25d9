#!/usr/bin/env bash
# Growth: each shape of input doubled four times, read by every verb that reads it, against
# parsing the same file with nlohmann-json (tarvo_json_floor --parse) in the same run. Prints,
# for each shape, layout and command, the time at each size, the factor of each doubling, the
# largest factor, and the time at the largest size as a multiple of the parse of that file.
# Shapes (tarvo_growth_inputs): datapoints files of many datapoints and of many elements of one
# datapoint, read by status and call --datapoints; board files with many rows in one table
# (channel and egress rows of known keys, of unknown keys and of one key again and again,
# enable rows, mask rows), read by check, check --json, configure, reset, simulate,
# simulate --json and simulate --html. Layouts: one entry a line, and the whole file on one line.
# Usage: bench/growth.sh [BUILD_DIR]   (default build/default, built beforehand)
# MAX=N is the largest count (default 100000; the sizes are N/16, N/8, N/4, N/2, N);
# RUNS=N keeps the fastest of N runs of each (default 3); SHAPES and LAYOUTS choose some
# ("enable mask", "lines"); COMMANDS_BOARD and COMMANDS_DATAPOINTS choose commands by number
# (1-based, "1 2"); BEFORE=OTHER_BUILD compares every command's standard output, standard error
# and exit status with that build's on the smallest size of each shape instead of timing.
set -euo pipefail

build=${1:-build/default}
bin=$build/bin
runs=${RUNS:-3}
max=${MAX:-100000}
shapes=${SHAPES:-datapoints elements channel-known channel-unknown channel-duplicate egress-known egress-unknown egress-duplicate enable mask}
layouts=${LAYOUTS:-lines one-line}
before=${BEFORE:-}
source "$(dirname "$0")/require.sh"
require_built growth "$bin/tarvo" "$bin/tarvo_json_floor" "$bin/tarvo_growth_inputs"
if [ -n "$before" ]; then require_built growth "$before/bin/tarvo"; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The commands of a kind of file, F standing for the file; what the first datapoints file names.
board_commands=("check F" "check --json F" "configure F" "reset F" "simulate F"
    "simulate --json F" "simulate F --html $work/page.html")
dp_commands=("status System1:Big0000001.Ingress.Status --datapoints F"
    "status System1:Tarvo01.Ingress.S0000001 --datapoints F"
    "call --datapoints F oxTarvoExt_unpackIngressStatus \"System1:Tarvo01.Ingress.S0000001\"")

# words COMMAND FILE: the command's words with F replaced by FILE.
words() {
    local w out=()
    for w in $1; do
        out+=("${w/#F/$2}")
    done
    printf '%s\n' "${out[@]}"
}

sizes=()
for k in 16 8 4 2 1; do sizes+=($((max / k))); done

if [ -z "$before" ]; then
    printf '%-18s %-8s %-44s' shape layout command
    for n in "${sizes[@]}"; do printf ' %8s' "$n"; done
    printf ' %-24s %6s %7s\n' "factor per doubling" "most" "x parse"
fi
status=0
for shape in $shapes; do
    commands=("${board_commands[@]}")
    chosen=${COMMANDS_BOARD:-}
    case $shape in
    datapoints) commands=("${dp_commands[0]}"); chosen=${COMMANDS_DATAPOINTS:-} ;;
    elements) commands=("${dp_commands[1]}" "${dp_commands[2]}"); chosen=${COMMANDS_DATAPOINTS:-} ;;
    esac
    if [ -n "$chosen" ]; then
        picked=()
        for i in $chosen; do
            if [ "$i" -le "${#commands[@]}" ]; then picked+=("${commands[$((i - 1))]}"); fi
        done
        commands=("${picked[@]}")
    fi
    for layout in $layouts; do
        for n in "${sizes[@]}"; do
            "$bin/tarvo_growth_inputs" "$shape" "$n" "$layout" >"$work/$shape-$n.json"
        done
        if [ -n "$before" ]; then
            file=$work/$shape-${sizes[0]}.json
            for command in "${commands[@]}"; do
                mapfile -t args < <(words "$command" "$file")
                for side in before after; do
                    dir=$build
                    [ "$side" = before ] && dir=$before
                    rc=0
                    "$dir/bin/tarvo" "${args[@]}" >"$work/$side.out" 2>"$work/$side.err" || rc=$?
                    echo "$rc" >>"$work/$side.out"
                    if [ -e "$work/page.html" ]; then mv "$work/page.html" "$work/$side.html"; fi
                done
                same=identical
                for part in out err html; do
                    if [ -e "$work/before.$part" ] && ! cmp -s "$work/before.$part" "$work/after.$part"; then
                        same="differ ($part)"
                        status=1
                    fi
                done
                rm -f "$work"/before.* "$work"/after.*
                printf '%-18s %-8s %-44s %s\n' "$shape" "$layout" "${command//$work\//}" "$same"
            done
            continue
        fi
        floor=()
        for n in "${sizes[@]}"; do
            floor+=("$(fastest /dev/null "$bin/tarvo_json_floor" --parse "$work/$shape-$n.json" 2>/dev/null)")
        done
        for command in "${commands[@]}"; do
            times=()
            for n in "${sizes[@]}"; do
                mapfile -t args < <(words "$command" "$work/$shape-$n.json")
                times+=("$(fastest /dev/null "$bin/tarvo" "${args[@]}" 2>/dev/null)")
            done
            shown=${command//$work\//}
            awk -v shape="$shape" -v layout="$layout" -v command="${shown/ F/}" \
                -v times="${times[*]}" -v floor="${floor[*]}" 'BEGIN {
                n = split(times, t, " "); split(floor, f, " ")
                printf "%-18s %-8s %-44s", shape, layout, command
                for (i = 1; i <= n; ++i) printf " %8.1f", t[i] / 1e6
                most = 0; factors = ""
                for (i = 2; i <= n; ++i) {
                    x = t[i] / t[i - 1]; if (x > most) most = x
                    factors = factors sprintf("%s%.2f", i > 2 ? " " : "", x)
                }
                printf " %-24s %6.2f %7.2f\n", factors, most, t[n] / f[n]
            }'
        done
        printf '%-18s %-8s %-44s' "$shape" "$layout" "(nlohmann parse)"
        for ns in "${floor[@]}"; do printf ' %8.1f' "$(awk -v x="$ns" 'BEGIN { print x / 1e6 }')"; done
        printf '\n'
    done
done
exit "$status"
