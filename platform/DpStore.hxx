// The in-memory datapoint store behind the stand-in's datapoint services: names, numbers and
// element values. It takes no locks: its const members may run on many threads at once, and
// the others only while no thread asks it anything.
#pragma once

#ifdef TARVO_EXTENSION_BUILD
#error "a service of the platform stand-in, not part of the platform interface"
#endif

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "DpIdentifier.hxx"
#include "Variable.hxx"

class PLATFORM_API DpStore {
  public:
    // The system of a name that has no system part.
    static constexpr const char* kDefaultSystem = "System1";

    static DpStore& instance();

    DpStore(const DpStore&) = delete;
    DpStore& operator=(const DpStore&) = delete;

    // The identifier of name, defining the element when new (an existing element keeps its
    // value). A name is "System1:Tarvo01.Ingress.Status": an optional system part up to ':'
    // (kDefaultSystem when absent), the datapoint name up to the first '.', and the element
    // path from that '.' on (empty for the datapoint itself). An empty system or datapoint
    // part, or more than one ':', is malformed: false, nothing defined and id untouched.
    // first (if given) is set to whether the store never had the element before, not even
    // before a clear().
    bool define(const std::string& name, DpIdentifier& id, bool* first = nullptr);
    // The parts of a name as define() reads it, as views of name: the system (kDefaultSystem
    // when absent), the datapoint, and the element path with its leading '.'; false for a
    // malformed name.
    static bool splitName(std::string_view name, std::string_view& system, std::string_view& dp,
                          std::string_view& element);
    // Sets the value of name, defining the element when new; a null value leaves the element
    // defined without a value. Takes ownership of value; a malformed name deletes it and
    // gives false.
    bool setValue(const std::string& name, Variable* value);
    // The same for the element of id, which must be defined: false (value deleted) otherwise.
    bool setValue(const DpIdentifier& id, Variable* value);
    // The number of elements defined.
    std::size_t size() const { return elements_.size(); }
    // The identifier of an element defined earlier; false (id untouched) for a name never
    // defined or malformed. Asking defines nothing and gives out no numbers.
    bool lookup(std::string_view name, DpIdentifier& id) const;
    // True when name is a defined element, or a node above one ("System1:Tarvo01.Ingress"), or
    // its datapoint ("System1:Tarvo01"), or its system ("System1:").
    bool knows(std::string_view name) const;
    // True when id names a defined element.
    bool isDefined(const DpIdentifier& id) const;
    // The full name ("System1:Tarvo01.Mode") of an element defined now or before a clear();
    // false (name untouched) for any other identifier.
    bool definedName(const DpIdentifier& id, std::string& name) const;
    // The element's value, owned by the store; null when it has none or is not defined.
    const Variable* getValue(const DpIdentifier& id) const;

    // Numbers for system and datapoint names: non-zero, given on first use and the same for
    // the same name from then on.
    SystemNumType systemNumber(const std::string& systemName);
    DpIdentType dpNumber(const std::string& dpName);

    // The numbers of name for dpGetId: its datapoint's number (as in its identifier) and its
    // element's number among the elements that datapoint has in any system, from 1 in the order
    // the store learned them; a datapoint itself ("System1:Tarvo01") and the nodes above
    // elements ("System1:Tarvo01.Ingress") are numbered as they are learned, before the first
    // element below them. False (dp and element untouched) for a name that is neither a
    // defined element nor a node or datapoint above one. Not const: the numbers of what was
    // learned are worked out when first asked for.
    bool numbersOf(std::string_view name, DpIdentType& dp, std::uint32_t& element);
    // The full name ("System1:Tarvo01.Mode", "System1:Tarvo01") of numbers that numbersOf
    // gives; false (name untouched) for numbers never given or no longer defined.
    bool nameOf(DpIdentType dp, std::uint32_t element, std::string& name);

    // Forgets every element and value and drops the queued value requests (Manager's queue
    // answers from this store); numbers already given stay as they are.
    void clear();

  private:
    DpStore();
    ~DpStore();

    using ElementKey = std::tuple<SystemNumType, DpIdentType, std::string>;
    // Elements are found by a view of their path, so that asking copies no path.
    using ElementView = std::tuple<SystemNumType, DpIdentType, std::string_view>;
    struct ElementLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::make_tuple(std::get<0>(a), std::get<1>(a),
                                   std::string_view(std::get<2>(a))) <
                   std::make_tuple(std::get<0>(b), std::get<1>(b),
                                   std::string_view(std::get<2>(b)));
        }
    };
    static ElementView viewOf(const DpIdentifier& id);

    std::map<std::string, SystemNumType, std::less<>> systems_;
    std::map<std::string, DpIdentType, std::less<>> dps_;
    // The names whose numbers were asked for last, tried first as define() does.
    std::map<std::string, SystemNumType, std::less<>>::iterator lastSystem_ = systems_.end();
    std::map<std::string, DpIdentType, std::less<>>::iterator lastDp_ = dps_.end();
    // The names by number (number n at n - 1), views of the keys above.
    std::vector<std::string_view> systemNames_;
    std::vector<std::string_view> dpNames_;
    using Elements = std::map<ElementKey, std::unique_ptr<Variable>, ElementLess>;
    Elements elements_;
    Elements::iterator lastDefined_ = elements_.end();  // the element that define() gave last
    // define() giving the element's place in elements_; its end for a malformed name.
    Elements::iterator defineAt(const std::string& name, DpIdentifier& id, bool* first);
    // The first element not before view, as elements_.lower_bound(view) gives it.
    Elements::iterator placeOf(const ElementView& view);
    // Element numbers, kept through clear() as the other numbers are: a tree per system and
    // datapoint whose nodes are the path's parts (".Ingress", then ".Mode" below it), so that a
    // deep path keeps each part once; and per datapoint number its nodes by number (from 1).
    struct NumberNode {
        std::uint32_t number = 0;
        bool element = false;                // the path to here is an element that was defined
        const NumberNode* parent = nullptr;  // null for the datapoint itself
        SystemNumType system = 0;
        DpIdentType dp = 0;
        std::string part;  // the text after the '.' that starts this part of the path
        std::map<std::string, std::unique_ptr<NumberNode>, std::less<>> below;
    };
    std::map<std::pair<SystemNumType, DpIdentType>, NumberNode> numberTrees_;
    std::map<DpIdentType, std::vector<const NumberNode*>> elementsByNumber_;
    // The keys of elements_ learned since the numbers were last given, in order: a store that
    // is never asked for numbers pays only for this list.
    std::vector<const ElementKey*> unnumbered_;
    void numberNode(NumberNode& node);
    // The node of path in the tree of system and datapoint; null when it has none.
    const NumberNode* numberedNode(SystemNumType system, DpIdentType dp,
                                   std::string_view path) const;
    void numberLearned();
};
