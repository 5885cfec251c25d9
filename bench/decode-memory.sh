#!/usr/bin/env bash
# Peak memory of `tarvo decode` on hex sequences of 1, 4 and 16 MiB read from standard input
# (/usr/bin/time): the report is streamed, so the peak grows with the input's bytes only.
# Usage: bench/decode-memory.sh [BUILD_DIR]   (default build/default, built beforehand)
set -euo pipefail

build=${1:-build/default}
tarvo=$build/bin/tarvo
if [ ! -x "$tarvo" ] || [ ! -x /usr/bin/time ]; then
    echo "decode-memory: needs $tarvo (build the default preset) and /usr/bin/time." >&2
    exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-10s %12s %12s %14s %14s\n' input "hex bytes" "report lines" "peak KiB" "peak/input"
for mib in 1 4 16; do
    input=$work/seq-$mib.hex
    # A header, then 1F 00 LO HI records (mailbox words) up to the size.
    python3 -c "
import sys
n = ($mib << 20) // 12
sys.stdout.write('FF 00 ' + ' '.join('1F 00 %02X %02X' % (i & 0xFF, (i >> 8) & 0xFF) for i in range(n)) + '\n')
" >"$input"
    status=0
    /usr/bin/time -f %M -o "$work/rss" "$tarvo" decode <"$input" >"$work/out" || status=$?
    if [ "$status" -gt 1 ]; then
        echo "decode-memory: tarvo decode failed with status $status" >&2
        exit 1
    fi
    bytes=$(wc -c <"$input")
    kib=$(tail -n 1 "$work/rss")
    printf '%-10s %12d %12d %14d %14s\n' "$mib MiB" "$bytes" "$(wc -l <"$work/out")" "$kib" \
        "$(awk -v k="$kib" -v b="$bytes" 'BEGIN { printf "%.2f", k * 1024 / b }')"
done
