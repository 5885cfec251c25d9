// The field editor of a page's bit-field diagram: one number box per field, and the value and
// the record that writes it, kept up to date by a small inline script as the boxes change.
#include "host/view/FieldEditor.hxx"

#include <fmt/format.h>

#include "host/input/Hex.hxx"
#include "host/view/BoardPage.hxx"
#include "host/view/WordJson.hxx"
#include "seq/Geometry.hxx"

namespace host {

// Writes a form whose numbers are already worked out here, and supplies the style and the script
// that keep it current in the browser. editedRegister picks the register, which the page passes on
// to fieldEditorHtml; a word without one gets no form. The script sees nothing of the board
// description: it works from the form's data attributes and box values and finds its outputs by
// class. So attribute names, class names and the way a record is put together must change in the
// markup, the script and the style at once.
std::optional<std::uint16_t> editedRegister(const tarvo::WordDesc& w) {
    if (w.place == tarvo::WordPlace::Mailbox)
        return tarvo::kRegIngressMbx;
    for (const tarvo::RegisterDesc& r : tarvo::kRegisters) {
        // The kind is tested first, so wordOf is asked only about registers that hold a word.
        // Words are compared by address: w must be the board table's own entry, as a copy with
        // equal contents finds nothing. If several registers hold the word, the first in table
        // order wins.
        if (r.kind == tarvo::RegisterKind::Word && &tarvo::wordOf(r.word) == &w)
            return static_cast<std::uint16_t>(r.first);
    }
    return std::nullopt;
}

std::string fieldEditorHtml(const tarvo::WordDesc& w, std::uint16_t reg, std::uint16_t value) {
    // The bits no field covers have no box, so the script starts its sum from this number. With
    // known bits 0x0FFF, a value of 0x9002 leaves 0x9000. The complement may be wider than 16
    // bits, but the AND with value clears the excess.
    const auto reserved = static_cast<std::uint16_t>(value & ~w.knownBits());
    const auto header = tarvo::headerBytes(1);
    std::string out = fmt::format(
        "<form class=\"field-editor\" data-register=\"{}\" data-reserved=\"{}\" "
        "data-header=\"{}\" autocomplete=\"off\">\n",
        reg, reserved, toHex({header.begin(), header.end()}));
    // The script rebuilds the value as the reserved bits plus each box times 2 to the power
    // data-lo, which holds as long as fields don't overlap. For a field at bits 8-9, a 2 adds 2 *
    // 256 = 512, and a 4 is refused because the limit is 2^2 - 1 = 3. The pattern accepts the same
    // number forms as the script's own test.
    for (const tarvo::FieldDesc& f : w.fields) {
        out += fmt::format(
            "<label title=\"{0}: 0 to {4}, decimal or 0x hex\">{0} <input name=\"{0}\" "
            "data-lo=\"{1}\" data-width=\"{2}\" value=\"{3}\" inputmode=\"numeric\" size=\"5\" "
            "spellcheck=\"false\" pattern=\"[0-9]+|0[xX][0-9A-Fa-f]+\"></label>\n",
            htmlEscape(std::string(f.name)), f.lo, f.width, f.get(value), f.max());
    }
    // The sequence is the header followed by one record, so the record is what remains after
    // kHeaderBytes: 01 00 0F 00 02 02 gives 0F 00 02 02.
    const auto bytes = tarvo::singleRecordSequence(reg, value);
    const std::vector<std::uint8_t> sequence(bytes.begin(), bytes.end());
    const std::vector<std::uint8_t> record(bytes.begin() + tarvo::kHeaderBytes, bytes.end());
    out += fmt::format(
        "<p class=\"encoded\">value <output class=\"value\">{} ({})</output> record <output "
        "class=\"record\">{}</output> sequence <output class=\"sequence\">{}</output> <output "
        "class=\"problem\"></output></p>\n</form>\n",
        hexWord(value), value, toHex(record), toHex(sequence));
    return out;
}

// The page passes this text to fmt as an argument, not as part of the format string, so its braces
// stay single. The script sets and clears the "bad" class on a box.
const char* const kFieldEditorStyle = R"(
form.field-editor { margin: 8px 0 0; display: flex; flex-wrap: wrap; gap: 4px 10px;
  font-size: 13px; }
form.field-editor label { white-space: nowrap; }
form.field-editor input { width: 5.5em; font: 13px ui-monospace, monospace; }
form.field-editor input.bad { outline: 2px solid #d13b3b; }
form.field-editor .encoded { flex-basis: 100%; margin: 2px 0 0; }
form.field-editor output { font-family: ui-monospace, monospace; font-weight: 600; }
form.field-editor output.problem { color: #d13b3b; font-family: inherit; }
)";

// The record's bytes are the register, 0, the value's low byte, its high byte (as
// tarvo::recordBytes makes them); the sequence puts the form's data-header in front.
const char* const kFieldEditorScript = R"(
(function () {
  function hex2(n) { return ('0' + n.toString(16).toUpperCase()).slice(-2); }
  function update(form) {
    var value = Number(form.getAttribute('data-reserved')), problems = [];
    var boxes = form.querySelectorAll('input[data-lo]');
    for (var i = 0; i < boxes.length; i++) {
      var box = boxes[i], text = box.value.trim();
      var max = Math.pow(2, Number(box.getAttribute('data-width'))) - 1;
      var n = /^(0[xX][0-9A-Fa-f]+|[0-9]+)$/.test(text) ? Number(text) : NaN;
      var bad = !(n >= 0 && n <= max);
      box.classList.toggle('bad', bad);
      if (bad) { problems.push(box.name + ' takes 0 to ' + max); continue; }
      value += n * Math.pow(2, Number(box.getAttribute('data-lo')));
    }
    var out = function (c) { return form.querySelector('output.' + c); };
    out('problem').textContent = problems.join('; ');
    if (problems.length) {
      out('value').textContent = out('record').textContent = out('sequence').textContent = '-';
      return;
    }
    var record = [Number(form.getAttribute('data-register')), 0, value % 256,
                  Math.floor(value / 256)].map(hex2).join(' ');
    out('value').textContent = '0x' + hex2(Math.floor(value / 256)) + hex2(value % 256) +
                               ' (' + value + ')';
    out('record').textContent = record;
    out('sequence').textContent = form.getAttribute('data-header') + ' ' + record;
  }
  document.addEventListener('input', function (e) {
    var form = e.target.closest ? e.target.closest('form.field-editor') : null;
    if (form) update(form);
  });
})();
)";

}  // namespace host
