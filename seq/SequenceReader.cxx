// The one reader of register-write records: what each write does to the ingress units, as events.
#include "seq/SequenceReader.hxx"

#include "seq/tarvo.hxx"

namespace tarvo::reader {

namespace {

constexpr std::uint16_t kResetBits =
    ingress_ctl_t::cfg_mbx_wrrst::mask | ingress_ctl_t::cfg_mbx_rdrst::mask;

// The units that a control value addresses: its target, or every unit with cfg_broadcast.
unsigned unitsOf(std::uint16_t ctl) {
    if (ingress_ctl_t::cfg_broadcast::get(ctl))
        return (1u << kIngressUnits) - 1u;
    return 1u << ingress_ctl_t::cfg_target::get(ctl);
}

unsigned edgesOf(std::uint16_t previous, std::uint16_t value) {
    const auto rising = static_cast<std::uint16_t>(value & ~previous);
    const auto falling = static_cast<std::uint16_t>(previous & ~value);
    unsigned edges = 0;
    auto add = [&edges](bool on, Edge e) {
        if (on)
            edges |= static_cast<unsigned>(e);
    };
    add(ingress_ctl_t::cfg_mbx_wrrst::get(rising) != 0, Edge::WriteReset);
    add(ingress_ctl_t::cfg_mbx_rdrst::get(rising) != 0, Edge::ReadReset);
    add((falling & kResetBits) != 0, Edge::ResetsEnd);
    add(ingress_ctl_t::cfg_xfer::get(rising) != 0, Edge::Transfer);
    add(ingress_ctl_t::cfg_xfer::get(falling) != 0, Edge::TransferEnd);
    return edges;
}

}  // namespace

Handler::~Handler() = default;

void SequenceReader::read(const Record& r, Handler& h) {
    h.write(r);
    if (r.reg == kRegIngressCtl)
        control(r, h);
    else if (r.reg == kRegIngressMbx)
        word(r, h);
}

void SequenceReader::control(const Record& r, Handler& h) {
    const ControlWrite write{r,
                             ctl_,
                             ingress_ctl_t::cfg_target::get(r.value),
                             ingress_ctl_t::cfg_broadcast::get(r.value) != 0,
                             unitsOf(r.value),
                             edgesOf(ctl_, r.value)};
    ctl_ = r.value;
    h.control(write);
    for (unsigned u = 0; u < kIngressUnits; ++u) {
        if (!(write.units & (1u << u)))
            continue;
        Unit& unit = units_[u];
        // A write reset empties the mailbox; a read reset starts the read side over at the first
        // word still waiting, which is where it always stands, so it changes nothing here.
        if (write.has(Edge::WriteReset)) {
            unit.waiting.clear();
            unit.parser = mailbox::Parser{};
        }
        if (!write.has(Edge::Transfer))
            continue;
        // The delivered words leave the mailbox, and the next word opens a new delivery. The
        // unit reads them from a fresh start, as their roles were given when they were written.
        std::vector<std::uint16_t> words;
        words.swap(unit.waiting);
        unit.parser = mailbox::Parser{};
        mailbox::Parser read;
        for (const std::uint16_t w : words)
            h.delivered(DeliveredWord{r, u, read.next(w)});
        h.deliveryEnd(DeliveryEnd{r, u, read.state(), read.openCommand()});
    }
}

void SequenceReader::word(const Record& r, Handler& h) {
    const unsigned target = ingress_ctl_t::cfg_target::get(ctl_);
    const unsigned units = unitsOf(ctl_);
    mailbox::Word seen{mailbox::Role::AfterUnknown, r.value};
    for (unsigned u = 0; u < kIngressUnits; ++u) {
        if (!(units & (1u << u)))
            continue;
        Unit& unit = units_[u];
        const mailbox::Word w = unit.parser.next(r.value);
        if (keep_)
            unit.waiting.push_back(r.value);
        if (u == target)
            seen = w;
    }
    h.mailboxWord(
        MailboxWrite{r, target, ingress_ctl_t::cfg_broadcast::get(ctl_) != 0, units, seen});
}

}  // namespace tarvo::reader
