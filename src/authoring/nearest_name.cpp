/*
 * Finds the known name a misspelt one most likely meant, by an edit-distance table worked out for
 * each candidate, and words it as the tail of a message.
 */
#include "authoring/nearest_name.hpp"

#include <algorithm>

namespace sc {
namespace {

// Edits from a to b, a swap of two neighbours counting as one.
std::size_t edits(const std::string& a, const std::string& b) {
    // d[i][j] holds the edits from the first i letters of a to the first j letters of b.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::string nearestName(const std::string& word, const std::vector<std::string>& candidates) {
    std::string best;
    std::size_t bestEdits = 3;
    for (const auto& c : candidates) {
        const std::size_t e = edits(word, c);
        // Only strictly fewer edits replace the best, so the first of equal candidates stays. The
        // longer name needs three letters an edit: "pgae" for "page" is one swap, and 3 <= 4
        // passes.
        if (e < bestEdits && 3 * e <= std::max(word.size(), c.size())) {
            best = c;
            bestEdits = e;
        }
    }
    return best;
}

std::string didYouMean(const std::string& word, const std::vector<std::string>& candidates) {
    const std::string near = nearestName(word, candidates);
    return near.empty() ? std::string() : " (did you mean " + near + "?)";
}

}  // namespace sc
