// A script with the libraries it names with #uses, found, read and parsed as the platform's
// managers find them.
#pragma once

#include <string>
#include <vector>

#include "host/ctrl/Ast.hxx"

namespace host::ctrl {

// Parses text, the script file, into script, then each library that it or a library names
// with #uses, once each. A library "name" is found as libs/name or libs/name.ctl under each of
// libPaths in order, then under the script's folder. The libraries' file-level variables come
// before the script's, a library's own libraries before it, so that they are initialised first.
// Throws ScriptError (Refused) as parse() does, and at a #uses whose library is not found or
// cannot be read. script.files names every file read so far, also after an error, for its
// message.
void load(Script& script, const std::string& file, const std::string& text,
          const std::vector<std::string>& libPaths);

}  // namespace host::ctrl
