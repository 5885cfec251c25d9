// The HTML page of a simulated board: channel grid, register diagrams and sequence lanes as SVG.
#pragma once

#include <string>
#include <string_view>

#include "host/model/BoardView.hxx"

namespace host {

// One self-contained page: inline CSS and SVG, no external resource, readable without script
// (a few lines of script show the hover details in a panel as well, and keep the field editor of
// each word register's diagram up to date as its boxes change). Light and dark colours follow
// prefers-color-scheme. Channel cells carry the classes "cell enabled", "cell inhibited" or
// "cell never"; each register diagram is a <figure class="diagram" data-register="N">.
std::string boardPage(const BoardView& view);

// The SVG parts alone, for the page and for tests.
std::string channelGridSvg(const BoardView& view);
std::string registerDiagramSvg(const RegisterDiagram& reg);
std::string sequenceLanesSvg(const SequenceView& seq);

// Text with &, <, >, " and ' replaced by entities, for element content and attribute values.
std::string htmlEscape(const std::string& text);
// The same appended to out.
void appendHtmlEscaped(std::string& out, std::string_view text);

}  // namespace host
