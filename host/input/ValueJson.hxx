// The one text form of a CTRL value: JSON read into platform values and values printed back.
#pragma once

#include <DynVar.hxx>
#include <Variable.hxx>
#include <memory>
#include <string>
#include <vector>

#include "host/input/JsonDocument.hxx"

namespace host {

// Reads the value JSON at pointer in doc (node is the value found there):
//   integer -> IntegerVar (32 bits), number with a fraction or exponent -> FloatVar,
//   string -> TextVar, true/false -> BitVar, array -> DynVar of the elements in order,
//   {"char": N} (0..255) -> CharVar, {"any": V} -> AnyTypeVar, {"dpe": "NAME"} ->
//   DpIdentifierVar of NAME as the datapoint store defines it, null -> no value (nullptr).
// Throws InputError naming the place and what was expected for anything else: an object of
// another shape, a char out of range, an integer beyond 32 bits, a null inside an array.
std::unique_ptr<Variable> readValue(const JsonDocument& doc, const Json& node,
                                    const std::string& pointer);

// Reads a whole document as one value.
inline std::unique_ptr<Variable> readValue(const JsonDocument& doc) {
    return readValue(doc, doc.root(), "");
}

// The array of the items in [begin, end), which it takes over (leaving them null); its element
// type is the one type all items share, unless that is an array type (then, and for mixed or no
// items, NOTYPE_VAR).
std::unique_ptr<DynVar> arrayOf(std::unique_ptr<Variable>* begin, std::unique_ptr<Variable>* end);
// The same for all of items.
inline std::unique_ptr<DynVar> arrayOf(std::vector<std::unique_ptr<Variable>> items) {
    return arrayOf(items.data(), items.data() + items.size());
}

// The value JSON of v on one line, without blanks; "null" for no value.
std::string printValue(const Variable* v);
// The same, appended to out.
void appendValue(std::string& out, const Variable* v);

}  // namespace host
