// The names nearest to a mistyped one, for "did you mean ...?" in messages.
#include "host/input/Suggest.hxx"

#include <algorithm>

namespace host {

std::size_t editDistance(const std::string& a, const std::string& b) {
    // One row of the distance table at a time: row[j] is the distance of a[0, i) to b[0, j).
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t replace = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, replace});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string didYouMean(const std::string& typed, const std::vector<std::string>& names) {
    if (typed.size() < 3)
        return "";
    const std::size_t limit = std::max<std::size_t>(2, typed.size() / 4);
    std::size_t best = limit;
    std::vector<std::string> nearest;
    for (const std::string& name : names) {
        const std::size_t d = editDistance(typed, name);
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
