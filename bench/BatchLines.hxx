// The benchmark inputs as lines of the host's batch mode: ["FUNCTION", ARG, ...] in value JSON.
#pragma once

#include <nlohmann/json.hpp>

#include "bench/BenchInputs.hxx"

namespace bench {

using Json = nlohmann::json;

// A start call from kRegin.
Json startLine();
// A configure call with the tables of in, as a host writes them: row 1 a header row, then rows
// of {"any": {"dpe": ...}}, {"any": value} and, in settings tables, {"any": [format]}.
Json configureLine(const ConfigureInput& in);
// A reset call with the egress table of in and its PROM as chars.
Json resetLine(const ResetInput& in);

// The element path of a datapoint element name: from the first '.' after the datapoint name
// ("System1:Tarvo01.Ingress.Settings.Enable" gives ".Ingress.Settings.Enable").
std::string elementOf(const std::string& name);

}  // namespace bench
