// The benchmark inputs as lines of the host's batch mode.
#include "bench/BatchLines.hxx"

namespace bench {
namespace {

// The element path is joined straight to the datapoint name, so it must bring its own leading dot:
// ".0_3" becomes "System1:Tarvo01.0_3".
Json dpe(const std::string& element) {
    return Json{{"any", Json{{"dpe", std::string(kDpName) + element}}}};
}

Json any(Json v) {
    return Json{{"any", std::move(v)}};
}

Json withHeader() {
    return Json::array({Json::array({"header"})});
}

}  // namespace

Json startLine() {
    return Json::array({"oxTarvoExt_makeStartSequence", kRegin});
}

// An empty vector in the input still gives a table holding its header row.
Json configureLine(const ConfigureInput& in) {
    Json tab = withHeader();
    for (const SettingsRow& r : in.channel) {
        tab.push_back(Json::array({dpe(r.element), any(r.value), any(Json::array({r.format}))}));
    }
    Json enbtab = withHeader();
    for (const EnableRow& r : in.enables) {
        enbtab.push_back(Json::array({dpe(r.element), any(r.value)}));
    }
    Json masktab = withHeader();
    for (const MaskRow& r : in.masks)
        masktab.push_back(Json::array({dpe(r.element), any(r.masks)}));
    return Json::array({"oxTarvoExt_makeConfigureSequence", tab, enbtab, masktab, in.mode});
}

// Unlike the cells of a table, the PROM bytes go in without an "any" wrapper, each as its own
// "char" object.
Json resetLine(const ResetInput& in) {
    Json tab = withHeader();
    for (const SettingsRow& r : in.egress) {
        tab.push_back(Json::array({dpe(r.element), any(r.value), any(Json::array({r.format}))}));
    }
    Json prom = Json::array();
    for (const std::uint8_t b : in.prom)
        prom.push_back(Json{{"char", b}});
    return Json::array({"oxTarvoExt_makeResetSequence", tab, prom});
}

// The search for the dot starts after the colon, so a dot in the part before it is not mistaken
// for the start of the path. Without a colon it starts at the beginning, and a name without a dot
// gives an empty text.
std::string elementOf(const std::string& name) {
    const std::size_t colon = name.find(':');
    const std::size_t dot = name.find('.', colon == std::string::npos ? 0 : colon + 1);
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

}  // namespace bench
