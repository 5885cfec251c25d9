#!/usr/bin/env bash
# Renders the HTML page of a board in headless Chromium: a PNG screenshot (light and dark), no
# console message while it loads, and the counts of enabled-channel cells and register diagrams
# in the rendered DOM. Exit 77 (skipped) when Chromium is not installed.
# Usage: browser-page-test.sh TARVO BOARD.json OUTDIR ENABLED_CELLS REGISTER_DIAGRAMS
set -euo pipefail
tarvo=${1:?usage: browser-page-test.sh TARVO BOARD OUTDIR ENABLED DIAGRAMS}
board=${2:?} out=${3:?} want_enabled=${4:?} want_diagrams=${5:?}

# TARVO_CHROMIUM names another browser binary.
browser=${TARVO_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
if [ -z "$browser" ] || [ ! -x "$browser" ]; then
    # CI installs Chromium and sets TARVO_REQUIRE_BROWSER, so there a missing browser fails.
    if [ -n "${TARVO_REQUIRE_BROWSER:-}" ]; then
        echo "FAIL: chromium not installed, and TARVO_REQUIRE_BROWSER is set"
        exit 1
    fi
    echo "skipped: chromium not installed"
    exit 77
fi

mkdir -p "$out"
page="$out/board.html"
"$tarvo" simulate "$board" --html "$page"

profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --user-data-dir="$profile"
       --hide-scrollbars --window-size=1280,2200)
# Chromium refuses to run as root inside its sandbox.
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)

fail=0
"$browser" "${flags[@]}" --screenshot="$out/board.png" "file://$page" >"$out/screenshot.log" 2>&1
"$browser" "${flags[@]}" --force-dark-mode --blink-settings=preferredColorScheme=0 \
    --screenshot="$out/board-dark.png" "file://$page" >>"$out/screenshot.log" 2>&1
for png in "$out/board.png" "$out/board-dark.png"; do
    if [ ! -s "$png" ] || [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
        echo "FAIL: no PNG screenshot at $png"; fail=1
    fi
done

"$browser" "${flags[@]}" --enable-logging=stderr --v=0 --dump-dom "file://$page" \
    >"$out/dom.html" 2>"$out/console.log"
if grep -E 'CONSOLE|Uncaught' "$out/console.log"; then
    echo "FAIL: the page wrote to the console while loading (above)"; fail=1
fi

count() { grep -o "$1" "$out/dom.html" | wc -l; }
enabled=$(count 'class="cell enabled"')
diagrams=$(count '<figure class="diagram"')
cells=$(count 'class="cell ')
echo "enabled cells: $enabled (want $want_enabled), register diagrams: $diagrams (want $want_diagrams), cells: $cells (want 36)"
[ "$enabled" -eq "$want_enabled" ] || { echo "FAIL: enabled-channel cells"; fail=1; }
[ "$diagrams" -eq "$want_diagrams" ] || { echo "FAIL: register diagrams"; fail=1; }
[ "$cells" -eq 36 ] || { echo "FAIL: channel cells"; fail=1; }
[ "$fail" -eq 0 ] && echo "screenshots: $out/board.png $out/board-dark.png"
exit "$fail"
