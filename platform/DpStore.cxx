// The in-memory datapoint store: name parsing, number assignment and element values.
#include "DpStore.hxx"

#include <utility>

#include "Manager.hxx"

namespace {
// The three parts of an element name, as views of the name.
struct NameParts {
    std::string_view system;
    std::string_view dp;
    std::string_view element;
};

bool splitName(std::string_view name, NameParts& parts) {
    const std::size_t colon = name.find(':');
    if (colon != std::string_view::npos && name.find(':', colon + 1) != std::string_view::npos)
        return false;
    if (colon == 0)
        return false;
    const std::size_t dpStart = colon == std::string_view::npos ? 0 : colon + 1;
    const std::size_t dot = name.find('.', dpStart);
    const std::size_t dpEnd = dot == std::string_view::npos ? name.size() : dot;
    if (dpEnd == dpStart)
        return false;
    parts.system = colon == std::string_view::npos ? std::string_view(DpStore::kDefaultSystem)
                                                   : name.substr(0, colon);
    parts.dp = name.substr(dpStart, dpEnd - dpStart);
    parts.element = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
    return true;
}

// The number of name in numbers, giving the next free one on first use.
template <class Num>
Num numberOf(std::map<std::string, Num, std::less<>>& numbers, const std::string& name) {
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
    DpIdentifier defined(systemNumber(std::string(parts.system)), dpNumber(std::string(parts.dp)),
                         std::string(parts.element));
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

DpStore::ElementView DpStore::viewOf(const DpIdentifier& id) {
    return ElementView{id.getSystem(), id.getDp(), id.getElement()};
}

bool DpStore::lookup(std::string_view name, DpIdentifier& id) const {
    NameParts parts;
    if (!splitName(name, parts))
        return false;
    const auto sys = systems_.find(parts.system);
    const auto dp = dps_.find(parts.dp);
    if (sys == systems_.end() || dp == dps_.end())
        return false;
    if (elements_.find(ElementView{sys->second, dp->second, parts.element}) == elements_.end())
        return false;
    id = DpIdentifier(sys->second, dp->second, std::string(parts.element));
    return true;
}

bool DpStore::knows(std::string_view name) const {
    DpIdentifier id;
    if (lookup(name, id))
        return true;
    // A system alone: "System1:".
    if (!name.empty() && name.back() == ':' && name.find(':') == name.size() - 1) {
        const auto sys = systems_.find(name.substr(0, name.size() - 1));
        if (sys == systems_.end())
            return false;
        const auto it = elements_.lower_bound(ElementView{sys->second, 0, std::string_view()});
        return it != elements_.end() && std::get<0>(it->first) == sys->second;
    }
    NameParts parts;
    if (!splitName(name, parts) || !parts.element.empty())
        return false;
    const auto sys = systems_.find(parts.system);
    const auto dp = dps_.find(parts.dp);
    if (sys == systems_.end() || dp == dps_.end())
        return false;
    // The datapoint of an element: the first element at or after its empty path is its own.
    const auto it = elements_.lower_bound(ElementView{sys->second, dp->second, std::string_view()});
    return it != elements_.end() && std::get<0>(it->first) == sys->second &&
           std::get<1>(it->first) == dp->second;
}

bool DpStore::isDefined(const DpIdentifier& id) const {
    return elements_.find(viewOf(id)) != elements_.end();
}

const Variable* DpStore::getValue(const DpIdentifier& id) const {
    const auto it = elements_.find(viewOf(id));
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
