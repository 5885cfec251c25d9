// The HTML page of a simulated board: channel grid, register diagrams and sequence lanes as SVG.
#include "host/view/BoardPage.hxx"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "host/view/DecodeText.hxx"
#include "host/view/FieldEditor.hxx"
#include "host/view/SourceView.hxx"
#include "seq/BoardDescription.hxx"
#include "seq/Geometry.hxx"

namespace host {

namespace {

// Channel grid geometry, in SVG user units.
constexpr int kCellW = 84;
// Rows follow each other every kCellH + kCellGap = 74 units, so unit 2 starts at y = 22 + 2 * 74 =
// 170.
constexpr int kCellH = 66;
constexpr int kCellGap = 8;
// Room at the left for the unit label and the unit's state text, both drawn from x = 0.
constexpr int kGridLeft = 104;
constexpr int kGridTop = 22;
constexpr int kMarkSize = 7;
// Distance from one mark's left edge to the next, which leaves 2 units between squares. With the 7
// unit inset of a cell, eight marks end at 7 + 7 * 9 + 7 = 77 of its 84 units; a ninth would stick
// out.
constexpr int kMarkStep = 9;

// Register diagram geometry.
constexpr unsigned kBits = 16;
constexpr int kBox = 26;
constexpr int kBoxTop = 16;
constexpr double kCharW = 6.4;  // width of one character of the 11px label font

// Sequence lanes geometry.
constexpr int kLaneLeft = 70;
// Width of one record. Steps are placed and sized in whole slots, so lanes drawn under each other
// share one record axis.
constexpr int kSlot = 18;
constexpr int kLaneH = 24;
constexpr int kLaneGap = 6;
// Room above the first lane for the record numbers, whose baseline is at y = 12.
constexpr int kLaneTop = 20;

// The selectors here have to match the class names written by the functions below and by kScript.
// The text goes into the page as an argument of fmt::format and not as its format string, so the
// CSS braces stay single.
constexpr const char* kStyle = R"(
:root { color-scheme: light dark;
  --bg: #f6f7f9; --card: #ffffff; --fg: #1c2330; --muted: #5f6b7a; --line: #c4cad3;
  --on: #2f9e62; --on-fg: #ffffff; --inh: #f6d9a8; --inh-fg: #4a3410; --never: #e7e9ee;
  --set: #3567d4; --set-fg: #ffffff; --clear: #ffffff; --res: #c9cdd4; --bad: #d13b3b;
  --badge: #7a4fd0; --mark-off: rgba(0,0,0,0.12);
  --k-select: #8a96a8; --k-reset: #d9822b; --k-broadcast: #7a4fd0; --k-channel: #2f9e62;
  --k-masks: #c2469c; --k-transfer: #3567d4; --k-end: #b5bcc7; --k-other: #5f6b7a; }
@media (prefers-color-scheme: dark) { :root {
  --bg: #12161c; --card: #1b2029; --fg: #e4e8ee; --muted: #9aa5b4; --line: #3a4250;
  --on: #3fb877; --on-fg: #0c1a12; --inh: #5a4522; --inh-fg: #f3dfbd; --never: #262c36;
  --set: #5b8cf0; --set-fg: #0b1428; --clear: #12161c; --res: #4a515e; --bad: #f06262;
  --badge: #a07ef0; --mark-off: rgba(255,255,255,0.16);
  --k-select: #7d889a; --k-reset: #e0954a; --k-broadcast: #a07ef0; --k-channel: #3fb877;
  --k-masks: #e06bbd; --k-transfer: #5b8cf0; --k-end: #59616e; --k-other: #9aa5b4; } }
* { box-sizing: border-box; }
body { margin: 0; padding: 24px 32px 48px; background: var(--bg); color: var(--fg);
  font: 14px/1.45 system-ui, -apple-system, "Segoe UI", sans-serif; }
h1 { font-size: 22px; margin: 0 0 4px; }
h2 { font-size: 17px; margin: 0 0 12px; }
header p, .note { color: var(--muted); margin: 0; }
section { background: var(--card); border: 1px solid var(--line); border-radius: 10px;
  padding: 16px 20px; margin: 18px 0; min-width: 0; }
.scroll { overflow-x: auto; max-width: 100%; }
.scroll-hint { display: none; color: var(--muted); font-size: 12px; margin: 4px 0 0; }
.scroll.overflows + .scroll-hint { display: block; }
@media (max-width: 600px) { body { padding: 12px 10px 32px; }
  section { padding: 12px 10px; } }
svg { display: block; font: 11px system-ui, sans-serif; fill: var(--fg); }
svg text { fill: var(--fg); }
svg .muted { fill: var(--muted); }
.cell rect.bg { stroke: var(--line); stroke-width: 1; }
.cell.enabled rect.bg { fill: var(--on); stroke: none; }
.cell.enabled text { fill: var(--on-fg); }
.cell.inhibited rect.bg { fill: var(--inh); stroke: none; }
.cell.inhibited text { fill: var(--inh-fg); }
.cell.never rect.bg { fill: var(--never); stroke-dasharray: 4 3; }
.cell.never text { fill: var(--muted); }
.mark { fill: var(--mark-off); }
.mark.on { fill: currentColor; }
.cell.enabled .mark.on { fill: var(--on-fg); }
.cell.inhibited .mark.on { fill: var(--inh-fg); }
.legend .mark.on, .legend-row .mark.on { fill: var(--fg); }
.badge circle { fill: var(--badge); }
.badge text { fill: #ffffff; font-weight: 600; }
.reserved-mark { fill: var(--bad); }
.legend { display: flex; flex-wrap: wrap; gap: 6px 22px; margin: 14px 0 0; padding: 0;
  list-style: none; color: var(--fg); }
.legend li { display: flex; align-items: center; gap: 8px; }
.legend svg { display: inline-block; }
.swatch { display: inline-block; width: 14px; height: 14px; border-radius: 3px; }
.diagrams { display: grid; grid-template-columns: repeat(auto-fill, minmax(min(440px, 100%), 1fr));
  gap: 14px; }
figure.diagram { margin: 0; padding: 10px 12px; border: 1px solid var(--line);
  border-radius: 8px; min-width: 0; }
.zero-registers { margin: 14px 0 0; }
.zero-registers .num { color: var(--muted); }
ul.masks { margin: 8px 0 0; padding-left: 18px; font-size: 13px; }
figure.diagram figcaption { margin-bottom: 6px; }
figure.diagram .num { color: var(--muted); }
figure.diagram .hex { font-family: ui-monospace, monospace; font-weight: 600; }
figure.diagram ul { margin: 6px 0 0; padding-left: 18px; color: var(--muted); font-size: 13px; }
figure.diagram ul b { color: var(--fg); font-weight: 600; }
rect.bit { stroke: var(--line); }
rect.bit.clear { fill: var(--clear); }
rect.bit.set { fill: var(--set); stroke: var(--set); }
rect.bit.res { fill: var(--res); }
rect.bit.res.set { fill: var(--bad); stroke: var(--bad); }
text.bitv { text-anchor: middle; font-family: ui-monospace, monospace; }
text.bitv.set { fill: var(--set-fg); }
text.bitv.clear { fill: var(--muted); }
path.group { stroke: var(--fg); fill: none; stroke-width: 1.2; }
rect.step { stroke: var(--card); stroke-width: 1; }
.k-select { fill: var(--k-select); background: var(--k-select); }
.k-reset { fill: var(--k-reset); background: var(--k-reset); }
.k-broadcast { fill: var(--k-broadcast); background: var(--k-broadcast); }
.k-channel { fill: var(--k-channel); background: var(--k-channel); }
.k-masks { fill: var(--k-masks); background: var(--k-masks); }
.k-transfer { fill: var(--k-transfer); background: var(--k-transfer); }
.k-end { fill: var(--k-end); background: var(--k-end); }
.k-other { fill: var(--k-other); background: var(--k-other); }
text.steplabel { fill: #ffffff; text-anchor: middle; font-size: 10px; pointer-events: none; }
.findings li { color: var(--bad); }
#detail { position: fixed; right: 16px; bottom: 16px; max-width: min(460px, calc(100vw - 32px));
  padding: 8px 12px;
  background: var(--card); border: 1px solid var(--line); border-radius: 8px;
  font-size: 13px; box-shadow: 0 2px 10px rgba(0,0,0,0.15); }
#detail:empty { display: none; }
)";

// Shows the hover text of the element under the pointer (or a tapped one) in the detail panel,
// and the hint under each wide drawing that does not fit the window.
constexpr const char* kScript = R"(
function showDetail(e) {
  var t = e.target.closest ? e.target.closest('[data-detail]') : null;
  document.getElementById('detail').textContent = t ? t.getAttribute('data-detail') : '';
}
document.addEventListener('mouseover', showDetail);
document.addEventListener('click', showDetail);
function markOverflows() {
  document.querySelectorAll('.scroll').forEach(function (s) {
    s.classList.toggle('overflows', s.scrollWidth > s.clientWidth + 1);
  });
}
markOverflows();
window.addEventListener('resize', markOverflows);
)";

// A drawing that may be wider than a phone: it scrolls sideways, and says so when it must.
std::string scrolling(const std::string& drawing) {
    // The hint has to be the next sibling of the div: kStyle shows it through ".scroll.overflows +
    // .scroll-hint", and the script sets the overflows class on the div. Without the script the
    // drawing still scrolls, but the hint stays hidden.
    return "<div class=\"scroll\">" + drawing +
           "</div><p class=\"scroll-hint\">Scroll sideways to see all of it.</p>";
}

// A reserved register that holds 0: nothing to draw.
bool isZeroReserved(const RegisterDiagram& reg) {
    // Both tests matter: a reserved register with a nonzero value still gets its diagram, where
    // the set bits stand out as reserved but set.
    return reg.kind == tarvo::RegisterKind::Reserved && reg.value == 0;
}

// The style class of a step, used for the rectangles in the lanes and the swatches of the legend.
// The k- rules in kStyle set both fill and background, so one class colours an SVG shape as well
// as an HTML span.
const char* stepClass(StepKind kind) {
    switch (kind) {
        case StepKind::Select:
            return "k-select";
        case StepKind::Reset:
            return "k-reset";
        case StepKind::Broadcast:
            return "k-broadcast";
        case StepKind::Channel:
            return "k-channel";
        case StepKind::Masks:
            return "k-masks";
        case StepKind::Transfer:
            return "k-transfer";
        // Both ends share one colour, so the legend shows two entries with the same swatch; the
        // text beside them tells them apart.
        case StepKind::ResetsEnd:
        case StepKind::TransferEnd:
            return "k-end";
        case StepKind::Other:
            return "k-other";
    }
    return "";
}

// The legend's entries in their order on the page. Nothing ties this list to the enum, so a new
// kind has to be added here as well as in stepClass.
constexpr StepKind kStepKinds[] = {StepKind::Select,    StepKind::Reset,       StepKind::ResetsEnd,
                                   StepKind::Broadcast, StepKind::Channel,     StepKind::Masks,
                                   StepKind::Transfer,  StepKind::TransferEnd, StepKind::Other};

// A register's value as people read it ("00:11:22:33:44:55", "4"); empty for a word.
std::string shownValue(const RegisterDiagram& reg) {
    // Addresses and 32-bit numbers are wider than one register and are read from reg.whole; the
    // other numbers come from the 16-bit reg.value.
    switch (reg.kind) {
        case tarvo::RegisterKind::MacAddress:
            // Only a pointer is handed over, without a length, so reg.whole has to hold the
            // complete address by now.
            return macText(reg.whole.data());
        case tarvo::RegisterKind::IpAddress:
            return ipText(reg.whole.data());
        case tarvo::RegisterKind::Number:
        case tarvo::RegisterKind::HexNumber:
            // A HexNumber is shown in decimal too, because the caption already prints the value in
            // hex beside it.
            return fmt::format("{}", reg.value);
        case tarvo::RegisterKind::Number32: {
            std::uint32_t whole = 0;
            // The lowest byte is stored first, so the loop runs from the last byte down. Bytes 10
            // 27 00 00 (hex) give 0x2710, shown as 10000. The index is tested before it is
            // decremented, so the unsigned counter ends correctly at zero, and an empty whole
            // gives 0.
            for (std::size_t i = reg.whole.size(); i-- > 0;)
                whole = whole << 8 | reg.whole[i];
            return fmt::format("{}", whole);
        }
        case tarvo::RegisterKind::Word:
        case tarvo::RegisterKind::Mailbox:
        case tarvo::RegisterKind::Reserved:
            // The empty text makes boardPage leave out the " = " part of the caption.
            return {};
    }
    return {};
}

// The records of a step: their registers and values.
std::string stepDetail(const LaneStep& s) {
    // The result is plain text, not HTML: sequenceLanesSvg puts it into a longer tip and escapes
    // the whole there. A step without writes gives an empty text.
    std::string out;
    for (const Record& r : s.writes) {
        // The separator goes in front of each record but the first, which is recognised by out
        // still being empty.
        out += fmt::format("{}record {}: {} = 0x{:04X}", out.empty() ? "" : "; ", r.number,
                           registerName(r.reg), r.value);
    }
    return out;
}

// The wording for people, used in the cell and its hover text. The style class of a cell comes
// from channelStateToken instead, so this wording can change without touching kStyle.
const char* stateText(ChannelState s) {
    switch (s) {
        case ChannelState::Never:
            return "not configured";
        case ChannelState::Enabled:
            return "enabled";
        case ChannelState::Inhibited:
            return "inhibited";
    }
    return "";
}

// A hover text: a native tooltip and the data the script shows.
std::string hover(const std::string& text) {
    // Takes raw text and escapes it here; escaping it beforehand would show entities to the
    // reader. The title element has to be placed directly inside the group it describes, and the
    // caller writes the same text into that group's data-detail attribute for the script.
    return fmt::format("<title>{}</title>", htmlEscape(text));
}

// The row of marks of a channel control word: one square per mark field, filled when set. With
// tips, each mark has its own hover and tap text.
std::string markRow(const std::vector<bool>& on, int x, int y,
                    const std::vector<std::string>& tips = {}) {
    std::string out;
    for (std::size_t i = 0; i < on.size(); ++i) {
        // Squares are placed by index, set or not, so a field has the same position in every cell.
        // With x = 7 the third mark (i = 2) starts at 7 + 2 * 9 = 25.
        const std::string rect = fmt::format(
            R"(<rect class="mark{}" x="{}" y="{}" width="{}" height="{}" rx="1.5"/>)",
            on[i] ? " on" : "", x + static_cast<int>(i) * kMarkStep, y, kMarkSize, kMarkSize);
        // A mark with a tip becomes a group of its own. The script takes the closest element with
        // data-detail, so the mark's text wins over that of the surrounding cell. Marks past the
        // end of tips are plain squares, and the cell's text shows for them.
        out += i < tips.size() ? fmt::format(R"(<g data-detail="{}">{}{}</g>)", htmlEscape(tips[i]),
                                             hover(tips[i]), rect)
                               : rect;
    }
    return out;
}

// Each mark of a channel with its value and where it came from; none without sources.
std::vector<std::string> markTips(const BoardView& view, unsigned unit, unsigned ch,
                                  const ChannelCell& c) {
    std::vector<std::string> tips;
    // Stops at the shorter list. Empty markSources therefore give no tips at all, and markRow
    // falls back to plain squares.
    for (std::size_t i = 0; i < view.marks.size() && i < c.markSources.size(); ++i) {
        // A field with no entry in c.marks counts as clear.
        const bool on = i < c.marks.size() && c.marks[i];
        tips.push_back(fmt::format("unit {} channel {}: {} {}, from {}", unit, ch,
                                   view.marks[i].name, on ? "set" : "clear",
                                   sourceText(c.markSources[i])));
    }
    return tips;
}

// Puts the state, control word, set fields and masks of a cell into one line of plain text;
// channelGridSvg escapes it before use.
std::string cellDetail(const BoardView& view, unsigned unit, unsigned ch, const ChannelCell& c) {
    std::string text = fmt::format("unit {} channel {}: {}", unit, ch, stateText(c.state));
    // A channel that was never configured has no control word worth showing, so the word, its
    // fields and the reserved bits are skipped.
    if (c.state != ChannelState::Never) {
        text += fmt::format(", control word 0x{:04X}", c.ctl);
        std::string set;
        for (std::size_t i = 0; i < view.marks.size() && i < c.marks.size(); ++i) {
            if (c.marks[i])
                set += (set.empty() ? "" : ", ") + view.marks[i].name;
        }
        text += set.empty() ? "; no mark field set" : "; set: " + set;
        if (c.reservedBits)
            text += "; reserved bits set";
    }
    // Outside the state test on purpose of the data: masks can be present on a channel that was
    // never configured, and they are listed then too.
    for (const auto& [address, pattern] : c.masks)
        text += fmt::format("; mask address 0x{:03X} pattern 0x{:X}", address, pattern);
    return text;
}

// Describes one field of a register with its bit range, name, value and, if there is one, the
// meaning. The result is plain text that the caller escapes.
std::string fieldValueText(const FieldBox& f, std::uint16_t value) {
    // Moves the field down to bit 0 and masks off the rest. With lo = 4, width = 3 and value
    // 0x0050 this is 5 & 7 = 5, reported as "bits 4-6". The mask is built in an unsigned int, so a
    // width of 16 still works.
    const unsigned v = (value >> f.lo) & ((1u << f.width) - 1u);
    const std::string bits = f.width == 1 ? fmt::format("bit {}", f.lo)
                                          : fmt::format("bits {}-{}", f.lo, f.lo + f.width - 1);
    return fmt::format("{} {} = {}{}{}", bits, f.name, v, f.meaning.empty() ? "" : ": ", f.meaning);
}

}  // namespace

// Copies stretches of ordinary characters with one append each and puts an entity in place of each
// special character. For "a<b" it appends "a", then "&lt;", then "b". The text must not be a view
// into out, since growing out can move its storage.
void appendHtmlEscaped(std::string& out, std::string_view text) {
    const char* run = text.data();  // the start of the characters not yet written
    const char* const end = text.data() + text.size();
    for (const char* p = run; p != end; ++p) {
        const char* entity = nullptr;
        switch (*p) {
            case '&':
                entity = "&amp;";
                break;
            case '<':
                entity = "&lt;";
                break;
            case '>':
                entity = "&gt;";
                break;
            case '"':
                entity = "&quot;";
                break;
            case '\'':
                // Both kinds of quote are replaced, so the result can stand inside a quoted
                // attribute as well as between tags.
                entity = "&#39;";
                break;
            default:
                // Continues the for loop, not the switch: the character stays part of the current
                // run and is written later with it.
                continue;
        }
        // Writes the pending run up to, but not including, the special character; the run then
        // restarts just behind it.
        out.append(run, p);
        out += entity;
        run = p + 1;
    }
    // The rest after the last special character, or the whole text when there was none.
    out.append(run, end);
}

std::string htmlEscape(const std::string& text) {
    std::string out;
    // A lower bound only: each entity is longer than the character it replaces, so the string may
    // still grow.
    out.reserve(text.size());
    appendHtmlEscaped(out, text);
    return out;
}

// Draws one row per unit and one column per channel, both counts fixed by the tarvo constants, so
// view.units and view.cells need an entry for each of them. SVG paints in document order, which is
// why a cell's background comes before its texts, marks and badge.
std::string channelGridSvg(const BoardView& view) {
    // The gap is counted after the last column too, which leaves a margin at the right. The size
    // and the viewBox use the same numbers, so the drawing keeps its scale and scrolls instead of
    // shrinking.
    const int width = kGridLeft + static_cast<int>(tarvo::kChannelsPerUnit) * (kCellW + kCellGap);
    const int height = kGridTop + static_cast<int>(tarvo::kIngressUnits) * (kCellH + kCellGap);
    std::string out = fmt::format(
        R"(<svg class="grid" xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" )"
        R"(viewBox="0 0 {0} {1}" role="img" aria-label="ingress channels, {2} units of {3}">)",
        width, height, tarvo::kIngressUnits, tarvo::kChannelsPerUnit);
    for (unsigned ch = 0; ch < tarvo::kChannelsPerUnit; ++ch) {
        // Centred over the column: channel 1 is at 104 + 92 + 42 = 238.
        out += fmt::format(
            R"(<text class="muted" x="{}" y="14" text-anchor="middle">channel {}</text>)",
            kGridLeft + static_cast<int>(ch) * (kCellW + kCellGap) + kCellW / 2, ch);
    }
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        const int y = kGridTop + static_cast<int>(u) * (kCellH + kCellGap);
        out += fmt::format(R"(<text x="0" y="{}" font-weight="600" font-size="13">unit {}</text>)",
                           y + 26, u);
        out += fmt::format(R"(<text class="muted" x="0" y="{}">{}</text>)", y + 44,
                           unitStateText(view.units[u]));
        for (unsigned ch = 0; ch < tarvo::kChannelsPerUnit; ++ch) {
            const ChannelCell& c = view.cells[u][ch];
            const int x = kGridLeft + static_cast<int>(ch) * (kCellW + kCellGap);
            const std::string detail = cellDetail(view, u, ch, c);
            // The class from channelStateToken has to match the .cell.enabled, .cell.inhibited and
            // .cell.never rules in kStyle. The last argument is finished markup from hover and
            // must not be escaped again.
            out += fmt::format(
                R"(<g class="cell {}" data-unit="{}" data-channel="{}" data-detail="{}">{})",
                channelStateToken(c.state), u, ch, htmlEscape(detail), hover(detail));
            out += fmt::format(R"(<rect class="bg" x="{}" y="{}" width="{}" height="{}" rx="7"/>)",
                               x, y, kCellW, kCellH);
            out += fmt::format(R"(<text x="{}" y="{}" font-size="10">{}</text>)", x + 7, y + 15,
                               stateText(c.state));
            if (c.state != ChannelState::Never) {
                out += fmt::format(
                    R"(<text x="{}" y="{}" font-size="12" font-family="ui-monospace, monospace">0x{:04X}</text>)",
                    x + 7, y + 35, c.ctl);
                // The marks stand 9 units above the lower edge: 66 - 7 - 9 puts their top 50 units
                // below the cell's top.
                out +=
                    markRow(c.marks, x + 7, y + kCellH - kMarkSize - 9, markTips(view, u, ch, c));
                if (c.reservedBits) {
                    out += fmt::format(
                        R"(<rect class="reserved-mark" x="{}" y="{}" width="{}" height="{}"/>)",
                        x + kCellW - 10, y + kCellH - 12, 5, 5);
                }
            }
            // Tested apart from the state, so a channel that was never configured still shows the
            // badge when it has masks.
            if (!c.masks.empty()) {
                std::string masks;
                for (const auto& [address, pattern] : c.masks) {
                    masks += fmt::format("{}address 0x{:03X} pattern 0x{:X}",
                                         masks.empty() ? "" : "; ", address, pattern);
                }
                const std::string badge =
                    fmt::format("unit {} channel {} pixel masks: {}", u, ch, masks);
                // A nested group with its own data-detail, so pointing at the badge shows the
                // masks and not the cell's text. One mask is labelled "M", while three are
                // labelled "3".
                out += fmt::format(
                    R"(<g class="badge" data-detail="{}">{}<circle cx="{}" cy="{}" r="10"/>)"
                    R"(<text x="{}" y="{}" text-anchor="middle" font-size="10">{}</text></g>)",
                    htmlEscape(badge), hover(badge), x + kCellW - 13, y + 13, x + kCellW - 13,
                    y + 17,
                    c.masks.size() == 1 ? std::string("M") : fmt::format("{}", c.masks.size()));
            }
            out += "</g>";
        }
    }
    out += "</svg>";
    return out;
}

// Draws the 16 bits as boxes, then a bracket and a label under each field. The fields have to lie
// within bits 0 to 15, because the bracket's ends are computed from the field's outer bits.
std::string registerDiagramSvg(const RegisterDiagram& reg) {
    // 16 * 26 + 2 = 418: one spare unit on each side keeps the outlines of the outer boxes inside
    // the drawing.
    const int width = static_cast<int>(kBits) * kBox + 2;
    // Which field each bit belongs to; -1 for a reserved bit.
    std::vector<int> owner(kBits, -1);
    // Where fields overlap, the later one in the list owns the bit. Bits that no field covers keep
    // -1 and are drawn as reserved.
    for (std::size_t i = 0; i < reg.fields.size(); ++i) {
        const FieldBox& f = reg.fields[i];
        for (unsigned b = f.lo; b < f.lo + f.width && b < kBits; ++b)
            owner[b] = static_cast<int>(i);
    }
    // A bit's box: bit 15 at the left.
    auto boxX = [](unsigned bit) { return 1 + static_cast<int>(kBits - 1 - bit) * kBox; };
    // The bracket starts 5 units below the boxes, at 16 + 26 + 5 = 47, and an upright label has
    // its baseline at 61.
    const int groupY = kBoxTop + kBox + 5;
    const int labelY = groupY + 14;
    // The longest label that does not fit under its field decides the extra height; it stays 0
    // when all of them fit.
    double rotated = 0;
    for (const FieldBox& f : reg.fields) {
        // An estimate from the byte length of the name. Ten characters need 70 units: a 3-bit
        // field offers 78 and keeps the label level, a 2-bit field offers 52 and gets it rotated.
        const double need = static_cast<double>(f.name.size()) * kCharW + 6;
        if (need > f.width * kBox)
            rotated = std::max(rotated, need);
    }
    // A rotated label of 70 units adds 43, giving 61 + 43 + 6 = 110; without rotated labels the
    // height is 67.
    const int height = labelY + static_cast<int>(rotated * 0.62) + 6;

    std::string out = fmt::format(
        R"(<svg class="bits" xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" )"
        R"(viewBox="0 0 {0} {1}" role="img" aria-label="register {2} bit fields">)",
        width, height, reg.number);
    for (unsigned bit = 0; bit < kBits; ++bit) {
        out += fmt::format(
            R"(<text class="muted" x="{}" y="11" text-anchor="middle" font-size="9">{}</text>)",
            boxX(bit) + kBox / 2, bit);
    }
    for (unsigned bit = 0; bit < kBits; ++bit) {
        const bool set = (reg.value >> bit) & 1u;
        // Reserved bits have no field, so the tip below must test this before it uses owner[bit]
        // as an index.
        const bool reserved = owner[bit] < 0;
        const std::string cls = std::string(reserved ? "res " : "") + (set ? "set" : "clear");
        // The sources are indexed by bit and may be shorter than the register; a bit without one
        // gets no origin in its tip.
        const std::string tip =
            reserved ? fmt::format("bit {}: reserved{}", bit, set ? ", but set" : "")
                     : fmt::format("bit {}: {}", bit, reg.fields[owner[bit]].name) +
                           (bit < reg.sources.size() ? ", from " + sourceText(reg.sources[bit])
                                                     : std::string());
        // A reserved bit that is set gets "res set", which kStyle paints in the warning colour.
        // The digit's class leaves out "res", so its colour depends on the bit's value alone.
        out += fmt::format(
            R"(<g data-detail="{0}">{1}<rect class="bit {2}" x="{3}" y="{4}" width="{5}" height="{5}" rx="2"/>)"
            R"(<text class="bitv {6}" x="{7}" y="{8}">{9}</text></g>)",
            htmlEscape(tip), hover(tip), cls, boxX(bit), kBoxTop, kBox, set ? "set" : "clear",
            boxX(bit) + kBox / 2, kBoxTop + 17, set ? 1 : 0);
    }
    for (const FieldBox& f : reg.fields) {
        // Bit 15 is at the left, so the field's highest bit gives the left end and f.lo the right
        // end. For lo = 4 and width = 3 the bracket runs from 237 to 311 with its middle at 274.
        const int left = boxX(f.lo + f.width - 1) + 2;
        const int right = boxX(f.lo) + kBox - 2;
        const int mid = (left + right) / 2;
        // The lowest bit's source stands for the whole field here; the tips of the single bits
        // name their own.
        const std::string tip =
            fieldValueText(f, reg.value) +
            (f.lo < reg.sources.size() ? "; from " + sourceText(reg.sources[f.lo]) : std::string());
        out += fmt::format(R"(<g class="field" data-detail="{}">{})", htmlEscape(tip), hover(tip));
        out += fmt::format(R"(<path class="group" d="M{} {} v4 H{} v-4"/>)", left, groupY, right);
        // Has to stay the same estimate as in the height calculation above, or a label could be
        // rotated without room having been made for it.
        const double need = static_cast<double>(f.name.size()) * kCharW + 6;
        if (need <= f.width * kBox) {
            out += fmt::format(R"(<text x="{}" y="{}" text-anchor="middle">{}</text>)", mid, labelY,
                               htmlEscape(f.name));
        } else {
            // The raw string needs the delimiter x because the text itself contains a closing
            // parenthesis followed by a quote. The label ends at the field's middle and is turned
            // about that point, so it runs down to the left.
            out += fmt::format(
                R"x(<text x="{0}" y="{1}" text-anchor="end" transform="rotate(-45 {0} {1})">{2}</text>)x",
                mid + 4, labelY - 4, htmlEscape(f.name));
        }
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

// Draws all lanes against one axis of record positions, so steps in different lanes can be
// compared in time. Twenty records make a drawing 70 + 360 + 8 = 438 units wide.
std::string sequenceLanesSvg(const SequenceView& seq) {
    const int width = kLaneLeft + static_cast<int>(seq.records) * kSlot + 8;
    const int height = kLaneTop + static_cast<int>(seq.lanes.size()) * (kLaneH + kLaneGap);
    std::string out = fmt::format(
        R"(<svg class="lanes" xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" )"
        R"(viewBox="0 0 {0} {1}" role="img" aria-label="{2} sequence, one lane per unit">)",
        width, height, htmlEscape(seq.name));
    // Labels each fifth slot; positions count from 0 but the printed numbers from 1, so they read
    // 1, 6, 11.
    for (unsigned r = 0; r < seq.records; r += 5) {
        out += fmt::format(R"(<text class="muted" x="{}" y="12" font-size="9">{}</text>)",
                           kLaneLeft + static_cast<int>(r) * kSlot, r + 1);
    }
    for (std::size_t i = 0; i < seq.lanes.size(); ++i) {
        const Lane& lane = seq.lanes[i];
        const int y = kLaneTop + static_cast<int>(i) * (kLaneH + kLaneGap);
        // A negative unit number marks the lane of the egress registers.
        const std::string label =
            lane.unit < 0 ? std::string("egress") : fmt::format("unit {}", lane.unit);
        out += fmt::format(R"(<text x="0" y="{}" font-weight="600">{}</text>)", y + 16, label);
        out += fmt::format(R"(<g class="lane" data-lane="{}">)", htmlEscape(label));
        for (const LaneStep& s : lane.steps) {
            // The position comes from the step's place in the whole sequence, not from the
            // previous step of the lane, so empty stretches stay visible as gaps.
            const int x = kLaneLeft + static_cast<int>(s.firstRecord) * kSlot;
            const int w = static_cast<int>(s.records) * kSlot;
            const std::string tip =
                fmt::format("{}, {}: {}", label, stepKindText(s.kind), stepDetail(s));
            out += fmt::format(
                R"(<g class="stepg" data-detail="{0}">{1}<rect class="step {2}" x="{3}" y="{4}" width="{5}" height="{6}" rx="3"/>)",
                htmlEscape(tip), hover(tip), stepClass(s.kind), x, y, w, kLaneH);
            // Channel and mask steps show their channel number and broadcasts show "all"; the
            // other kinds stay blank and rely on colour and tip.
            std::string text;
            if (s.kind == StepKind::Channel || s.kind == StepKind::Masks)
                text = fmt::format("{}", s.channel);
            if (s.kind == StepKind::Broadcast)
                text = "all";
            // Drops a label that would not fit, at about 6 units a character. "all" needs 20
            // units, so it is missing from a one-record step of 18 but shown from two records on;
            // a single digit needs 8.
            if (!text.empty() && static_cast<int>(text.size()) * 6 + 2 <= w) {
                out += fmt::format(R"(<text class="steplabel" x="{}" y="{}">{}</text>)", x + w / 2,
                                   y + 16, text);
            }
            out += "</g>";
        }
        out += "</g>";
    }
    out += "</svg>";
    return out;
}

namespace {

// The header's count: check's findings for the board file and the model's, or "no findings".
std::string findingsCount(const BoardView& view) {
    // The kind in what brings its own trailing space, so an empty one leaves no double space: "1
    // finding", but "2 check findings".
    const auto counted = [](std::size_t n, const char* what) {
        return fmt::format("{} {}finding{}", n, what, n == 1 ? "" : "s");
    };
    if (view.checks.empty() && view.errors.empty())
        return "no findings";
    // With no check findings the model's count stands without a kind. When both lists have
    // entries, both are named, as in "2 check findings and 1 model finding".
    if (view.checks.empty())
        return counted(view.errors.size(), "");
    if (view.errors.empty())
        return counted(view.checks.size(), "check ");
    return counted(view.checks.size(), "check ") + " and " + counted(view.errors.size(), "model ");
}

}  // namespace

// Builds the page from top to bottom in one string, with styles and script inlined. Text from the
// view is escaped where it is inserted, while the SVG functions return finished markup that goes
// in unchanged.
std::string boardPage(const BoardView& view) {
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += fmt::format("<title>Tarvo board: {}</title>\n", htmlEscape(view.title));
    out += fmt::format("<style>{}{}</style>\n</head>\n<body>\n", kStyle, kFieldEditorStyle);

    // Counted before anything is written, because the header states both totals and the mask count
    // later decides whether the mask list appears.
    unsigned enabled = 0;
    unsigned masks = 0;
    for (const auto& unit : view.cells) {
        for (const ChannelCell& c : unit) {
            // The comparison adds 1 or 0.
            enabled += c.state == ChannelState::Enabled;
            masks += static_cast<unsigned>(c.masks.size());
        }
    }
    out += fmt::format(
        "<header><h1>Tarvo board</h1><p>{}: {} of {} channels enabled, {} pixel mask{}, {} "
        "register{} written, {}.</p></header>\n",
        htmlEscape(view.title), enabled, tarvo::kIngressUnits * tarvo::kChannelsPerUnit, masks,
        masks == 1 ? "" : "s", view.registers.size(), view.registers.size() == 1 ? "" : "s",
        findingsCount(view));

    out += "<section id=\"channels\"><h2>Ingress channels</h2>\n";
    out += scrolling(channelGridSvg(view));
    out += "\n<ul class=\"legend\">";
    out += "<li><span class=\"swatch\" style=\"background:var(--on)\"></span>enabled</li>";
    out += fmt::format(
        "<li><span class=\"swatch\" style=\"background:var(--inh)\"></span>inhibited ({} set)</li>",
        htmlEscape(view.inhibitField));
    out +=
        "<li><span class=\"swatch\" style=\"background:var(--never);outline:1px dashed "
        "var(--line)\"></span>never configured</li>";
    out +=
        "<li><svg width=\"20\" height=\"20\" viewBox=\"0 0 20 20\"><circle cx=\"10\" "
        "cy=\"10\" r=\"9\" style=\"fill:var(--badge)\"/></svg>pixel masks (listed below)</li>";
    out +=
        "<li><svg width=\"10\" height=\"10\" viewBox=\"0 0 10 10\"><rect class=\"reserved-mark\" "
        "x=\"2\" y=\"2\" width=\"6\" height=\"6\"/></svg>reserved bits set</li></ul>\n";
    out +=
        "<p class=\"note\">The squares at the foot of a cell are the fields of the channel "
        "control word, filled when set:</p>\n<ul class=\"legend\">";
    for (std::size_t i = 0; i < view.marks.size(); ++i) {
        // Each legend row shows the full set of squares with a single one filled, so a field is
        // recognised by its position. No tips are passed to markRow, which therefore draws plain
        // squares.
        std::vector<bool> one(view.marks.size(), false);
        one[i] = true;
        const int w = static_cast<int>(view.marks.size()) * kMarkStep;
        out += fmt::format(
            "<li class=\"legend-row\"><svg width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} "
            "{1}\">{2}</svg><span><b>{3}</b>: {4}</span></li>",
            w, kMarkSize, markRow(one, 0, 0), htmlEscape(view.marks[i].name),
            htmlEscape(view.marks[i].meaning));
    }
    out += "</ul>\n";
    if (masks > 0) {
        // Hover is no way to reach them on a phone: the masks are listed in words too.
        out += "<p class=\"note\">Pixel masks:</p>\n<ul class=\"masks\">";
        for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
            for (unsigned ch = 0; ch < tarvo::kChannelsPerUnit; ++ch) {
                for (const auto& [address, pattern] : view.cells[u][ch].masks) {
                    out +=
                        fmt::format("<li>unit {} channel {}: address 0x{:03X} pattern 0x{:X}</li>",
                                    u, ch, address, pattern);
                }
            }
        }
        out += "</ul>\n";
    }
    out += "</section>\n";

