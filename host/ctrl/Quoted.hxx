// Script text in quotes, with its quotes and control characters escaped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host::ctrl {

// What becomes of bytes from 0x80 up: a printed list keeps them (they are the text's UTF-8),
// a message escapes them so that it stays one plain line whatever the script holds.
enum class HighBytes { Kept, Escaped };

// text between two quote characters: the quote and '\\' escaped with '\\', a line break as
// "\\n", a tab as "\\t", other control bytes as "\\xNN"; after limit bytes, "..." ends it.
std::string quoted(std::string_view text, char quote, HighBytes high,
                   std::size_t limit = std::string_view::npos);

}  // namespace host::ctrl
