// The value classes of the language that the stand-in's classes leave out.
#include "host/ctrl/ScriptValues.hxx"

#include <AnyTypeVar.hxx>

#include <cstdio>
#include <ctime>

namespace host::ctrl {

// Converts long, time and error values to the basic types and implements a mapping that keeps
// insertion order. The mapping holds its pairs in slots, and index_ leads from a key's text to its
// slot. Removing a pair leaves a dead slot, so the other slot numbers stay valid until compact()
// or a copy closes the gaps. While there are gaps, slotOf() turns a position into a slot through
// rank_, a tree of counts built on first need and then kept in step by find() and remove().
bool LongVar::toInteger(std::int32_t& out) const {
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_));
    return true;
}

bool LongVar::toDouble(double& out) const {
    out = isSigned() ? static_cast<double>(asSigned()) : static_cast<double>(bits_);
    return true;
}

bool LongVar::toText(std::string& out) const {
    out = isSigned() ? std::to_string(asSigned()) : std::to_string(bits_);
    return true;
}

bool LongVar::toBit(bool& out) const {
    out = bits_ != 0;
    return true;
}

std::string timeText(std::int64_t ms) {
    std::int64_t s = ms / 1000, rest = ms % 1000;
    // Division truncates towards zero, so times before 1970 need a borrow: -1 ms becomes second -1
    // and 999 ms, shown as 1969.12.31 23:59:59.999.
    if (rest < 0) {
        rest += 1000;
        --s;
    }
    const auto t = static_cast<std::time_t>(s);
    std::tm tm{};
    if (!gmtime_r(&t, &tm))
        return "";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d.%02d.%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(rest));
    return buf;
}

bool TimeVar::toInteger(std::int32_t& out) const {
    out = static_cast<std::int32_t>(ms_ / 1000);
    return true;
}

bool TimeVar::toDouble(double& out) const {
    out = static_cast<double>(ms_) / 1000.0;
    return true;
}

bool TimeVar::toText(std::string& out) const {
    out = timeText(ms_);
    return true;
}

bool TimeVar::toBit(bool& out) const {
    out = ms_ != 0;
    return true;
}

MappingVar::MappingVar(const MappingVar& rhs) : Variable(rhs) {
    *this = rhs;
}

MappingVar& MappingVar::operator=(const MappingVar& rhs) {
    if (this == &rhs)
        return *this;
    // Built first: rhs may be held by a value of this mapping.
    decltype(pairs_) pairs;
    pairs.reserve(rhs.size());
    std::vector<std::size_t> slots(rhs.pairs_.size());
    // Copies live pairs only; slots maps each old slot to its new one, for renumbering the copied
    // index.
    for (std::size_t i = 0; i < rhs.pairs_.size(); ++i) {
        const auto& p = rhs.pairs_[i];
        slots[i] = pairs.size();
        if (p.first)
            pairs.emplace_back(p.first->clone(), p.second->clone());
    }
    decltype(index_) index = rhs.index_;
    if (rhs.dead_ > 0) {
        for (auto& e : index)
            e.second = slots[e.second];
    }
    pairs_ = std::move(pairs);
    index_ = std::move(index);
    dead_ = 0;
    rank_.clear();
    return *this;
}

// Keys must pass this test first: keyOf() uses the unwrapped value without a null check.
bool MappingVar::isKey(const Variable& key) {
    const Variable* k = key.unwrapped();
    if (!k)
        return false;
    switch (k->isA()) {
        case INTEGER_VAR:
        case FLOAT_VAR:
        case TEXT_VAR:
        case CHAR_VAR:
        case kLongVar:
        case kTimeVar:
            return true;
        default:
            return false;
    }
}

// The leading letter keeps kinds apart: integer 1 gives i1, float 1.0 gives f1 and text 1 gives
// s1. Seventeen digits tell any two unequal doubles apart.
std::string MappingVar::keyOf(const Variable& key) {
    const Variable* k = key.unwrapped();
    std::string t;
    switch (k->isA()) {
        case FLOAT_VAR: {
            double d = 0;
            k->toDouble(d);
            char buf[40];
            std::snprintf(buf, sizeof buf, "f%.17g", d);
            return buf;
        }
        case TEXT_VAR:
            k->toText(t);
            return "s" + t;
        case kTimeVar:
            return "t" + std::to_string(static_cast<const TimeVar*>(k)->ms());
        default:
            // The integers and chars: one key for one number, whatever its width.
            k->toText(t);
            // A char goes by its code, so 'A' and 65 share the key i65.
            if (k->isA() == CHAR_VAR) {
                std::int32_t c = 0;
                k->toInteger(c);
                t = std::to_string(c);
            }
            return "i" + t;
    }
}

