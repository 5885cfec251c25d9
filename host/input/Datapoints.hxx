// The datapoint store as the host fills it: element names, and values from a datapoints file.
#pragma once

#include <DpIdentifier.hxx>
#include <string>
#include <vector>

namespace host {

// Makes the element NAME ("System1:Tarvo01.Ingress.Status"; the system part is optional) known
// to the datapoint store and gives its identifier. False when the store refuses the name.
bool defineElement(const std::string& name, DpIdentifier& id);

// The name under which the host defined id; the identifier's own text for any other.
std::string elementName(const DpIdentifier& id);

// Loads a datapoints file, a JSON object of element names and their value JSON
// ({"System1:Tarvo01.Ingress.Status": 2.5, ...}; null: known, without a value). Throws
// InputError naming the file, line and column for a file that cannot be read, is not JSON,
// is no object, names no element or holds a value that is not value JSON. Gives the element
// names as the file spells them, in the file's order.
std::vector<std::string> loadDatapoints(const std::string& path);

}  // namespace host
