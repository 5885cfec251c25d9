// The datapoint store as the host fills it: element names, and values from a datapoints file.
#include "host/input/Datapoints.hxx"

#include <fmt/format.h>
#include <DpStore.hxx>

#include <map>
#include <tuple>

#include "host/input/Files.hxx"
#include "host/input/InputError.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/input/Shown.hxx"
#include "host/input/ValueJson.hxx"

namespace host {
namespace {
using IdKey = std::tuple<SystemNumType, DpIdentType, std::string>;

// The store answers names with identifiers; printing an identifier needs the way back.
std::map<IdKey, std::string>& definedNames() {
    static std::map<IdKey, std::string> names;
    return names;
}

IdKey keyOf(const DpIdentifier& id) {
    return {id.getSystem(), id.getDp(), id.getElement()};
}
}  // namespace

bool defineElement(const std::string& name, DpIdentifier& id) {
    if (!DpStore::instance().define(name, id))
        return false;
    definedNames().emplace(keyOf(id), name);
    return true;
}

std::string elementName(const DpIdentifier& id) {
    const auto it = definedNames().find(keyOf(id));
    return it != definedNames().end() ? it->second : id.toString();
}

void loadDatapoints(const std::string& path) {
    const JsonDocument doc(readFile(path), JsonSource{shownPath(path), true});
    const Json& root = doc.root();
    if (!root.is_object()) {
        throw InputError(
            fmt::format("{}: expected an object of datapoint elements and values {{\"NAME\": "
                        "VALUE, ...}}, got {}.",
                        path, describe(root)));
    }
    for (const auto& [name, value] : root.items()) {
        const std::string at = childPointer("", name);
        DpIdentifier id;
        if (!defineElement(name, id)) {
            throw InputError(
                fmt::format("{}: {} is not a datapoint element name such as "
                            "\"System1:Tarvo01.Ingress.Status\".",
                            doc.whereKey(at), inQuotes(name)));
        }
        DpStore::instance().setValue(name, readValue(doc, value, at).release());
    }
}

}  // namespace host