namespace {

// The lowest set bit of i: 12 (binary 1100) gives 4.
std::size_t lowBit(std::size_t i) {
    return i & (~i + 1);
}

}  // namespace

// The value has its own allocation, so the returned pointer survives growth of pairs_.
Variable* MappingVar::find(const Variable& key, bool add) {
    std::string k = keyOf(key);
    const auto it = index_.find(k);
    if (it != index_.end())
        return pairs_[it->second].second.get();
    if (!add)
        return nullptr;
    auto value = std::make_unique<AnyTypeVar>();
    Variable* v = value.get();
    pairs_.emplace_back(std::unique_ptr<Variable>(key.unwrapped()->clone()), std::move(value));
    index_.emplace(std::move(k), pairs_.size() - 1);
    if (!rank_.empty()) {
        // Node n counts the slots (n - lowBit(n), n]: its own and those of the nodes below it.
        const std::size_t n = pairs_.size();
        // For n = 8 this adds nodes 7, 6 and 4 to the new slot's own 1.
        std::uint32_t count = 1;
        for (std::size_t m = 1; m < lowBit(n); m <<= 1)
            count += rank_[n - m - 1];
        rank_.push_back(count);
    }
    return v;
}

bool MappingVar::remove(const Variable& key) {
    const auto it = index_.find(keyOf(key));
    if (it == index_.end())
        return false;
    const std::size_t at = it->second;
    index_.erase(it);
    pairs_[at].first.reset();
    pairs_[at].second.reset();
    ++dead_;
    // Must precede the trimming below, while rank_ still has a node for each slot.
    for (std::size_t n = at + 1; n <= rank_.size(); n += lowBit(n))
        --rank_[n - 1];
    // Tail nodes can simply be dropped, since no node counts slots after its own.
    while (!pairs_.empty() && !pairs_.back().first) {
        pairs_.pop_back();
        --dead_;
        if (!rank_.empty())
            rank_.pop_back();
    }
    // Waiting until dead slots outnumber live pairs spreads the cost of compacting over many
    // removals.
    if (dead_ > size())
        compact();
    return true;
}

void MappingVar::compact() {
    std::vector<std::size_t> slots(pairs_.size());
    std::size_t to = 0;
    for (std::size_t from = 0; from < pairs_.size(); ++from) {
        // Live, dead, dead, dead, live maps to 0, 1, 1, 1, 1; index_ refers to live slots only.
        slots[from] = to;
        if (pairs_[from].first)
            pairs_[to++] = std::move(pairs_[from]);
    }
    pairs_.resize(to);
    for (auto& e : index_)
        e.second = slots[e.second];
    dead_ = 0;
    rank_.clear();
}

void MappingVar::clear() {
    pairs_.clear();
    index_.clear();
    dead_ = 0;
    rank_.clear();
}

// i counts live pairs from 1, and callers check its range.
std::size_t MappingVar::slotOf(std::size_t i) const {
    if (dead_ == 0)
        return i - 1;
    const std::size_t n = pairs_.size();
    if (rank_.empty()) {
        rank_.assign(n, 0);
        for (std::size_t k = 1; k <= n; ++k) {
            rank_[k - 1] += pairs_[k - 1].first ? 1 : 0;
            // Each finished node adds its count to its parent, so the build takes one pass.
            if (k + lowBit(k) <= n)
                rank_[k + lowBit(k) - 1] += rank_[k - 1];
        }
    }
    // Down the tree: the last node whose prefix still holds fewer than i pairs.
    std::size_t step = 1;
    while (step * 2 <= n)
        step *= 2;
    std::size_t at = 0;
    // With slots live, dead, live and i = 2, step 2 skips two slots holding one pair, leaving i =
    // 1; step 1 skips nothing, and slot 2 is the answer.
    for (; step > 0; step /= 2) {
        if (at + step <= n && rank_[at + step - 1] < i) {
            at += step;
            i -= rank_[at - 1];
        }
    }
    return at;
}

const Variable* MappingVar::keyAt(std::size_t i) const {
    return i >= 1 && i <= size() ? pairs_[slotOf(i)].first.get() : nullptr;
}

Variable* MappingVar::valueAt(std::size_t i) const {
    return i >= 1 && i <= size() ? pairs_[slotOf(i)].second.get() : nullptr;
}

bool ErrClassVar::toText(std::string& out) const {
    out = text;
    return true;
}

}  // namespace host::ctrl
