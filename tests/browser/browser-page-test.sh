#!/usr/bin/env bash
# Renders the HTML page of a board in headless Chromium: PNG screenshots of the whole page
# (light and dark at 1280 px, and at a phone's 390 x 844), no console message while it loads,
# the counts of enabled-channel cells and register diagrams in the rendered DOM, and, for the
# board page and the register map at both widths, that nothing runs past the window unless it
# scrolls inside a box that shows it does; then, in a copy of the page with a few lines that type
# into the field editor of register 15, that the value, the record and the sequence the page
# shows are what `tarvo explain` makes of the same fields, and that a value too wide for its
# field is refused. Exit 77 (skipped) when Chromium is not installed.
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
       --hide-scrollbars)
# Chromium refuses to run as root inside its sandbox.
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)

fail=0
"$tarvo" map --format html --out "$out/register-map.html"

# A copy of page ($1) with a check at its end that, once the page's own script has run, writes
# what runs past the window into the DOM: anything outside a .scroll box, and any .scroll box
# that overflows without a visible hint (a .scroll-hint after it, or the box's edge shadow).
checked() {
    local copy="${1%.html}-checked.html"
    sed 's|</body>|<script>\
(function () {\
  var vw = document.documentElement.clientWidth, bad = [];\
  if (document.documentElement.scrollWidth > vw + 1)\
    bad.push("the page is " + document.documentElement.scrollWidth + " px wide");\
  document.querySelectorAll("body *").forEach(function (el) {\
    if (el.closest(".scroll") \|\| el.closest("script") \|\| getComputedStyle(el).position === "fixed") return;\
    var r = el.getBoundingClientRect();\
    if (r.width > 0 \&\& r.right > vw + 1)\
      bad.push(el.tagName.toLowerCase() + "." + (el.getAttribute("class") \|\| "") + " ends at " + Math.round(r.right));\
  });\
  document.querySelectorAll(".scroll").forEach(function (s) {\
    if (s.scrollWidth <= s.clientWidth + 1) return;\
    var hint = s.nextElementSibling;\
    var text = hint \&\& hint.classList.contains("scroll-hint") \&\& getComputedStyle(hint).display !== "none";\
    var shadow = getComputedStyle(s).backgroundImage.indexOf("gradient") >= 0;\
    if (!text \&\& !shadow) bad.push("a box " + s.scrollWidth + " px wide scrolls without a hint");\
  });\
  var p = document.createElement("pre");\
  p.id = "overflow-check";\
  p.textContent = "overflow" + "-check: " + (bad.length ? bad.slice(0, 8).join("; ") : "none") +\
    " height=" + document.documentElement.scrollHeight + ".";\
  document.body.appendChild(p);\
})();\
</script></body>|' "$1" >"$copy"
    echo "$copy"
}

# The check's line for page ($1) in a window ($2, "W,H").
overflow() {
    "$browser" "${flags[@]}" --window-size="$2" --dump-dom "file://$(checked "$1")" 2>/dev/null |
        grep -o 'overflow-check: [^<]*' || echo "overflow-check: the page did not load"
}

for doc in "$page" "$out/register-map.html"; do
    for size in 1280,900 390,844; do
        said=$(overflow "$doc" "$size")
        echo "$(basename "$doc") at ${size/,/x}: $said"
        case $said in
            "overflow-check: none height="*) ;;
            *) echo "FAIL: $(basename "$doc") runs past a ${size%,*} px window"; fail=1 ;;
        esac
    done
done

# The screenshots show the whole page: the window is as tall as the page is at that width.
height() { overflow "$page" "$1,900" | sed -n 's/.* height=\([0-9]*\)\.$/\1/p'; }
desktop=$(height 1280)
phone=$(height 390)
"$browser" "${flags[@]}" --window-size="1280,${desktop:-2200}" --screenshot="$out/board.png" \
    "file://$page" >"$out/screenshot.log" 2>&1
