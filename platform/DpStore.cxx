// The in-memory datapoint store: name parsing, number assignment and element values.
#include "DpStore.hxx"

#include <algorithm>
#include <iterator>
#include <utility>

#include "Manager.hxx"

namespace {
// The three parts of an element name, as views of the name.
struct NameParts {
    std::string_view system;
    std::string_view dp;
    std::string_view element;
};

bool splitParts(std::string_view name, NameParts& parts) {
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

// The first entry of map not before key, as map.lower_bound(key) gives it. Names often come in
// order (the rows of a table name one system and datapoint, a generated file its elements one
// after another), so the entry found last and the one right after it are tried before a walk
// from the root.
template <class Map, class Key>
typename Map::iterator lowerBoundFrom(Map& map, typename Map::iterator last, const Key& key) {
    const auto less = map.key_comp();
    if (last != map.end() && !less(key, last->first)) {
        if (!less(last->first, key))
            return last;
        const auto next = std::next(last);
        if (next == map.end() || !less(next->first, key))
            return next;
    }
    return map.lower_bound(key);
}

// The number of name in numbers, giving the next free one on first use; names[n - 1] is the
// name of number n, a view of its key in numbers. last is the entry asked for last.
template <class Num>
Num numberOf(std::map<std::string, Num, std::less<>>& numbers, std::vector<std::string_view>& names,
             typename std::map<std::string, Num, std::less<>>::iterator& last,
             std::string_view name) {
    auto it = lowerBoundFrom(numbers, last, name);
    if (it == numbers.end() || it->first != name) {
        // Numbers start at 1: 0 stands for "not set" in an identifier.
        const auto next = static_cast<Num>(numbers.size() + 1);
        it = numbers.emplace_hint(it, std::string(name), next);
        names.push_back(it->first);
    }
    last = it;
    return it->second;
}
}  // namespace

bool DpStore::splitName(std::string_view name, std::string_view& system, std::string_view& dp,
                        std::string_view& element) {
    NameParts parts;
    if (!splitParts(name, parts))
        return false;
    system = parts.system;
    dp = parts.dp;
    element = parts.element;
    return true;
}

DpStore& DpStore::instance() {
    // Never destroyed: it lives as long as the process, which gives back its memory at once,
    // while taking a store of many elements apart one by one at exit would take a while.
    static auto* store = new DpStore();
    return *store;
}

DpStore::DpStore() = default;

DpStore::~DpStore() = default;

bool DpStore::define(const std::string& name, DpIdentifier& id, bool* first) {
    return defineAt(name, id, first) != elements_.end();
}

DpStore::Elements::iterator DpStore::defineAt(const std::string& name, DpIdentifier& id,
                                              bool* first) {
    NameParts parts;
    if (!splitParts(name, parts))
        return elements_.end();
    const SystemNumType system = numberOf(systems_, systemNames_, lastSystem_, parts.system);
    const DpIdentType dp = numberOf(dps_, dpNames_, lastDp_, parts.dp);
    // An element named again costs no copy of its path for the key.
    const ElementView view{system, dp, parts.element};
    auto it = placeOf(view);
    const bool added = it == elements_.end() || ElementLess()(view, it->first);
    if (added) {
        it =
            elements_.emplace_hint(it, ElementKey{system, dp, std::string(parts.element)}, nullptr);
        unnumbered_.push_back(&it->first);
    }
    lastDefined_ = it;
    if (first) {
        // An element forgotten by clear() was numbered then, so its node tells.
        const NumberNode* node = added ? numberedNode(system, dp, parts.element) : nullptr;
        *first = added && !(node && node->element);
    }
    id = DpIdentifier(system, dp, std::get<2>(it->first));
    return it;
}

DpStore::Elements::iterator DpStore::placeOf(const ElementView& view) {
    return lowerBoundFrom(elements_, lastDefined_, view);
}

bool DpStore::setValue(const std::string& name, Variable* value) {
    std::unique_ptr<Variable> owned(value);
    DpIdentifier id;
    const auto it = defineAt(name, id, nullptr);
    if (it == elements_.end())
        return false;
    it->second = std::move(owned);
    return true;
}

bool DpStore::setValue(const DpIdentifier& id, Variable* value) {
    std::unique_ptr<Variable> owned(value);
    const ElementView view = viewOf(id);
    const auto it = placeOf(view);
    if (it == elements_.end() || ElementLess()(view, it->first))
        return false;
    it->second = std::move(owned);
    return true;
}

DpStore::ElementView DpStore::viewOf(const DpIdentifier& id) {
    return ElementView{id.getSystem(), id.getDp(), id.getElement()};
}

bool DpStore::lookup(std::string_view name, DpIdentifier& id) const {
    NameParts parts;
    if (!splitParts(name, parts))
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
    if (!splitParts(name, parts))
        return false;
    const auto sys = systems_.find(parts.system);
    const auto dp = dps_.find(parts.dp);
    if (sys == systems_.end() || dp == dps_.end())
        return false;
    // The datapoint or a node above elements: the paths below it follow one another from the
    // first at or after its own path with a '.' added (none for the datapoint).
    const std::string below =
        parts.element.empty() ? std::string() : std::string(parts.element) + ".";
    const auto it = elements_.lower_bound(ElementView{sys->second, dp->second, below});
    return it != elements_.end() && std::get<0>(it->first) == sys->second &&
           std::get<1>(it->first) == dp->second &&
           std::string_view(std::get<2>(it->first)).substr(0, below.size()) == below;
}

bool DpStore::isDefined(const DpIdentifier& id) const {
    return elements_.find(viewOf(id)) != elements_.end();
}

const Variable* DpStore::getValue(const DpIdentifier& id) const {
    const auto it = elements_.find(viewOf(id));
    return it != elements_.end() ? it->second.get() : nullptr;
}

bool DpStore::definedName(const DpIdentifier& id, std::string& name) const {
    const SystemNumType system = id.getSystem();
    const DpIdentType dp = id.getDp();
    if (system == 0 || system > systemNames_.size() || dp == 0 || dp > dpNames_.size())
        return false;
    if (!isDefined(id)) {
        const NumberNode* node = numberedNode(system, dp, id.getElement());
        if (!node || !node->element)
            return false;
    }
    const std::string_view sys = systemNames_[system - 1];
    const std::string_view dpName = dpNames_[dp - 1];
    std::string full;
    full.reserve(sys.size() + 1 + dpName.size() + id.getElement().size());
    full.append(sys).append(1, ':').append(dpName).append(id.getElement());
    name = std::move(full);
    return true;
}

const DpStore::NumberNode* DpStore::numberedNode(SystemNumType system, DpIdentType dp,
                                                 std::string_view path) const {
    const auto tree = numberTrees_.find({system, dp});
    if (tree == numberTrees_.end())
        return nullptr;
    const NumberNode* node = &tree->second;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t end = std::min(path.find('.', at + 1), path.size());
        const auto it = node->below.find(path.substr(at + 1, end - at - 1));
        if (it == node->below.end())
            return nullptr;
        node = it->second.get();
        at = end;
    }
    return node;
}

