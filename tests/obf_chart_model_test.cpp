// The OBF chart model: entries of 0 or 40 characters, the chart line table, the
// derived forms of the offering word and the centred title column.
#include <gtest/gtest.h>

#include <string>

#include "obf/chart_model.hpp"

namespace sc {
namespace {

std::string pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// A line of the table as the layout places it: objective text in characters
// 4..23, benefit in 30..49, feature in 56..75, the cursor-right character at 26 and 52.
std::string tableLine(const std::string& objective, const std::string& benefit, const std::string& feature) {
    return "   " + pad(objective, 20) + "  \x1c   " + pad(benefit, 20) + "  \x1c   " + pad(feature, 20) + "  ";
}

TEST(ChartModelTest, EntriesAreEmptyOrTwoLinesOfTwenty) {
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    EXPECT_EQ(chartEntry(twenty, ""), twenty + std::string(20, ' '));
    EXPECT_EQ(chartEntry("ab", "Cd e"), pad("ab", 20) + pad("Cd e", 20));  // kept as typed
    EXPECT_EQ(chartEntry("", "").size(), 0u);
    EXPECT_EQ(chartEntry("   ", "    ").size(), 0u);  // blanks only
    EXPECT_EQ(chartEntry("", "x"), std::string(20, ' ') + pad("x", 20));

    const std::string entry = chartEntry("first", "second");
    EXPECT_EQ(entryLine(entry, 1), pad("first", 20));
    EXPECT_EQ(entryLine(entry, 2), pad("second", 20));
    EXPECT_EQ(entryLine("", 1), "");
    EXPECT_EQ(entryLine("", 2), "");
}

TEST(ChartModelTest, ResetEmptiesEveryEntry) {
    CourseState state;
    state.chartObjectives[4] = "o";
    state.chartBenefits[8] = "b";
    state.chartFeatures[16] = "f";
    state.chartRowCount = 4;
    resetChart(state);
    for (const auto& e : state.chartObjectives) EXPECT_TRUE(e.empty());
    for (const auto& e : state.chartBenefits) EXPECT_TRUE(e.empty());
    for (const auto& e : state.chartFeatures) EXPECT_TRUE(e.empty());
}

TEST(ChartModelTest, EntryPlacesFollowTheObjectiveNumbering) {
    EXPECT_EQ(benefitIndex(1, 1), 1);
    EXPECT_EQ(benefitIndex(3, 2), 6);
    EXPECT_EQ(benefitIndex(4, 2), 8);
    EXPECT_EQ(featureIndex(1, 1), 1);
    EXPECT_EQ(featureIndex(2, 3), 7);
    EXPECT_EQ(featureIndex(4, 4), 16);
}

TEST(ChartModelTest, LineTablePlacesEachEntryInItsPair) {
    CourseState state;
    // Objective 1 of 20 characters and no second line; benefit 2 empty.
    state.chartObjectives[1] = chartEntry("Save twenty minutes!", "");
    state.chartBenefits[1] = chartEntry("Lower cost", "per unit");
    state.chartFeatures[1] = chartEntry("Fast motor", "");
    state.chartFeatures[2] = chartEntry("Steel case", "welded");
    state.chartFeatures[3] = chartEntry("Timer", "");
    // Objective 2: objective, benefits 1 and 2 and feature 1.
    state.chartObjectives[2] = chartEntry("Grow sales", "abroad");
    state.chartBenefits[3] = chartEntry("New markets", "");
    state.chartBenefits[4] = chartEntry("Export aid", "");
    state.chartFeatures[5] = chartEntry("Manuals in", "six languages");
    // Objective 3 given too: pairs 13..16 (objective 4) stay blank.
    state.chartObjectives[3] = chartEntry("Third", "");

    const ChartLineTable t = buildChartLineTable(state);
    EXPECT_EQ(t[1].upper, tableLine("Save twenty minutes!", "Lower cost", "Fast motor"));
    EXPECT_EQ(t[1].lower, tableLine("", "per unit", ""));  // the objective's blank line 2
    EXPECT_EQ(t[2].upper, tableLine("", "", "Steel case"));
    EXPECT_EQ(t[2].lower, tableLine("", "", "welded"));
    EXPECT_EQ(t[3].upper, tableLine("", "", "Timer"));     // benefit 2 empty: blank in pairs 3 and 4
    EXPECT_EQ(t[4].upper, tableLine("", "", ""));
    EXPECT_EQ(t[5].upper, tableLine("Grow sales", "New markets", "Manuals in"));
    EXPECT_EQ(t[5].lower, tableLine("abroad", "", "six languages"));
    EXPECT_EQ(t[7].upper, tableLine("", "Export aid", ""));
    EXPECT_EQ(t[9].upper, tableLine("Third", "", ""));
    for (int n = 13; n <= 16; ++n) {
        EXPECT_EQ(t[static_cast<std::size_t>(n)].upper, tableLine("", "", "")) << "pair " << n;
        EXPECT_EQ(t[static_cast<std::size_t>(n)].lower, tableLine("", "", "")) << "pair " << n;
    }
    for (int n = 1; n <= 16; ++n) EXPECT_EQ(t[static_cast<std::size_t>(n)].upper.size(), 77u);
}

TEST(ChartModelTest, OfferingWordForms) {
    EXPECT_EQ(capitalisedWord("service"), "Service");
    EXPECT_EQ(upperCaseWord("service"), "SERVICE");
    EXPECT_EQ(capitalisedWord("product"), "Product");
    EXPECT_EQ(upperCaseWord("product"), "PRODUCT");
    EXPECT_EQ(capitalisedWord(""), "");
    // Only lower-case letters change: a digit never turns into a control character.
    EXPECT_EQ(upperCaseWord("4wd"), "4WD");
    EXPECT_EQ(capitalisedWord("Plan"), "Plan");
}

TEST(ChartModelTest, TitlesAreCentredHalvesRoundedUp) {
    EXPECT_EQ(centredColumn(17), 32);  // "PRODUCT OBF CHART": 40 - 8.5
    EXPECT_EQ(centredColumn(18), 31);  // "CUSTOMER OBF CHART"
    EXPECT_EQ(centredColumn(40), 20);
    EXPECT_EQ(centredColumn(0), 40);
    EXPECT_EQ(centredColumn(200), 1);  // a title wider than the row starts at its beginning
}

}  // namespace
}  // namespace sc
