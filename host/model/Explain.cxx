// One 16-bit value of a register or mailbox word, field by field, from the board description.
#include "host/model/Explain.hxx"

#include <fmt/format.h>

#include <charconv>

#include "host/model/Decode.hxx"
#include "seq/BoardDescription.hxx"
#include "seq/Geometry.hxx"

namespace host {

namespace {

// A register number as typed: decimal, or hex after 0x; nothing for any other text.
std::optional<unsigned> registerNumber(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n, base);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return n;
}

// The fields of a register that holds no word: its bytes for an address, its halves for a
// 32-bit number, the whole value otherwise; none for a reserved register.
void plainFields(const tarvo::RegisterDesc& d, unsigned reg, Explanation& e) {
    const std::string name(d.name);
    const unsigned part = reg - d.first;
    auto add = [&](std::string field, unsigned lo, unsigned width) {
        const unsigned v = (e.value >> lo) & ((1u << width) - 1u);
        e.fields.push_back({std::move(field), lo, width, v, std::string(d.meaning)});
    };
    switch (d.kind) {
        case tarvo::RegisterKind::MacAddress:
        case tarvo::RegisterKind::IpAddress:
            add(fmt::format("{} byte {}", name, 2 * part), 0, 8);
            add(fmt::format("{} byte {}", name, 2 * part + 1), 8, 8);
            return;
        case tarvo::RegisterKind::Number32:
            add(fmt::format("{} bits {}-{}", name, 16 * part, 16 * part + 15), 0, 16);
            return;
        case tarvo::RegisterKind::Reserved:
            e.reserved = e.value;
            return;
        case tarvo::RegisterKind::Number:
        case tarvo::RegisterKind::HexNumber:
        case tarvo::RegisterKind::Mailbox:
        case tarvo::RegisterKind::Word:
            add(name, 0, 16);
            return;
    }
}

void wordFields(const tarvo::WordDesc& w, Explanation& e) {
    for (const tarvo::FieldDesc& f : w.fields)
        e.fields.push_back(
            {std::string(f.name), f.lo, f.width, f.get(e.value), std::string(f.meaning)});
    e.reserved = static_cast<std::uint16_t>(e.value & ~w.knownBits());
}

// The record of a one-record sequence writing value to reg, as decode reads it.
std::optional<DecodedRecord> decodedRow(unsigned reg, std::uint16_t value) {
    const auto bytes = tarvo::singleRecordSequence(static_cast<std::uint16_t>(reg), value);
    Decoded d = decodeSequence({bytes.begin(), bytes.end()});
    if (d.records.empty())
        return std::nullopt;
    return std::move(d.records.front());
}

}  // namespace

std::optional<Explanation> explainValue(std::string_view what, std::uint16_t value) {
    Explanation e;
    e.value = value;
    const tarvo::RegisterDesc* d = nullptr;
    unsigned reg = 0;
    if (const auto n = registerNumber(what)) {
        d = tarvo::findRegister(*n);
        reg = *n;
    } else if ((d = tarvo::findRegister(what)) != nullptr) {
        reg = d->first;
    }
    if (d) {
        e.reg = static_cast<int>(reg);
        e.name = std::string(d->name);
        e.meaning = std::string(d->meaning);
        e.decoded = decodedRow(reg, value);
        if (d->kind == tarvo::RegisterKind::Word) {
            wordFields(tarvo::wordOf(d->word), e);
        } else {
            plainFields(*d, reg, e);
        }
        return e;
    }
    const tarvo::WordDesc* w = tarvo::findWord(what);
    if (!w)
        return std::nullopt;
    e.name = std::string(w->name);
    e.meaning = std::string(w->meaning);
    wordFields(*w, e);
    return e;
}

std::optional<Explanation> explainBoardWord(const BoardFile& board, std::string_view what) {
    const std::optional<SourcedWord> w = sourcedWord(board, what);
    if (!w)
        return std::nullopt;
    std::optional<Explanation> e = explainValue(what, w->value);
    // A field is written whole: the source of its lowest bit is the field's.
    for (FieldValue& f : e->fields)
        f.source = w->bits[f.lo];
    return e;
}

std::string explainableNames() {
    std::string out;
    for (const tarvo::RegisterDesc& r : tarvo::kRegisters)
        out += (out.empty() ? "" : ", ") + std::string(r.name);
    for (const tarvo::WordDesc& w : tarvo::kWords)
        out += ", " + std::string(w.name);
    return out;
}

}  // namespace host
