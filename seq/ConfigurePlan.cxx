// What a configure sequence is made of: the records its steps make, and the plan read back from
// records.
#include "seq/ConfigurePlan.hxx"

namespace tarvo::configure {

namespace {

// Reads the records one step at a time; a fault ends the reading by exception, caught in
// recognise.
class Recogniser {
  public:
    explicit Recogniser(const std::vector<Record>& records) : records_(records) {}

    void run() {
        for (unsigned u = 0; u < kIngressUnits; ++u)
            unit(u);
        for (std::size_t s = firstEndStep(); s < kStepCount; ++s)
            take(kSteps[s].step, Place{});
        if (at_ != records_.size())
            fail(Fault::Kind::AfterEnd, Step::EgressCommand, 0, at_);
    }

    // Thrown at the first fault.
    struct Stop {
        Fault fault;
    };

    Plan plan;

  private:
    [[noreturn]] static void fail(Fault::Kind kind, Step step, unsigned unit, std::size_t record,
                                  std::uint16_t want = 0) {
        Fault f;
        f.kind = kind;
        f.step = step;
        f.unit = unit;
        f.record = record;
        f.want = want;
        throw Stop{f};
    }

    void unit(unsigned u) {
        forEachBlockGroup([&](Repeat repeat, std::size_t from, std::size_t to) {
            switch (repeat) {
                case Repeat::PerUnit:
                case Repeat::AtEnd:
                    for (std::size_t k = from; k < to; ++k)
                        take(kSteps[k].step, Place{u});
                    return;
                case Repeat::PerEnabledChannel:
                    channels(u, from, to);
                    return;
                case Repeat::PerMaskText:
                    masks(u, from, to);
                    return;
            }
        });
    }

    // The channel of a command word of `type` for one channel of the unit at the next record.
    std::optional<unsigned> peekCommand(unsigned type) const {
        if (at_ >= records_.size() || records_[at_].reg != kRegIngressMbx)
            return std::nullopt;
        const std::uint16_t w = records_[at_].value;
        const unsigned ch = cmd_t::channel::get(w);
        if (!mailbox::isChannel(ch) || w != mailbox::commandWord(type, ch))
            return std::nullopt;
        return ch;
    }

    // Groups of enabled channels, while the next record opens one; channels ascend.
    void channels(unsigned u, std::size_t from, std::size_t to) {
        int last = -1;
        while (const auto ch = peekCommand(mailbox::kChannelControl)) {
            if (static_cast<int>(*ch) <= last) {
                Fault f;
                f.kind = Fault::Kind::ChannelOrder;
                f.step = kSteps[from].step;
                f.unit = u;
                f.record = at_;
                f.channel = *ch;
                f.last = static_cast<unsigned>(last);
                throw Stop{f};
            }
            last = static_cast<int>(*ch);
            plan.chenb[u][*ch] = true;
            for (std::size_t k = from; k < to; ++k)
                take(kSteps[k].step, Place{u, *ch});
        }
    }

    // Groups of mask texts, while the next record opens one.
    void masks(unsigned u, std::size_t from, std::size_t to) {
        while (const auto ch = peekCommand(mailbox::kPixelMask)) {
            // The mask word's fields come from the record itself; a set terminator is refused.
            const std::size_t data = at_ + 1;
            Mask m;
            m.unit = u;
            const std::uint16_t word = data < records_.size() ? records_[data].value : 0;
            m.words =
                mailbox::pixelMask(*ch, bits_t::address::get(word), bits_t::pattern::get(word));
            plan.masks.push_back(m);
            for (std::size_t k = from; k < to; ++k)
                take(kSteps[k].step, Place{u, *ch, &plan.masks.back()});
        }
    }

    // The next record as `step` at `at`: its register, then its value.
    void take(Step step, const Place& at) {
        const StepDesc& d = stepOf(step);
        if (at_ == records_.size())
            fail(Fault::Kind::Ends, step, at.unit, at_);
        const Record& r = records_[at_];
        if (r.reg != firstRegister(d.reg))
            fail(Fault::Kind::WrongRegister, step, at.unit, at_);
        learn(step, at, r.value);
        const std::uint16_t want = stepValue(plan, step, at);
        if (r.value != want)
            fail(Fault::Kind::WrongValue, step, at.unit, at_, want);
        ++at_;
    }

    // The free parts of the plan come from the first record that carries them.
    void learn(Step step, const Place& at, std::uint16_t value) {
        if (step == Step::Select && at.unit == 0)
            plan.inhibit = ingress_ctl_t::inhibit::get(value);
        if (step == Step::BroadcastWord && at.unit == 0)
            plan.channelWord = channel_ctl_t::inhb::set(value, 0);
        if (step == Step::EgressCommand)
            plan.egressCommand = value;
    }

    const std::vector<Record>& records_;
    std::size_t at_ = 0;
};

}  // namespace

Recognised recognise(const std::vector<Record>& records) {
    Recogniser r(records);
    Recognised out;
    try {
        r.run();
    } catch (const Recogniser::Stop& s) {
        out.fault = s.fault;
    }
    out.plan = std::move(r.plan);
    return out;
}

}  // namespace tarvo::configure
