// The names nearest to a mistyped one, for "did you mean ...?" in messages.
#include "host/input/Suggest.hxx"

#include <algorithm>
#include <bitset>
#include <string_view>

namespace host {

namespace {

// The distance of a to b when it is at most bound, else bound + 1. It is at least the difference
// of the lengths, a cell of the table farther than bound from the diagonal is above bound, and
// once a whole row is above bound, so is every later row: a board of many unknown keys asks this
// of each key, so most names are dismissed early. Cells outside the band hold bound + 1, which
// changes no cell within it that is at most bound.
std::size_t distanceWithin(std::string_view a, std::string_view b, std::size_t bound) {
    const std::size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    const std::size_t beyond = bound + 1;
    if (gap > bound)
        return beyond;
    constexpr std::size_t kShort = 64;
    std::size_t onStack[kShort];
    std::vector<std::size_t> onHeap;
    std::size_t* row = onStack;
    if (b.size() + 1 > kShort) {
        onHeap.resize(b.size() + 1);
        row = onHeap.data();
    }
    // row[j] is the distance of a[0, i) to b[0, j), for j within bound of i.
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        const std::size_t lo = i > bound ? i - bound : 1;
        const std::size_t hi = std::min(b.size(), i + bound);
        std::size_t diagonal = row[lo - 1];
        row[lo - 1] = lo == 1 ? i : beyond;
        std::size_t least = row[lo - 1];
        for (std::size_t j = lo; j <= hi; ++j) {
            const std::size_t above = row[j];
            const std::size_t replace = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min(std::min(above, row[j - 1]) + 1, replace);
            least = std::min(least, row[j]);
            diagonal = above;
        }
        if (hi < b.size())
            row[hi + 1] = beyond;
        if (least > bound)
            return beyond;
    }
    return std::min(row[b.size()], beyond);
}

// The characters that a text holds.
std::bitset<256> charactersOf(std::string_view text) {
    std::bitset<256> in;
    for (const char c : text)
        in.set(static_cast<unsigned char>(c));
    return in;
}

// The characters of text that others does not hold: each needs an edit of its own (a
// replacement or a deletion), so they count towards the distance of text to any word of others.
std::size_t charactersNotIn(std::string_view text, const std::bitset<256>& others) {
    std::size_t n = 0;
    for (const char c : text)
        n += others.test(static_cast<unsigned char>(c)) ? 0 : 1;
    return n;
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
    const std::bitset<256> typedCharacters = charactersOf(typed);
    for (const std::string& name : names) {
        // Most names differ too much in length from a mistyped key, or share too few characters
        // with it, to be near it: the lengths, then the characters that the other lacks dismiss
        // them before the table of distances.
        const std::size_t gap =
            typed.size() > name.size() ? typed.size() - name.size() : name.size() - typed.size();
        if (gap > best || charactersNotIn(name, typedCharacters) > best ||
            charactersNotIn(typed, charactersOf(name)) > best)
            continue;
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