    out += "<section id=\"registers\"><h2>Egress registers</h2>\n";
    out +=
        "<p class=\"note\">One diagram per written register, bit 15 at the left: set bits "
        "filled, reserved bits grey.</p>\n<div class=\"diagrams\">\n";
    // Collects the reserved registers that hold 0 while the diagrams are written, so they can be
    // named together in one sentence below them.
    std::string zeros;
    for (const RegisterDiagram& reg : view.registers) {
        if (isZeroReserved(reg)) {
            zeros += fmt::format("{}<span class=\"num\">{}</span> <b>{}</b>",
                                 zeros.empty() ? "" : ", ", reg.number, htmlEscape(reg.name));
            continue;
        }
        // The decoded value and the meaning are optional; each brings its own separator, so
        // nothing is left dangling when it is empty.
        out += fmt::format(
            "<figure class=\"diagram\" data-register=\"{}\"><figcaption><span "
            "class=\"num\">{}</span> <b>{}</b> <span class=\"hex\">0x{:04X}</span>{}{}"
            "</figcaption>\n",
            reg.number, reg.number, htmlEscape(reg.name), reg.value,
            shownValue(reg).empty() ? "" : " = " + htmlEscape(shownValue(reg)),
            reg.meaning.empty() ? ""
                                : " <span class=\"num\">" + htmlEscape(reg.meaning) + "</span>");
        out += scrolling(registerDiagramSvg(reg));
        // The editor is chosen by the library's register table, not by reg.kind. The lookup can
        // come back null, in which case the diagram stands without an editor.
        const tarvo::RegisterDesc* desc = tarvo::findRegister(reg.number);
        if (desc && desc->kind == tarvo::RegisterKind::Word)
            out += fieldEditorHtml(tarvo::wordOf(desc->word), reg.number, reg.value);
        const bool explained = std::any_of(reg.fields.begin(), reg.fields.end(),
                                           [](const FieldBox& f) { return !f.meaning.empty(); });
        // The list is written when there are several fields and at least one has a meaning; the
        // fields without a meaning are then listed too, with their number alone.
        if (reg.fields.size() > 1 && explained) {
            out += "<ul>";
            for (const FieldBox& f : reg.fields) {
                // The same extraction as in fieldValueText, so the list and the hover text of the
                // bracket agree.
                const unsigned v = (reg.value >> f.lo) & ((1u << f.width) - 1u);
                out += fmt::format("<li><b>{}</b> = {}{}{}</li>", htmlEscape(f.name), v,
                                   f.meaning.empty() ? "" : ": ", htmlEscape(f.meaning));
            }
            out += "</ul>";
        }
        out += "</figure>\n";
    }
    out += "</div>\n";
    if (!zeros.empty()) {
        // The fixed 0x0000 holds for each name in the list, because isZeroReserved let only zero
        // values in.
        out += "<p class=\"zero-registers\">Reserved registers, written as 0x0000: " + zeros +
               ".</p>\n";
    }
    out += "</section>\n";