"$browser" "${flags[@]}" --window-size="1280,${desktop:-2200}" --force-dark-mode \
    --blink-settings=preferredColorScheme=0 \
    --screenshot="$out/board-dark.png" "file://$page" >>"$out/screenshot.log" 2>&1
"$browser" "${flags[@]}" --window-size=390,844 --screenshot="$out/board-phone.png" \
    "file://$page" >>"$out/screenshot.log" 2>&1
echo "page height: ${desktop:-?} px at 1280, ${phone:-?} px at 390"
for png in "$out/board.png" "$out/board-dark.png" "$out/board-phone.png"; do
    if [ ! -s "$png" ] || [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
        echo "FAIL: no PNG screenshot at $png"; fail=1
    fi
done

"$browser" "${flags[@]}" --window-size=1280,900 --enable-logging=stderr --v=0 --dump-dom "file://$page" \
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

# Typing into the editor of egress_ctl: each box gets its text and an input event, as a keystroke
# gives it; what the outputs then say is written into the DOM for --dump-dom to show.
typed="$out/board-typed.html"
sed 's|</body>|<script>\
(function () {\
  var form = document.querySelector("form.field-editor[data-register=\\"15\\"]");\
  function type(name, text) {\
    var box = form.querySelector("input[name=" + name + "]");\
    box.focus(); box.value = text; box.dispatchEvent(new Event("input", {bubbles: true}));\
  }\
  function shown(id) {\
    ["value", "record", "sequence", "problem"].forEach(function (c) {\
      var p = document.createElement("pre"); p.id = id + "-" + c;\
      p.textContent = form.querySelector("output." + c).textContent;\
      document.body.appendChild(p);\
    });\
  }\
  var boxes = form.querySelectorAll("input[data-lo]");\
  for (var i = 0; i < boxes.length; i++) type(boxes[i].name, "0");\
  type("gbe_port", "2"); type("mep_no_tfc", "0x1");\
  shown("typed");\
  type("gbe_port", "4");\
  shown("refused");\
})();\
</script></body>|' "$page" >"$typed"
"$browser" "${flags[@]}" --dump-dom "file://$typed" >"$out/typed.html" 2>"$out/typed.log"
reserved=$(grep -o 'data-register="15" data-reserved="[0-9]*"' "$page" | grep -o '[0-9]*"$' | tr -d '"')
want=$("$tarvo" explain egress_ctl gbe_port=2 mep_no_tfc=1 --from "$reserved" --json)
want_value=$(printf '%s\n' "$want" | sed -n 's/^  "hex": "0x\(.*\)",$/0x\1/p')
want_sequence=$(printf '%s\n' "$want" | sed -n 's/^  "sequence": "\(.*\)",*$/\1/p')
got() { sed -n "s/.*<pre id=\"$1-$2\">\([^<]*\)<\/pre>.*/\1/p" "$out/typed.html"; }
echo "typed gbe_port=2 mep_no_tfc=0x1: value $(got typed value), sequence $(got typed sequence)"
echo "explain says: value $want_value, sequence $want_sequence"
[ -n "$want_sequence" ] && [ "$(got typed sequence)" = "$want_sequence" ] ||
    { echo "FAIL: the typed sequence differs from explain's"; fail=1; }
[ "$(got typed value)" = "$want_value ($((want_value)))" ] ||
    { echo "FAIL: the typed value differs from explain's"; fail=1; }
[ "$(got typed record)" = "${want_sequence#01 00 }" ] || { echo "FAIL: the typed record"; fail=1; }
[ "$(got refused problem)" = "gbe_port takes 0 to 3" ] && [ "$(got refused sequence)" = "-" ] ||
    { echo "FAIL: gbe_port=4 was not refused: $(got refused problem)"; fail=1; }

[ "$fail" -eq 0 ] && echo "screenshots: $out/board.png $out/board-dark.png $out/board-phone.png"
exit "$fail"
