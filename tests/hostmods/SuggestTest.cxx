// The nearest names for "did you mean ...?", against the distance table filled in full.
#include "host/input/Suggest.hxx"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::size_t fullDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        }
    }
    return d[a.size()][b.size()];
}

// The rule of didYouMean written plainly: every name at the least distance within the limit.
std::string nearestNames(const std::string& typed, const std::vector<std::string>& names) {
    if (typed.size() < 3)
        return "";
    std::size_t best = std::max<std::size_t>(2, typed.size() / 4) + 1;
    for (const std::string& n : names)
        best = std::min(best, fullDistance(typed, n));
    std::vector<std::string> nearest;
    for (const std::string& n : names) {
        if (fullDistance(typed, n) == best && best <= std::max<std::size_t>(2, typed.size() / 4) &&
            std::find(nearest.begin(), nearest.end(), n) == nearest.end())
            nearest.push_back(n);
    }
    std::string list;
    for (std::size_t i = 0; i < nearest.size(); ++i)
        list += (i == 0 ? "" : i + 1 == nearest.size() ? " or " : ", ") + nearest[i];
    return list;
}

TEST(Suggest, DistancesAndNearestNames) {
    struct Row {
        const char* a;
        const char* b;
        std::size_t distance;
    } rows[] = {
        {"", "", 0},
        {"", "abc", 3},
        {"kitten", "sitting", 3},
        {"Enable", "enable", 1},
        {"Alice", "Alcie", 2},
        {"abc", "xyzabc", 3},
        {"flaw", "lawn", 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.a) + " / " + r.b);
        EXPECT_EQ(host::editDistance(r.a, r.b), r.distance);
        EXPECT_EQ(host::editDistance(r.b, r.a), r.distance);
    }
    const std::vector<std::string> keys = {".Enable", ".Alice", ".ZeroSuppress", ".MaskMode"};
    EXPECT_EQ(host::didYouMean(".Enabel", keys), ".Enable");
    EXPECT_EQ(host::didYouMean(".Unknown0000001", keys), "");
    EXPECT_EQ(host::didYouMean("ab", {"abc"}), "");  // too short to guess at
    EXPECT_EQ(host::didYouMean("abcd", {"abxd", "abcx", "zzzz"}), "abxd or abcx");
}

// Names that are dismissed early (by their length, by the characters that the other word lacks,
// or once a row of the table is beyond the best so far) give the same choice as the whole table,
// on random words of a small alphabet, where most names are near, and of a larger one, where
// most are dismissed by their characters.
TEST(Suggest, EarlyDismissalChoosesAsTheWholeTable) {
    std::mt19937 random(27);
    unsigned letters = 3;
    const auto word = [&random, &letters](std::size_t most) {
        std::string w(random() % (most + 1), 'a');
        for (char& c : w)
            c = static_cast<char>('a' + random() % letters);
        return w;
    };
    for (int round = 0; round < 6000; ++round) {
        letters = round < 3000 ? 3 : 12;
        const std::string typed = word(14);
        std::vector<std::string> names;
        for (int k = 0; k < 6; ++k)
            names.push_back(word(16));
        // With many letters random names are rarely near: two are typed with a few edits.
        for (std::size_t k = 0; letters > 3 && k < 2; ++k) {
            std::string near = typed;
            for (unsigned e = random() % 4; e > 0; --e) {
                const std::size_t at = near.empty() ? 0 : random() % near.size();
                const char c = static_cast<char>('a' + random() % letters);
                if (random() % 2 == 0 || near.empty())
                    near.insert(near.begin() + static_cast<std::ptrdiff_t>(at), c);
                else
                    near[at] = c;
            }
            names[k] = near;
        }
        SCOPED_TRACE(typed);
        ASSERT_EQ(host::didYouMean(typed, names), nearestNames(typed, names));
        ASSERT_EQ(host::editDistance(typed, names[0]), fullDistance(typed, names[0]));
    }
}

}  // namespace
