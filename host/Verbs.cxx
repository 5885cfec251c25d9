// What all verbs share: the library they load.
#include "host/Verbs.hxx"

#include "host/Library.hxx"

namespace host {

std::string libraryPath(const GlobalOptions& global) {
    return global.library.empty() ? defaultLibraryPath() : global.library;
}

}  // namespace host
