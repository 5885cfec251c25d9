// The in-memory datapoint store: name parsing, number assignment and element values.
#include "DpStore.hxx"

#include <utility>

#include "Manager.hxx"

namespace {
// The three parts of an element name.
struct NameParts {
    std::string system;
    std::string dp;
    std::string element;
};

bool splitName(const std::string& name, NameParts& parts) {
    const std::size_t colon = name.find(':');
    if (colon != std::string::npos && name.find(':', colon + 1) != std::string::npos)
        return false;
    if (colon == 0)
        return false;
    const std::size_t dpStart = colon == std::string::npos ? 0 : colon + 1;
    const std::size_t dot = name.find('.', dpStart);
    const std::size_t dpEnd = dot == std::string::npos ? name.size() : dot;
    if (dpEnd == dpStart)
        return false;
    parts.system = colon == std::string::npos ? DpStore::kDefaultSystem : name.substr(0, colon);
    parts.dp = name.substr(dpStart, dpEnd - dpStart);
    parts.element = dot == std::string::npos ? std::string() : name.substr(dot);
    return true;
}

// The number of name in numbers, giving the next free one on first use.
template <class Num>
Num numberOf(std::map<std::string, Num>& numbers, const std::string& name) {
    const auto it = numbers.find(name);
    if (it != numbers.end())
        return it->second;
    // Numbers start at 1: 0 stands for "not set" in an identifier.
    const Num next = static_cast<Num>(numbers.size() + 1);
    numbers.emplace(name, next);
    return next;
}
}  // namespace

DpStore& DpStore::instance() {
    static DpStore store;
    return store;
}

DpStore::DpStore() = default;

DpStore::~DpStore() = default;

bool DpStore::define(const std::string& name, DpIdentifier& id) {
    NameParts parts;
    if (!splitName(name, parts))
        return false;
    DpIdentifier defined(systemNumber(parts.system), dpNumber(parts.dp), parts.element);
    elements_.try_emplace(ElementKey{defined.getSystem(), defined.getDp(), defined.getElement()});
    id = std::move(defined);
    return true;
}

bool DpStore::setValue(const std::string& name, Variable* value) {
    std::unique_ptr<Variable> owned(value);
    DpIdentifier id;
    if (!define(name, id))
        return false;
    elements_[ElementKey{id.getSystem(), id.getDp(), id.getElement()}] = std::move(owned);
    return true;
}

bool DpStore::lookup(const std::string& name, DpIdentifier& id) const {
    NameParts parts;
    if (!splitName(name, parts))
        return false;
    const auto sys = systems_.find(parts.system);
    const auto dp = dps_.find(parts.dp);
    if (sys == systems_.end() || dp == dps_.end())
        return false;
    DpIdentifier found(sys->second, dp->second, parts.element);
    if (!isDefined(found))
        return false;
    id = std::move(found);
    return true;
}

bool DpStore::isDefined(const DpIdentifier& id) const {
    return elements_.count(ElementKey{id.getSystem(), id.getDp(), id.getElement()}) != 0;
}

const Variable* DpStore::getValue(const DpIdentifier& id) const {
    const auto it = elements_.find(ElementKey{id.getSystem(), id.getDp(), id.getElement()});
    return it != elements_.end() ? it->second.get() : nullptr;
}

SystemNumType DpStore::systemNumber(const std::string& systemName) {
    return numberOf(systems_, systemName);
}

DpIdentType DpStore::dpNumber(const std::string& dpName) {
    return numberOf(dps_, dpName);
}

void DpStore::clear() {
    elements_.clear();
    Manager::discardPending();
}
