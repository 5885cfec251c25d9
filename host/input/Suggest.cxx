// The names nearest to a mistyped one, for "did you mean ...?" in messages.
#include "host/input/Suggest.hxx"

#include <algorithm>
#include <string_view>

namespace host {

namespace {

// The distance of a to b when it is at most bound, else bound + 1. It is at least the difference
// of the lengths, and once a whole row of the table is above bound, so is every later row: a
// board of many unknown keys asks this of each key, so most names are dismissed early.
std::size_t distanceWithin(std::string_view a, std::string_view b, std::size_t bound) {
    const std::size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    if (gap > bound)
        return bound + 1;
    constexpr std::size_t kShort = 64;
    std::size_t onStack[kShort];
    std::vector<std::size_t> onHeap;
    std::size_t* row = onStack;
    if (b.size() + 1 > kShort) {
        onHeap.resize(b.size() + 1);
        row = onHeap.data();
    }
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        std::size_t least = row[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t replace = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, replace});
            least = std::min(least, row[j]);
            diagonal = above;
        }
        if (least > bound)
            return bound + 1;
    }
    return std::min(row[b.size()], bound + 1);
}

}  // namespace

std::size_t editDistance(const std::string& a, const std::string& b) {
    // No distance exceeds the longer length.
    return distanceWithin(a, b, std::max(a.size(), b.size()));
}

std::string didYouMean(const std::string& typed, const std::vector<std::string>& names) {
    if (typed.size() < 3)
        return "";
    const std::size_t limit = std::max<std::size_t>(2, typed.size() / 4);
    std::size_t best = limit;
    std::vector<std::string> nearest;
    for (const std::string& name : names) {
        const std::size_t d = distanceWithin(typed, name, best);
        if (d > best)
            continue;  // farther than the limit, or than a name already found
        if (d < best)
            nearest.clear();
        best = d;
        if (std::find(nearest.begin(), nearest.end(), name) == nearest.end())
            nearest.push_back(name);
    }
    if (nearest.empty())
        return "";
    std::string list;
    for (std::size_t i = 0; i < nearest.size(); ++i)
        list += (i == 0 ? "" : i + 1 == nearest.size() ? " or " : ", ") + nearest[i];
    return list;
}

}  // namespace host