void DpStore::numberNode(NumberNode& node) {
    if (node.number != 0)
        return;
    std::vector<const NumberNode*>& numbered = elementsByNumber_[node.dp];
    numbered.push_back(&node);
    node.number = static_cast<std::uint32_t>(numbered.size());
}

void DpStore::numberLearned() {
    for (const ElementKey* key : unnumbered_) {
        // The datapoint and the nodes on the way first: ".Ingress" before ".Ingress.Mode".
        const auto& [sys, dp, path] = *key;
        NumberNode* node = &numberTrees_[{sys, dp}];
        node->system = sys;
        node->dp = dp;
        numberNode(*node);
        std::size_t at = 0;  // the '.' that starts the next part
        while (at < path.size()) {
            const std::size_t end = std::min(path.find('.', at + 1), path.size());
            const std::string_view part = std::string_view(path).substr(at + 1, end - at - 1);
            auto it = node->below.find(part);
            if (it == node->below.end()) {
                auto child = std::make_unique<NumberNode>();
                child->parent = node;
                child->system = sys;
                child->dp = dp;
                child->part = std::string(part);
                it = node->below.emplace(child->part, std::move(child)).first;
            }
            node = it->second.get();
            numberNode(*node);
            at = end;
        }
        node->element = true;
    }
    std::vector<const ElementKey*>().swap(unnumbered_);
}

bool DpStore::numbersOf(std::string_view name, DpIdentType& dp, std::uint32_t& element) {
    numberLearned();
    NameParts parts;
    if (!knows(name) || !splitParts(name, parts))
        return false;
    const auto sys = systems_.find(parts.system);
    const auto d = dps_.find(parts.dp);
    const NumberNode* node = numberedNode(sys->second, d->second, parts.element);
    if (!node)
        return false;
    dp = d->second;
    element = node->number;
    return true;
}

bool DpStore::nameOf(DpIdentType dp, std::uint32_t element, std::string& name) {
    numberLearned();
    const auto numbered = elementsByNumber_.find(dp);
    if (numbered == elementsByNumber_.end() || element < 1 || element > numbered->second.size())
        return false;
    const NumberNode* node = numbered->second[element - 1];
    std::vector<const NumberNode*> parts;
    for (const NumberNode* n = node; n->parent; n = n->parent)
        parts.push_back(n);
    std::string full(systemNames_[node->system - 1]);
    full += ':';
    full += dpNames_[node->dp - 1];
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        full += '.';
        full += (*it)->part;
    }
    if (!knows(full))
        return false;
    name = std::move(full);
    return true;
}

SystemNumType DpStore::systemNumber(const std::string& systemName) {
    return numberOf(systems_, systemNames_, lastSystem_, systemName);
}

DpIdentType DpStore::dpNumber(const std::string& dpName) {
    return numberOf(dps_, dpNames_, lastDp_, dpName);
}

void DpStore::clear() {
    numberLearned();
    elements_.clear();
    lastDefined_ = elements_.end();
    Manager::discardPending();
}
