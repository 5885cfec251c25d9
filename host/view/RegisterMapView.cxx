// The register-map document of the board, as Markdown and as one self-contained HTML page.
#include "host/view/RegisterMapView.hxx"

#include <fmt/format.h>

#include <vector>

#include "host/model/KeyList.hxx"
#include "host/model/RegisterMap.hxx"
#include "host/view/BoardPage.hxx"
#include "host/view/FieldEditor.hxx"
#include "host/view/KeysView.hxx"
#include "seq/BoardDescription.hxx"
#include "seq/MailboxCodec.hxx"

namespace host {

namespace {

constexpr unsigned kWordBits = 16;
constexpr unsigned kCellChars = 3;  // characters per bit in the text diagram

// A run of bits of a word: a field, or bits that no field covers (field null).
struct Segment {
    unsigned lo;
    unsigned width;
    const tarvo::FieldDesc* field;
    unsigned number;  // 1-based place of the field in the word's list; 0 for reserved bits
};

// The word's bits from bit 15 down to bit 0, reserved runs included.
std::vector<Segment> segmentsOf(const tarvo::WordDesc& w) {
    std::vector<Segment> out;
    unsigned top = kWordBits;
    for (std::size_t i = w.fields.size(); i-- > 0;) {
        const tarvo::FieldDesc& f = w.fields[i];
        const unsigned end = f.lo + f.width;
        if (end < top)
            out.push_back({end, top - end, nullptr, 0});
        out.push_back({f.lo, f.width, &f, static_cast<unsigned>(i + 1)});
        top = f.lo;
    }
    if (top > 0)
        out.push_back({0, top, nullptr, 0});
    return out;
}

std::string_view kindText(tarvo::RegisterKind kind) {
    switch (kind) {
        case tarvo::RegisterKind::MacAddress:
            return "MAC address, bytes in order";
        case tarvo::RegisterKind::IpAddress:
            return "IPv4 address, bytes in order";
        case tarvo::RegisterKind::Number:
            return "number";
        case tarvo::RegisterKind::HexNumber:
            return "number whose bits matter";
        case tarvo::RegisterKind::Number32:
            return "32-bit number, low half first";
        case tarvo::RegisterKind::Word:
            return "word of fields";
        case tarvo::RegisterKind::Reserved:
            return "reserved";
        case tarvo::RegisterKind::Mailbox:
            return "mailbox";
    }
    return {};
}

std::string spanText(const tarvo::RegisterDesc& r) {
    if (r.count == 1)
        return fmt::format("{}", r.first);
    return fmt::format("{}-{}", r.first, r.first + r.count - 1);
}

std::string promBytesText(const tarvo::PromFieldDesc& p) {
    if (p.bytes == 1)
        return fmt::format("byte {}", p.offset);
    return fmt::format("bytes {}-{}", p.offset, p.offset + p.bytes - 1);
}

// What the reset sequence writes into a register: PROM bytes, egress keys, or 0; promName and
// keyName write the name of a PROM field and of a key as the document shows them.
template <class PromName, class KeyName>
std::string resetWith(const RegisterUse& use, PromName promName, KeyName keyName) {
    std::vector<std::string> parts;
    for (const tarvo::PromFieldDesc* p : use.prom)
        parts.push_back(fmt::format("PROM {} ({})", promBytesText(*p), promName(*p)));
    std::string keys;
    for (const KeyInfo* k : use.keys)
        keys += (keys.empty() ? "" : ", ") + keyName(*k);
    if (!keys.empty())
        parts.push_back((use.keys.size() == 1 ? "egress key " : "egress keys ") + keys);
    if (parts.empty())
        return "0";
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : "; ") + p;
    return out;
}

std::string resetText(const RegisterUse& use, bool code) {
    const std::string q = code ? "`" : "";
    return resetWith(
        use, [&q](const tarvo::PromFieldDesc& p) { return q + std::string(p.name) + q; },
        [&q](const KeyInfo& k) { return q + std::string(k.desc->key) + q; });
}

// Where a word travels, in words.
std::string placeText(const tarvo::WordDesc& w, bool code) {
    const char* q = code ? "`" : "";
    switch (w.place) {
        case tarvo::WordPlace::Register: {
            const std::vector<const tarvo::RegisterDesc*> regs =
                registersOfWord(static_cast<tarvo::WordId>(&w - tarvo::kWords));
            std::string out = regs.size() == 1 ? "Register" : "Registers";
            for (const tarvo::RegisterDesc* r : regs)
                out += fmt::format("{} {} {}{}{}", r == regs.front() ? "" : ",", spanText(*r), q,
                                   r->name, q);
            return out;
        }
        case tarvo::WordPlace::Mailbox:
            return fmt::format("A mailbox word, written to register {} {}{}{}",
                               tarvo::kRegIngressMbx, q,
                               tarvo::registerOf(tarvo::RegId::ingress_mbx).name, q);
        case tarvo::WordPlace::Prom:
            return "A word of the PROM contents";
    }
    return {};
}

// The settings keys that set a field, as "`.Key`, `.Other`"; empty when none does.
std::string keysOfField(const std::vector<KeyInfo>& keys, const tarvo::FieldDesc& f, bool code) {
    const char* q = code ? "`" : "";
    std::string out;
    for (const KeyInfo& k : keys) {
        if (k.desc->field == &f || k.desc->second == &f)
            out += fmt::format("{}{}{}{}", out.empty() ? "" : ", ", q, k.desc->key, q);
    }
    return out;
}

// The text diagram: bit numbers, then one box per segment holding the field's number.
std::string textDiagram(const std::vector<Segment>& segments) {
    std::string bits;
    for (unsigned b = kWordBits; b-- > 0;)
        bits += fmt::format("{:>3}", b);
    std::string rule;
    std::string boxes;
    for (const Segment& s : segments) {
        const unsigned inner = kCellChars * s.width - 1;
        rule += "+" + std::string(inner, '-');
        const std::string label = s.field ? fmt::format("{}", s.number) : std::string("-");
        const std::size_t left = (inner - label.size()) / 2;
        boxes +=
            "|" + std::string(left, ' ') + label + std::string(inner - left - label.size(), ' ');
    }
    rule += "+";
    boxes += "|";
    return fmt::format("```\n{}\n{}\n{}\n{}\n```\n", bits, rule, boxes, rule);
}

std::string markdownRegisters(const std::vector<RegisterUse>& uses) {
    std::string out =
        "## Registers\n\n"
        "The egress register block. The reset sequence writes every register, in order; what it "
        "writes comes from the PROM bytes and the egress settings keys named here, 0 where none "
        "is named.\n\n"
        "| register | name | kind | reset writes | meaning |\n"
        "|---|---|---|---|---|\n";
    for (const RegisterUse& u : uses) {
        const tarvo::RegisterDesc& r = *u.reg;
        std::string kind(kindText(r.kind));
        if (r.kind == tarvo::RegisterKind::Word)
            kind = fmt::format("`{}`", tarvo::wordOf(r.word).name);
        out += fmt::format("| {} | `{}` | {} | {} | {} |\n", spanText(r), r.name, kind,
                           resetText(u, true), r.meaning);
    }
    return out + "\n";
}

std::string markdownWords(const std::vector<KeyInfo>& keys) {
    std::string out =
        "## Words\n\nEach 16-bit word by its fields, bit 0 least significant. In "
        "the diagram each box is a field by its number in the table below; `-` "
        "marks reserved bits.\n\n";
    for (const tarvo::WordDesc& w : tarvo::kWords) {
        const std::vector<Segment> segments = segmentsOf(w);
        out += fmt::format("### `{}`\n\n{}: {}.\n\n", w.name, placeText(w, true), w.meaning);
        out += textDiagram(segments);
        out += "\n| # | bits | field | meaning | set by |\n|---|---|---|---|---|\n";
        for (const Segment& s : segments) {
            if (!s.field) {
                out += fmt::format("| | {} | reserved | | |\n", bitsText(s.lo, s.width));
                continue;
            }
            out += fmt::format("| {} | {} | `{}` | {} | {} |\n", s.number, bitsText(s.lo, s.width),
                               s.field->name, s.field->meaning, keysOfField(keys, *s.field, true));
        }
        out += "\n";
    }
    return out;
}

std::string markdownKeys(const std::vector<KeyInfo>& keys) {
    std::string out =
        "## Settings keys\n\n"
        "A settings row's element ends in its key: the text from its last `.`, matched whole, "
        "letter case counted. A row without a format reads its value with the default format.\n\n"
        "| table | key | value | default format | sense | sets |\n"
        "|---|---|---|---|---|---|\n";
    for (const KeyInfo& k : keys) {
        out += fmt::format("| {} | `{}` | {} | `{}` | {} | {} |\n", tableName(k.table), k.desc->key,
                           valueKindText(k.desc->destination), k.desc->defaultFormat,
                           senseText(*k.desc), keyTargetText(k));
    }
    return out + "\n";
}

std::string markdownCommands() {
    std::string out = fmt::format(
        "## Mailbox commands\n\n"
        "A unit reads its mailbox as commands: a `{}` word with the type and the channel, then "
        "the words of the command. Channel {} addresses every channel of the unit.\n\n"
        "| type | command | words after the command word | meaning |\n|---|---|---|---|\n",
        tarvo::wordOf<cmd_t>().name, tarvo::mailbox::kAllChannels);
    for (const tarvo::mailbox::CommandDesc& c : tarvo::mailbox::kCommands) {
        out += fmt::format("| {} | {} | {} (`{}`) | {} |\n", c.type, c.name, c.follows,
                           tarvo::wordOf(c.data).name, c.meaning);
    }
    return out + "\n";
}

std::string markdownProm() {
    std::string out =
        "## PROM contents\n\n"
        "The PROM dump that the reset sequence takes, byte by byte.\n\n"
        "| bytes | field | copied to | meaning |\n|---|---|---|---|\n";
    for (const tarvo::PromFieldDesc& p : tarvo::kPromFields) {
        const std::string to =
            p.copiedTo == tarvo::RegId::none
                ? std::string()
                : fmt::format("register {} `{}`", spanText(tarvo::registerOf(p.copiedTo)),
                              tarvo::registerOf(p.copiedTo).name);
        out += fmt::format("| {} | `{}` | {} | {} |\n",
                           p.bytes == 1 ? fmt::format("{}", p.offset)
                                        : fmt::format("{}-{}", p.offset, p.offset + p.bytes - 1),
                           p.name, to, p.meaning);
    }
    return out;
}

constexpr const char* kStyle = R"(:root { color-scheme: light dark;
  --bg: #fbfbfc; --fg: #1d232b; --muted: #5d6673; --line: #d5d9e0; --head: #eef1f5;
  --field: #dbe6fb; --res: #e4e6ea; --link: #3567d4; --shade: rgba(0,0,0,0.25); }
@media (prefers-color-scheme: dark) { :root {
  --bg: #12161c; --fg: #e4e8ee; --muted: #9aa5b4; --line: #3a4250; --head: #1b2029;
  --field: #22365e; --res: #2a2f38; --link: #5b8cf0; --shade: rgba(255,255,255,0.25); } }
body { margin: 0; padding: 24px 32px 48px; background: var(--bg); color: var(--fg);
  font: 14px/1.45 system-ui, -apple-system, "Segoe UI", sans-serif; }
h1 { font-size: 22px; } h2 { font-size: 18px; margin-top: 32px; } h3 { font-size: 15px; }
p { color: var(--muted); max-width: 60em; }
table { border-collapse: collapse; margin: 8px 0 16px; }
th, td { border: 1px solid var(--line); padding: 3px 8px; text-align: left; vertical-align: top; }
th { background: var(--head); }
code { font: 13px ui-monospace, "DejaVu Sans Mono", monospace; }
table.bits { table-layout: fixed; }
table.bits th, table.bits td { width: 3.2em; text-align: center; padding: 3px 2px;
  font: 12px ui-monospace, "DejaVu Sans Mono", monospace; }
/* A name longer than its bits are wide stands upright rather than break inside a word. */
table.bits td.upright { writing-mode: vertical-rl; transform: rotate(180deg); padding: 4px 2px;
  white-space: nowrap; }
a { color: inherit; text-decoration-color: var(--muted); }
:target { outline: 2px solid var(--link); }
nav ul { margin: 4px 0; padding-left: 18px; columns: 14em; }
/* A table wider than the window scrolls, and a shadow at its edge says there is more. */
.scroll { overflow-x: auto; max-width: 100%;
  background: linear-gradient(to right, var(--bg) 30%, transparent) left / 24px 100% no-repeat local,
    linear-gradient(to left, var(--bg) 30%, transparent) right / 24px 100% no-repeat local,
    radial-gradient(farthest-side at 0 50%, var(--shade), transparent) left / 12px 100% no-repeat scroll,
    radial-gradient(farthest-side at 100% 50%, var(--shade), transparent) right / 12px 100% no-repeat scroll; }
.scroll table { margin: 8px 0; }
@media (max-width: 600px) { body { padding: 12px 10px 32px; } }
table.bits td.field { background: var(--field); }
table.bits td.reserved { background: var(--res); color: var(--muted); }
)";

std::string h(std::string_view text) {
    return htmlEscape(std::string(text));
}

std::string htmlRow(const std::vector<std::string>& cells) {
    std::string out = "<tr>";
    for (const std::string& c : cells)
        out += "<td>" + c + "</td>";
    return out + "</tr>\n";
}

std::string htmlHead(const std::vector<const char*>& cells) {
    std::string out = "<table>\n<tr>";
    for (const char* c : cells)
        out += fmt::format("<th>{}</th>", c);
    return out + "</tr>\n";
}

std::string code(std::string_view text) {
    return "<code>" + h(text) + "</code>";
}

// The anchors of the page: a register row, a field row of a word, a key row, a PROM row.
std::string registerId(std::string_view name) {
    return "register-" + std::string(name);
}
std::string fieldId(std::string_view word, std::string_view field) {
    return fmt::format("field-{}-{}", word, field);
}
std::string keyId(const KeyInfo& k) {
    std::string_view key = k.desc->key;
    if (!key.empty() && key.front() == '.')
        key.remove_prefix(1);
    return fmt::format("key-{}-{}", tableName(k.table), key);
}
std::string promId(std::string_view name) {
    return "prom-" + std::string(name);
}

std::string link(const std::string& id, const std::string& html) {
    return fmt::format("<a href=\"#{}\">{}</a>", h(id), html);
}

// A table that may be wider than a phone.
std::string scrolling(const std::string& table) {
    return "<div class=\"scroll\">\n" + table + "</div>\n";
}

// resetText with links to the PROM rows and the key rows.
std::string resetHtml(const RegisterUse& use) {
    return resetWith(
        use, [](const tarvo::PromFieldDesc& p) { return link(promId(p.name), code(p.name)); },
        [](const KeyInfo& k) { return link(keyId(k), code(k.desc->key)); });
}

// placeText with links to the registers.
std::string placeHtml(const tarvo::WordDesc& w) {
    if (w.place == tarvo::WordPlace::Mailbox) {
        const tarvo::RegisterDesc& mbx = tarvo::registerOf(tarvo::RegId::ingress_mbx);
        return fmt::format("A mailbox word, written to register {} {}", tarvo::kRegIngressMbx,
                           link(registerId(mbx.name), code(mbx.name)));
    }
    if (w.place != tarvo::WordPlace::Register)
        return h(placeText(w, false));
    const std::vector<const tarvo::RegisterDesc*> regs =
        registersOfWord(static_cast<tarvo::WordId>(&w - tarvo::kWords));
    std::string out = regs.size() == 1 ? "Register" : "Registers";
    for (const tarvo::RegisterDesc* r : regs)
        out += fmt::format("{} {} {}", r == regs.front() ? "" : ",", spanText(*r),
                           link(registerId(r->name), code(r->name)));
    return out;
}

// keysOfField with links to the key rows.
std::string keysOfFieldHtml(const std::vector<KeyInfo>& keys, const tarvo::FieldDesc& f) {
    std::string out;
    for (const KeyInfo& k : keys) {
        if (k.desc->field == &f || k.desc->second == &f)
            out += (out.empty() ? "" : ", ") + link(keyId(k), code(k.desc->key));
    }
    return out;
}

// keyTargetText with links to the register or word and to each field.
std::string keyTargetHtml(const KeyInfo& k) {
    std::string out = k.reg < 0
                          ? "mailbox word " + link(std::string(k.place), code(k.place))
                          : fmt::format("{} {}", k.reg, link(registerId(k.place), code(k.place)));
    out += ": ";
    if (k.fields.empty())
        return out + "the whole register";
    for (std::size_t i = 0; i < k.fields.size(); ++i) {
        const KeyField& f = k.fields[i];
        out += fmt::format("{}{} ({})", i ? ", " : "", link(fieldId(f.word, f.name), code(f.name)),
                           bitsText(f.lo, f.width));
    }
    return out;
}

std::string htmlDiagram(const std::vector<Segment>& segments) {
    std::string out = "<table class=\"bits\">\n<tr>";
    for (unsigned b = kWordBits; b-- > 0;)
        out += fmt::format("<th>{}</th>", b);
    out += "</tr>\n<tr>";
    for (const Segment& s : segments) {
        if (!s.field) {
            out += fmt::format("<td class=\"reserved\" colspan=\"{}\">reserved</td>", s.width);
            continue;
        }
        // About three characters fit the width of a bit.
        const bool upright = s.field->name.size() > 3 * s.width + 1;
        out +=
            fmt::format("<td class=\"field{}\" colspan=\"{}\" title=\"{}\">{}</td>",
                        upright ? " upright" : "", s.width, h(s.field->meaning), h(s.field->name));
    }
    return out + "</tr>\n</table>\n";
}

}  // namespace

std::string registerMapMarkdown() {
    const std::vector<KeyInfo> keys = settingsKeys();
    return "# Tarvo register map\n\n"
           "Generated by `tarvo map` from the board description; do not edit by hand.\n\n" +
           markdownRegisters(registerUses(keys)) + markdownWords(keys) + markdownKeys(keys) +
           markdownCommands() + markdownProm();
}

std::string registerMapHtml() {
    const std::vector<KeyInfo> keys = settingsKeys();
    std::string out = fmt::format(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Tarvo register map</title>\n<style>\n{}{}</style>\n</head>\n<body>\n"
        "<h1>Tarvo register map</h1>\n<p>Generated by tarvo map from the board "
        "description.</p>\n",
        kStyle, kFieldEditorStyle);

    out +=
        "<nav aria-label=\"contents\"><b>Contents</b>\n<ul>\n"
        "<li><a href=\"#registers\">Registers</a></li>\n<li><a href=\"#words\">Words</a><ul>\n";
    for (const tarvo::WordDesc& w : tarvo::kWords)
        out += "<li>" + link(std::string(w.name), code(w.name)) + "</li>\n";
    out +=
        "</ul></li>\n<li><a href=\"#keys\">Settings keys</a></li>\n"
        "<li><a href=\"#commands\">Mailbox commands</a></li>\n"
        "<li><a href=\"#prom\">PROM contents</a></li>\n</ul></nav>\n";

    out +=
        "<h2 id=\"registers\">Registers</h2>\n<p>The egress register block. The reset sequence "
        "writes every register, in order; what it writes comes from the PROM bytes and the egress "
        "settings keys named here, 0 where none is named.</p>\n";
    std::string table = htmlHead({"register", "name", "kind", "reset writes", "meaning"});
    for (const RegisterUse& u : registerUses(keys)) {
        const tarvo::RegisterDesc& r = *u.reg;
        const std::string kind =
            r.kind == tarvo::RegisterKind::Word
                ? link(std::string(tarvo::wordOf(r.word).name), code(tarvo::wordOf(r.word).name))
                : h(kindText(r.kind));
        table += fmt::format("<tr id=\"{}\">", h(registerId(r.name))) +
                 htmlRow({spanText(r), code(r.name), kind, resetHtml(u), h(r.meaning)}).substr(4);
    }
    out += scrolling(table + "</table>\n");
    out +=
        "<h2 id=\"words\">Words</h2>\n<p>Each 16-bit word by its fields, bit 0 least "
        "significant; grey bits are reserved.</p>\n";
    for (const tarvo::WordDesc& w : tarvo::kWords) {
        const std::vector<Segment> segments = segmentsOf(w);
        out += fmt::format("<h3 id=\"{0}\"><code>{0}</code></h3>\n<p>{1}: {2}.</p>\n", h(w.name),
                           placeHtml(w), h(w.meaning));
        out += scrolling(htmlDiagram(segments));
        if (const std::optional<std::uint16_t> reg = editedRegister(w))
            out += fieldEditorHtml(w, *reg, 0);
        std::string fields = htmlHead({"bits", "field", "meaning", "set by"});
        for (const Segment& s : segments) {
            if (!s.field) {
                fields += htmlRow({bitsText(s.lo, s.width), "reserved", "", ""});
                continue;
            }
            fields += fmt::format("<tr id=\"{}\">", h(fieldId(w.name, s.field->name))) +
                      htmlRow({bitsText(s.lo, s.width), code(s.field->name), h(s.field->meaning),
                               keysOfFieldHtml(keys, *s.field)})
                          .substr(4);
        }
        out += scrolling(fields + "</table>\n");
    }
    out +=
        "<h2 id=\"keys\">Settings keys</h2>\n<p>A settings row's element ends in its key: the "
        "text from its last '.', matched whole, letter case counted. A row without a format reads "
        "its value with the default format.</p>\n";
    table = htmlHead({"table", "key", "value", "default format", "sense", "sets"});
    for (const KeyInfo& k : keys) {
        table += fmt::format("<tr id=\"{}\">", h(keyId(k))) +
                 htmlRow({h(tableName(k.table)), code(k.desc->key),
                          h(valueKindText(k.desc->destination)), code(k.desc->defaultFormat),
                          h(senseText(*k.desc)), keyTargetHtml(k)})
                     .substr(4);
    }
    out += scrolling(table + "</table>\n");
    out += fmt::format(
        "<h2 id=\"commands\">Mailbox commands</h2>\n<p>A unit reads its mailbox as "
        "commands: a {} word with the type and the channel, then the words of the "
        "command. Channel {} addresses every channel of the unit.</p>\n",
        link(std::string(tarvo::wordOf<cmd_t>().name), code(tarvo::wordOf<cmd_t>().name)),
        tarvo::mailbox::kAllChannels);
    table = htmlHead({"type", "command", "words after the command word", "meaning"});
    for (const tarvo::mailbox::CommandDesc& c : tarvo::mailbox::kCommands) {
        const std::string data(tarvo::wordOf(c.data).name);
        table += htmlRow({fmt::format("{}", c.type), h(c.name),
                          h(c.follows) + " (" + link(data, code(data)) + ")", h(c.meaning)});
    }
    out += scrolling(table + "</table>\n");
    out +=
        "<h2 id=\"prom\">PROM contents</h2>\n<p>The PROM dump that the reset sequence takes, "
        "byte by byte.</p>\n";
    table = htmlHead({"bytes", "field", "copied to", "meaning"});
    for (const tarvo::PromFieldDesc& p : tarvo::kPromFields) {
        std::string to;
        if (p.copiedTo != tarvo::RegId::none) {
            const tarvo::RegisterDesc& target = tarvo::registerOf(p.copiedTo);
            to = fmt::format("register {} {}", spanText(target),
                             link(registerId(target.name), code(target.name)));
        }
        table += fmt::format("<tr id=\"{}\">", h(promId(p.name))) +
                 htmlRow({promBytesText(p).substr(promBytesText(p).find(' ') + 1), code(p.name), to,
                          h(p.meaning)})
                     .substr(4);
    }
    return out + scrolling(table + "</table>\n") + "<script>" + kFieldEditorScript +
           "</script>\n</body>\n</html>\n";
}

}  // namespace host
