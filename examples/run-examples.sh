#!/usr/bin/env bash
# Shows the example board: its start, stop, reset and configure sequences with their decoded
# views, then the board state after simulating them, and writes that state as an HTML page.
# Usage: run-examples.sh TARVO_BINARY [PAGE.html]   (default page: board.html beside bin/)
set -euo pipefail
tarvo=${1:?usage: run-examples.sh TARVO_BINARY [PAGE.html]}
page=${2:-$(dirname "$(dirname "$tarvo")")/board.html}
board="$(dirname "$0")/board.json"
messages=$(mktemp)
trap 'rm -f "$messages"' EXIT

# Runs tarvo; the library's own lines are shown only when the run fails.
run() {
    if ! "$tarvo" "$@" 2>"$messages"; then
        cat "$messages" >&2
        exit 1
    fi
}

echo "== start from 0: tarvo start 0 --decode"
run start 0 --decode
echo
echo "== stop from 0: tarvo stop 0 --decode"
run stop 0 --decode
echo
echo "== reset: tarvo reset $board --decode"
run reset "$board" --decode
echo
echo "== configure: tarvo configure $board --decode"
run configure "$board" --decode
echo
echo "== simulate: tarvo simulate $board"
run simulate "$board"
echo
echo "== the same board as a page: tarvo simulate $board --html $page"
run simulate "$board" --html "$page"
echo "wrote $page (open it in a browser)"
