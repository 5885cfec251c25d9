// Texts from the input as messages show them: one clean line of bounded length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// The most bytes of one input text that a message shows; a name this long is recognised by its
// beginning.
constexpr std::size_t kShownBytes = 60;
// Paths are longer, and told apart by their end as often as by their beginning.
constexpr std::size_t kShownPathBytes = 160;

// text with printable ASCII and valid UTF-8 kept, '\\' as "\\\\", a line break as "\\n", ESC as
// "\\e" and every other byte (control characters, bytes that are no UTF-8, C1 controls) as
// "\\xNN"; cut after limit bytes of the input, at a character boundary, with "..." added.
std::string shown(std::string_view text, std::size_t limit = kShownBytes);

// A path from the command line as messages show it: shown(path, kShownPathBytes).
inline std::string shownPath(std::string_view path) {
    return shown(path, kShownPathBytes);
}

}  // namespace host
