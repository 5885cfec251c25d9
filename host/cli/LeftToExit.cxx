// What a verb that runs once per process leaves to the process's end instead of freeing it.
#include "host/cli/LeftToExit.hxx"

#include <vector>

namespace host {

void keepToExit(std::shared_ptr<const void> p) {
    // Never destroyed, as what it holds is never freed.
    static auto* kept = new std::vector<std::shared_ptr<const void>>();
    kept->push_back(std::move(p));
}

}  // namespace host
