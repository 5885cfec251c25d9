#!/usr/bin/env bash
# Host throughput: `tarvo call --batch` on 100,000 start calls and on 10,000 large configure
# calls, each beside the JSON floor on the same lines, in the same run: calls per second, peak
# memory (/usr/bin/time) and the host's time as a ratio to the floor's, in wall time and in CPU
# time (user and system, which waits for no other program on a shared machine).
# Each runs with its standard output arranged five ways (ARRANGEMENTS chooses some): into a file
# of its own (file), into a pipe read by cat (pipe), into /dev/null (null), into the same file
# as standard error (shared: >f 2>&1) and both into /dev/null (shared-null: >/dev/null 2>&1).
# Usage: bench/host-throughput.sh [BUILD_DIR]   (default build/default, built beforehand)
# RUNS=N runs host and floor in turn N times (default 3) and keeps the fastest of each;
# START_LINES and CONFIGURE_LINES change the counts (CPU time is counted in hundredths of a
# second, so longer runs give it more digits).
set -euo pipefail

build=${1:-build/default}
bin=$build/bin
runs=${RUNS:-3}
source "$(dirname "$0")/require.sh"
require_built host-throughput "$bin/tarvo" "$bin/tarvo_json_floor" "$bin/tarvo_batch_lines"
require_tool host-throughput /usr/bin/time "install the Debian package time"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run_arranged ARRANGEMENT NAME INPUT PROGRAM...: the program with its output arranged so, under
# /usr/bin/time; standard output kept in $work/NAME.out where it goes to a file.
run_arranged() {
    local how=$1 name=$2 input=$3
    shift 3
    local timed=(/usr/bin/time -f '%M %U %S' -o "$work/$name.rss" "$@")
    case $how in
    file) "${timed[@]}" <"$input" >"$work/$name.out" 2>"$work/$name.err" ;;
    pipe) "${timed[@]}" <"$input" 2>"$work/$name.err" | cat >"$work/$name.out" ;;
    null) "${timed[@]}" <"$input" >/dev/null 2>"$work/$name.err" ;;
    shared) "${timed[@]}" <"$input" >"$work/$name.out" 2>&1 ;;
    shared-null) "${timed[@]}" <"$input" >/dev/null 2>&1 ;;
    esac
}

# run_timed ARRANGEMENT NAME INPUT PROGRAM...: one run; "NS CPU KIB" (wall nanoseconds, CPU
# seconds, peak resident KiB).
run_timed() {
    local how=$1 name=$2 input=$3
    shift 3
    local t0 t1 kib user sys
    # The last run's output goes before the clock starts: cutting a file of hundreds of
    # megabytes to nothing, while the disk may still be writing it, is no work of the program.
    rm -f "$work/$name.out"
    t0=$(date +%s%N)
    if ! run_arranged "$how" "$name" "$input" "$@"; then
        echo "host-throughput: $name failed:" >&2
        tail -n 5 "$work/$name.err" >&2 2>/dev/null || true
        exit 1
    fi
    t1=$(date +%s%N)
    read -r kib user sys < <(tail -n 1 "$work/$name.rss")
    echo "$((t1 - t0)) $(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }') $kib"
}

# measure ARRANGEMENT KIND INPUT: the host and the floor in turn, $runs times, so that the
# machine's other work falls on both alike; of each the fastest run in nanoseconds, the least
# CPU time in seconds and the peak resident memory in KiB, as "NS CPU KIB NS CPU KIB".
measure() {
    local how=$1 kind=$2 input=$3
    local best="- - - - - -" run
    for _ in $(seq "$runs"); do
        run=$(run_timed "$how" "host-$kind" "$input" "$bin/tarvo" call --batch) || exit 1
        run+=" $(run_timed "$how" "floor-$kind" "$input" "$bin/tarvo_json_floor")" || exit 1
        best=$(awk -v b="$best" -v r="$run" 'BEGIN {
            n = split(b, x, " "); split(r, y, " ")
            for (i = 1; i <= n; i++) {
                # Wall and CPU time keep the least, memory the most.
                keep = x[i] == "-" || (i % 3 == 0 ? y[i] > x[i] : y[i] < x[i])
                printf "%s%s", keep ? y[i] : x[i], i < n ? " " : "\n"
            }
        }')
    done
    echo "$best"
}

printf '%-24s %-11s %7s %10s %12s %10s %12s %10s %11s %10s\n' input output lines "bytes/line" \
    "host calls/s" "host MiB" "floor calls/s" "floor MiB" "host/floor" "cpu ratio"
status=0
for kind in start configure; do
    if [ "$kind" = start ]; then count=${START_LINES:-100000}; else count=${CONFIGURE_LINES:-10000}; fi
    input=$work/$kind.jsonl
    "$bin/tarvo_batch_lines" "$kind" "$count" >"$input"
    line_bytes=$(($(wc -c <"$input") / count))

    for how in ${ARRANGEMENTS:-file pipe null shared shared-null}; do
        read -r host_ns host_cpu host_kib floor_ns floor_cpu floor_kib < <(measure "$how" "$kind" "$input")
        [ -n "$floor_kib" ] || exit 1  # measure said why
        # Where standard error shares the file, the host's begins with the library's load line.
        if [ "$how" = shared ]; then sed -i '1{/^oxTarvoExt ctrl extensions loaded$/d}' "$work/host-$kind.out"; fi
        if [ "${how%-null}" = "$how" ] && [ "$how" != null ] &&
            ! cmp -s "$work/host-$kind.out" "$work/floor-$kind.out"; then
            echo "host-throughput: the host's and the floor's results differ for $kind ($how):" >&2
            diff <(head -c 300 "$work/host-$kind.out") <(head -c 300 "$work/floor-$kind.out") >&2 || true
            status=1
        fi
        awk -v k="$count $kind calls" -v how="$how" -v n="$count" -v lb="$line_bytes" \
            -v hn="$host_ns" -v hk="$host_kib" -v fn="$floor_ns" -v fk="$floor_kib" \
            -v hc="$host_cpu" -v fc="$floor_cpu" 'BEGIN {
            printf "%-24s %-11s %7d %10d %12.0f %10.1f %12.0f %10.1f %11.2f %10.2f\n", k, how, n, lb,
                   n / (hn / 1e9), hk / 1024, n / (fn / 1e9), fk / 1024, hn / fn, (fc > 0 ? hc / fc : 0)
        }'
    done
done
exit "$status"
