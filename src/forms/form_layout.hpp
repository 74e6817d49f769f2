#pragma once
// The two forms as data: their styles for the form engine, the profile's field
// and page tables, and the situation factors' section table.

#include <array>
#include <string_view>
#include <vector>

#include "forms/form_engine.hpp"
#include "forms/form_programs.hpp"

namespace sc {

// ---- The customer and key personnel profile ----

inline constexpr FormStyle kProfileStyle = {
    .headingMark = "\x11\x10 ",
    .pointerMark = "\x10 ",
    .headingBlankPlace = {5, 3},
    .headingBlankWidth = 40,
    .workTop = 6,
    .workBottom = 20,
    .workWidth = 80,
    .workClearSetsNormal = true,
    .explanationClearColumn = 1,
    .explanationClearWidth = 79,
    .reminderBlank = 159,
    .fallbackPromptColumn = 48,
    .fallbackValuesInEntryColour = false,
    .explanationOffset = profile::kExplanationOffset,
    .faultTextOffset = profile::kFaultTextOffset,
    .padFirstLine = true,
    .padLastLine = false,
    .entryByFirstLine = true,
    .entryByEveryLastLine = false,
};

// A profile field: its label and where the label stands, where its lines begin,
// how many characters it holds and its kind (1 one line of that width, 2 two
// lines of half of it).
struct ProfileFieldRow {
    std::string_view label;
    int labelRow, row, column, length, kind;
};

inline constexpr int kProfileLabelColumn = 6;

inline constexpr std::array<ProfileFieldRow, profile::kFields> kProfileFieldTable = {{
    {"Name:", 8, 8, 35, 24, 1},
    {"Market Segment:", 10, 10, 35, 40, 1},
    {"Address:", 12, 12, 35, 60, 2},
    {"Characteristics:", 17, 19, 9, 120, 2},  // its label stands above its two long lines
    {"Name:", 8, 8, 35, 25, 1},
    {"Greet as:", 10, 10, 35, 20, 1},
    {"Telephone:", 12, 12, 35, 14, 1},
    {"Position:", 14, 14, 35, 10, 1},
    {"Time with company:", 16, 16, 35, 40, 1},
    {"Experience:", 18, 18, 35, 40, 1},
    {"Family status:", 8, 8, 35, 60, 2},
    {"Affiliations:", 11, 11, 35, 40, 2},
    {"Other interests:", 14, 14, 35, 60, 2},
    {"Communication style:", 8, 8, 35, 40, 2},
    {"Best approach:", 11, 11, 35, 60, 2},
    {"Notes:", 14, 14, 35, 80, 2},
}};

// The four screens of the profile: first and last field (from 1) and the heading at row 5, column 3.
struct ProfilePageRow {
    int firstField, lastField;
    std::string_view heading;
};

inline constexpr std::string_view kCustomerHeading = "CUSTOMER CHARACTERISTICS";
inline constexpr std::string_view kKeyPersonnelHeading = "KEY PERSONNEL PROFILE";
inline constexpr Place kProfileHeadingPlace{5, 3};

inline constexpr std::array<ProfilePageRow, 4> kProfilePageTable = {{
    {1, 4, kCustomerHeading},
    {5, 10, kKeyPersonnelHeading},
    {11, 13, kKeyPersonnelHeading},
    {14, 16, kKeyPersonnelHeading},
}};

// The sixteen fields for the engine, in field order.
std::vector<FormField> profileFields();

// ---- The situation factors ----

inline constexpr FormStyle kSituationStyle = {
    .headingMark = "\x11\x10  ",
    .pointerMark = "\x10  ",
    .headingBlankPlace = {6, 1},
    .headingBlankWidth = 30,
    .workTop = 7,
    .workBottom = 20,
    .workWidth = 79,
    .workClearSetsNormal = false,
    .explanationClearColumn = 2,
    .explanationClearWidth = 78,
    .reminderBlank = 79,
    .fallbackPromptColumn = 39,
    .fallbackValuesInEntryColour = true,
    .explanationOffset = situation::kExplanationOffset,
    .faultTextOffset = situation::kFaultTextOffset,
    .padFirstLine = false,
    .padLastLine = true,
    .entryByFirstLine = false,
    .entryByEveryLastLine = true,
};

inline constexpr std::string_view kSituationHeading = "SITUATION FACTORS";
inline constexpr Place kSituationHeadingPlace{6, 5};
inline constexpr Place kSectionHeadingPlace{8, 8};

// One digit a section: how many items it has, and the rows between the second
// line of an item and the first line of the next.
inline constexpr std::string_view kSituationItemCounts = "52423";
inline constexpr std::string_view kSituationRowGaps = "13233";
inline constexpr int kSituationFirstItemRow = 10;
inline constexpr int kSituationLabelColumn = 10;
inline constexpr int kSituationEntryColumn = 45;
inline constexpr int kSituationEntryWidth = 32;

inline constexpr std::array<std::string_view, situation::kSections> kSituationSectionHeadings = {
    "CURRENT PRACTICES:", "PLANS:", "RESOURCES:", "DECISION MAKING PROCESS:", "COMPETITION:",
};

inline constexpr std::array<std::string_view, situation::kItems> kSituationItemLabels = {
    "User status:", "Usage or volume:", "Satisfaction status:", "Buying\\selling pattern:", "Resources in use:",
    "Long-term plans:", "Short-term plans:",
    "Money:", "Time:", "Facilities:", "Personnel:",
    "Who decides:", "Who influences decision:",
    "Who:", "Why:", "Strategy:",
};

struct SituationSection {
    std::string_view heading;
    std::vector<FormField> items;
};

// The five sections, laid out from the item counts and row gaps.
std::vector<SituationSection> situationSections();

}  // namespace sc