    for (const SequenceView& seq : view.sequences) {
        // The wording follows the lanes: a single lane with a unit number is enough to switch to
        // "one lane per ingress unit".
        out += fmt::format(
            "<section class=\"sequence\"><h2>Sequence: {}</h2>\n<p class=\"note\">{} records, "
            "left to right; {}.</p>\n",
            htmlEscape(seq.name), seq.records,
            std::all_of(seq.lanes.begin(), seq.lanes.end(),
                        [](const Lane& l) { return l.unit < 0; })
                ? "one lane, the egress registers"
                : "one lane per ingress unit");
        out += scrolling(sequenceLanesSvg(seq));
        out += "\n<ul class=\"legend\">";
        // The legend lists the whole table, including kinds that this sequence does not use.
        for (const StepKind k : kStepKinds) {
            out += fmt::format("<li><span class=\"swatch {}\"></span>{}</li>", stepClass(k),
                               stepKindText(k));
        }
        out += "</ul></section>\n";
    }

    out += "<section id=\"findings\" class=\"findings\"><h2>Findings</h2>\n";
    if (!view.checks.empty()) {
        out += fmt::format(
            "<p class=\"note\">What the library reads otherwise than the board "
            "file seems to mean (tarvo check):</p><ul class=\"checks\">");
        // One item a finding, escaped into the page in place: a board of many rows has as many.
        for (const PlacedFinding& f : view.checks) {
            // The pointer stands in a quoted attribute, so it relies on the quotes being escaped
            // as well.
            out += "<li data-pointer=\"";
            appendHtmlEscaped(out, f.finding.pointer);
            out += "\"><span class=\"num\">";
            appendHtmlEscaped(out, f.position.file);
            // Formats straight to the end of out, without a temporary string, and completes the
            // position as file:line:column.
            fmt::format_to(std::back_inserter(out), ":{}:{}</span> ", f.position.at.line,
                           f.position.at.column);
            appendHtmlEscaped(out, f.finding.row);
            out += ": ";
            appendHtmlEscaped(out, f.finding.message);
            out += "</li>";
        }
        out += "</ul>";
    }
    // Depends on the model's errors alone, so this sentence can appear right below a list of check
    // findings.
    if (view.errors.empty()) {
        out += "<p class=\"note\">The model applied every sequence without a finding.</p>";
    } else {
        out += "<ul>";
        for (const std::string& e : view.errors)
            out += "<li>" + htmlEscape(e) + "</li>";
        out += "</ul>";
    }
    // The panel has to be written with nothing between its tags, not even a space, since
    // "#detail:empty" hides it until the script fills it.
    out += "</section>\n<div id=\"detail\" aria-live=\"polite\"></div>\n";
    // The script comes after the drawings because it calls markOverflows as soon as it is read,
    // and that call finds just the .scroll elements already on the page.
    out += fmt::format("<script>{}{}</script>\n</body>\n</html>\n", kScript, kFieldEditorScript);
    return out;
}

}  // namespace host
