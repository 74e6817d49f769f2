/*
 * Keeps the rules for the chart's data and turns it into text lines. chartEntry brings an entry to
 * either nothing or exactly 40 characters, and entryLine and buildChartLineTable rely on that
 * shape when they cut it into halves. Benefits and features lie in flat arrays counted from 1 and
 * reached through benefitIndex and featureIndex. The word and column helpers at the end serve the
 * headings.
 */
#include "obf/chart_model.hpp"

#include <algorithm>

#include "platform/display.hpp"

namespace sc {
namespace {

std::string padded(std::string_view line) {
    std::string s(line.substr(0, kEntryLineLength));
    s.resize(kEntryLineLength, ' ');
    return s;
}

// Writes as many characters of `source` as it has into `line` from character `first`.
void place(std::string& line, int first, std::string_view source) {
    // The count replaced equals the count inserted, so the line keeps its 77 characters and an
    // empty source changes nothing.
    line.replace(static_cast<std::size_t>(first - 1), source.size(), source);
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

}  // namespace

void resetChart(CourseState& state) {
    for (auto& e : state.chartObjectives) e.clear();
    for (auto& e : state.chartBenefits) e.clear();
    for (auto& e : state.chartFeatures) e.clear();
}

// The caller must ensure 1 <= s <= count <= 4; a count of 0 would make benefitIndex(0, 1) equal to
// -1.
int deleteObjective(CourseState& state, int s, int count) {
    // Going upwards, each place is read before it is overwritten. With s = 2 and count = 4,
    // objective 3 goes to 2 and 4 to 3, then place 4 is emptied; with s = count only the emptying
    // happens.
    for (int m = s + 1; m <= count; ++m) {
        state.chartObjectives[m - 1] = state.chartObjectives[m];
        for (int j = 1; j <= kBenefitsPerObjective; ++j) {
            state.chartBenefits[benefitIndex(m - 1, j)] = state.chartBenefits[benefitIndex(m, j)];
        }
        for (int j = 1; j <= kFeaturesPerObjective; ++j) {
            state.chartFeatures[featureIndex(m - 1, j)] = state.chartFeatures[featureIndex(m, j)];
        }
    }
    state.chartObjectives[count].clear();
    for (int j = 1; j <= kBenefitsPerObjective; ++j) state.chartBenefits[benefitIndex(count, j)].clear();
    for (int j = 1; j <= kFeaturesPerObjective; ++j) state.chartFeatures[featureIndex(count, j)].clear();
    return count - 1;
}

std::string chartEntry(std::string_view line1, std::string_view line2) {
    std::string entry = padded(line1) + padded(line2);
    if (entry.find_first_not_of(' ') == std::string::npos) return {};
    return entry;
}

std::string_view entryLine(std::string_view entry, int line) {
    const std::size_t from = line == 1 ? 0 : kEntryLineLength;
    // An empty entry gives an empty view for both lines, which place then writes as nothing. The
    // result points into the caller's text and must not outlive it.
    if (entry.size() <= from) return {};
    return entry.substr(from, kEntryLineLength);
}

ChartLineTable buildChartLineTable(const CourseState& state) {
    ChartLineTable table;
    for (int n = 1; n <= kChartLinePairs; ++n) {
        ChartLinePair& pair = table[static_cast<std::size_t>(n)];
        pair.upper.assign(kChartLineLength, ' ');
        pair.lower.assign(kChartLineLength, ' ');
        // Only the first pair of an objective carries it, and the first of a benefit.
        const int k = (n - 1) / 4 + 1;
        // For n = 5, k is 2 and b is 3, so the pair carries objective 2, benefit 3 and feature 5;
        // n = 6 fails both tests below and carries feature 6 alone.
        const int b = (n - 1) / 2 + 1;
        auto fill = [&](int first, std::string_view entry) {
            place(pair.upper, first, entryLine(entry, 1));
            place(pair.lower, first, entryLine(entry, 2));
        };
        if (n == 4 * k - 3) fill(4, state.chartObjectives[k]);
        if (n == 2 * b - 1) fill(30, state.chartBenefits[b]);
        fill(56, state.chartFeatures[n]);
        // Indexes 25 and 51 fall between the fields, so no entry text is overwritten.
        for (std::string* line : {&pair.upper, &pair.lower}) {
            (*line)[25] = static_cast<char>(Display::kCursorRight);
            (*line)[51] = static_cast<char>(Display::kCursorRight);
        }
    }
    return table;
}

std::string capitalisedWord(std::string_view word) {
    std::string s(word);
    if (!s.empty()) s[0] = upper(s[0]);
    return s;
}

std::string upperCaseWord(std::string_view word) {
    std::string s(word);
    std::transform(s.begin(), s.end(), s.begin(), upper);
    return s;
}

int centredColumn(std::size_t length) {
    // 40 - length/2 rounded half up is (81 - length) / 2 for whole numbers.
    const long column = (81 - static_cast<long>(length)) / 2;
    // A title of 21 characters gives 60 / 2 = 30; one of 90 gives a negative value, which is
    // raised to 1.
    return static_cast<int>(std::max(1L, column));
}

}  // namespace sc
