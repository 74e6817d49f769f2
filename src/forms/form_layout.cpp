/*
 * Turns the layout tables into the field lists the form engine works on, while compile-time checks
 * keep the tables in step with each other. Profile positions are copied from their table, whereas
 * situation rows are computed from item counts and gaps.
 */
#include "forms/form_layout.hpp"

#include <algorithm>

namespace sc {
namespace {

// The counts "52423" add up to 16. One digit a section limits a section to nine items.
constexpr std::size_t itemTotal() {
    std::size_t n = 0;
    for (char digit : kSituationItemCounts) n += static_cast<std::size_t>(digit - '0');
    return n;
}
// situationSections takes labels by a running index with no bounds check, so a count raised
// without a new label must stop the build here.
static_assert(itemTotal() == kSituationItemLabels.size(), "one label for every item of the sections");
static_assert(kSituationItemCounts.size() == kSituationSectionHeadings.size() &&
              kSituationRowGaps.size() == kSituationSectionHeadings.size());
// The tables have as many rows as the forms declare fields, sections and items: none left empty.
static_assert(std::none_of(kProfileFieldTable.begin(), kProfileFieldTable.end(),
                           [](const ProfileFieldRow& f) { return f.label.empty(); }));
static_assert(std::none_of(kSituationSectionHeadings.begin(), kSituationSectionHeadings.end(),
                           [](std::string_view h) { return h.empty(); }));
static_assert(std::none_of(kSituationItemLabels.begin(), kSituationItemLabels.end(),
                           [](std::string_view l) { return l.empty(); }));

}  // namespace

std::vector<FormField> profileFields() {
    std::vector<FormField> fields;
    for (const ProfileFieldRow& f : kProfileFieldTable) {
        // The kind doubles as the number of lines. An address of 60 characters becomes two lines
        // of 30, so two-line lengths should be even.
        fields.push_back({.label = {f.labelRow, kProfileLabelColumn},
                          .text = f.label,
                          .entry = {f.row, f.column},
                          .width = f.kind == 2 ? f.length / 2 : f.length,
                          .lines = f.kind});
    }
    return fields;
}

std::vector<SituationSection> situationSections() {
    std::vector<SituationSection> sections;
    // Runs on across the sections, because the labels stand in one flat list.
    std::size_t label = 0;
    for (std::size_t s = 0; s < kSituationSectionHeadings.size(); ++s) {
        SituationSection section{kSituationSectionHeadings[s], {}};
        const int count = kSituationItemCounts[s] - '0';
        const int gap = kSituationRowGaps[s] - '0';
        int row = kSituationFirstItemRow;
        for (int item = 0; item < count; ++item) {
            section.items.push_back({.label = {row, kSituationLabelColumn},
                                     .text = kSituationItemLabels[label++],
                                     .entry = {row, kSituationEntryColumn},
                                     .width = kSituationEntryWidth,
                                     .lines = 2});
            // A gap of 1 puts five items on rows 10, 12, 14, 16 and 18 with no empty row between
            // them. Four items with a gap of 2 end on row 20, the last of the work area.
            row += 1 + gap;  // the item's second line, then the gap
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

}  // namespace sc
