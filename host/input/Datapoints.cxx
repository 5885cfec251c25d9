// The datapoint store as the host fills it: element names, and values from a datapoints file.
#include "host/input/Datapoints.hxx"

#include <fmt/format.h>
#include <DpStore.hxx>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "host/input/Files.hxx"
#include "host/input/InputError.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/input/Shown.hxx"
#include "host/input/ValueJson.hxx"

namespace host {
namespace {
using IdKey = std::tuple<SystemNumType, DpIdentType, std::string>;

struct IdKeyHash {
    std::size_t operator()(const IdKey& k) const {
        const std::size_t numbers = std::hash<unsigned long long>()(
            (static_cast<unsigned long long>(std::get<0>(k)) << 32) ^
            static_cast<unsigned long long>(std::get<1>(k)));
        return numbers ^ (std::hash<std::string>()(std::get<2>(k)) * 31);
    }
};

// Printing an identifier needs the way back to its name. The store gives an element's full
// name ("System1:Tarvo01.Ingress.Status"), which is how a name with a system is given; only the
// elements first named without a system ("Tarvo01.Ingress.Status") are kept here, as the first
// spelling of an element is the one printed, also after the store's clear(). Never destroyed:
// the process ends with them, and a file of many such names leaves many.
std::unordered_set<IdKey, IdKeyHash>& namedWithoutSystem() {
    static auto* keys = new std::unordered_set<IdKey, IdKeyHash>();
    return *keys;
}

IdKey keyOf(const DpIdentifier& id) {
    return {id.getSystem(), id.getDp(), id.getElement()};
}
}  // namespace

bool defineElement(const std::string& name, DpIdentifier& id) {
    // A control character would make a name that no message or platform name can show.
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    bool first = false;
    if (control || !DpStore::instance().define(name, id, &first))
        return false;
    if (first && name.find(':') == std::string::npos)
        namedWithoutSystem().insert(keyOf(id));
    return true;
}

std::string elementName(const DpIdentifier& id) {
    std::string name;
    if (!DpStore::instance().definedName(id, name))
        return id.toString();
    const auto& bare = namedWithoutSystem();
    if (!bare.empty() && bare.count(keyOf(id)) != 0)
        name.erase(0, name.find(':') + 1);
    return name;
}

std::vector<std::string> loadDatapoints(const std::string& path) {
    const JsonDocument doc(readFile(path, "a datapoints file (JSON)"),
                           JsonSource{inputName(path), true});
    const Json& root = doc.root();
    if (!root.is_object()) {
        throw InputError(
            fmt::format("{}: expected an object of datapoint elements and values {{\"NAME\": "
                        "VALUE, ...}}, got {}.",
                        inputName(path), describe(root)));
    }
    // Two spellings of one element ("System1:T.S" and "T.S" in the default system) would let
    // the later value replace the earlier one unseen. While each name defines an element the
    // store did not know, no name can repeat an earlier one; the names by element are kept only
    // from the first that the store knew (a repeat, or an element that a value or something
    // before the file named), and the place of the earlier spelling is found only then.
    DpStore& store = DpStore::instance();
    std::optional<std::map<IdKey, std::string>> seen;  // the name first given, by element
    std::vector<std::string> names;
    for (const auto& [name, value] : root.items()) {
        const std::string at = childPointer("", name);
        const std::size_t known = store.size();
        DpIdentifier id;
        if (!defineElement(name, id)) {
            throw InputError(
                fmt::format("{}: {} is not a datapoint element name such as "
                            "\"System1:Tarvo01.Ingress.Status\".",
                            doc.whereKey(at), inQuotes(name)));
        }
        if (!seen && store.size() == known) {
            seen.emplace();
            for (const std::string& earlier : names) {
                DpIdentifier earlierId;
                store.lookup(earlier, earlierId);
                seen->try_emplace(keyOf(earlierId), earlier);
            }
        }
        if (seen) {
            const auto [earlier, first] = seen->try_emplace(keyOf(id), name);
            if (!first) {
                const std::string& other = earlier->second;
                throw InputError(fmt::format("{}: {} names the same element as {} at {}.",
                                             doc.whereKey(at), inQuotes(name), inQuotes(other),
                                             doc.whereKey(childPointer("", other))));
            }
        }
        store.setValue(id, readValue(doc, value, at).release());
        names.push_back(name);
    }
    return names;
}

}  // namespace host
