/*
 * Holds a table of the texts the course programs paint, each with its foreground and background,
 * and measures it against a course's palette. programContrastProblems keeps the entries of
 * launched programs, resolves their slots to colour numbers, and compares the contrast ratio with
 * the least allowed. What falls short becomes a message in which colourName words both colours.
 * The table itself does not depend on the palette, so it is built once.
 */
#include "authoring/program_colours.hpp"

#include <cstdio>

#include "platform/cga_colours.hpp"
#include "platform/colour_contrast.hpp"

namespace sc {
namespace {

using C = ProgramColour;
const std::vector<std::string> kCharts = {"obfprod", "obfcust"};
const std::vector<std::string> kAllCharts = {"obfprod", "obfcust", "obfview"};
const std::vector<std::string> kForms = {"profile", "situation"};

// The chart blocks of slots 2 and 5 stand on the fixed 6 and 3 the chart programs paint
// first (slot 5 is 9 - slot 2, a finding of its own when it is not). The chart's
// markers are left out: they stand on both block colours, brown and cyan, and no
// one colour is readable on both, whatever the palette.
std::vector<ProgramText> makeTexts() {
    // The order is programs, wording, foreground, background, then the mark and onChartBlock
    // flags, both false when left out. The wording is set between "shows" and "in" in the message,
    // so it must read as a noun phrase.
    return {
        {kAllCharts, "the chart's plain text and its questions", C::ofSlot(6), C::black()},
        {kCharts, "the prompt lines at rows 23-25", C::ofSlot(10), C::black()},
        {{"obfcust"}, "the question whether to use an objective", C::ofSlot(2), C::black()},
        {kAllCharts, "the entries typed and the chart's cells, on the block of slot 2", C::black(), C::ofSlot(2)},
        {kAllCharts, "the entries typed and the chart's cells, on the block of slot 5", C::black(), C::ofSlot(5)},
        {kCharts, "the column headings", C::fixedColour(7), C::fixedColour(1)},
        {kCharts, "the help line under the typical objective list", C::ofSlot(14), C::black()},
        {{"obfview"}, "the example chart's column headings", C::ofSlot(6), C::ofSlot(0)},
        {kForms, "the form's labels, headings and questions", C::ofSlot(10), C::ofSlot(0)},
        {kForms, "the form's entries typed and its explanations", C::ofSlot(14), C::ofSlot(0)},
        {{"profile"}, "the form's title on its title bar", C::ofSlot(14), C::ofSlot(2), false, true},
        {{"quiz"}, "the quiz's text", C::ofSlot(6), C::ofSlot(3)},
        {{"quiz"}, "the quiz's frame, block letters and answer box", C::black(), C::ofSlot(3), true},
        {{"callsheet"}, "the call sheet shown on the screen", C::ofSlot(6), C::ofSlot(0)},
        {{"checklist"}, "the check list's heading", C::ofSlot(2), C::black()},
        {{"checklist"}, "the check list's lines", C::ofSlot(4), C::black()},
        {{"checklist"}, "the check list's item texts and marks", C::ofSlot(6), C::black()},
    };
}

constexpr int kChartPaint = 6;  // the upper block's colour, painted before any entry

// Looking at the first name is enough as long as no entry mixes chart programs with others.
bool isChart(const ProgramText& t) { return t.programs.front().rfind("obf", 0) == 0; }

std::string named(const ProgramColour& c, int colour) {
    return colourName(colour, c.slot >= 0 ? "slot " + std::to_string(c.slot) : "fixed");
}

}  // namespace

const std::vector<ProgramText>& programTexts() {
    static const std::vector<ProgramText> texts = makeTexts();
    return texts;
}

std::string colourName(int colour, const std::string& role) {
    static const char* const names[16] = {"black",      "blue",        "green",      "cyan",
                                          "red",        "magenta",     "brown",      "light grey",
                                          "dark grey",  "light blue",  "light green", "light cyan",
                                          "light red",  "light magenta", "yellow",   "white"};
    // The mask keeps the index within the 16 names, so 17 gives "blue (1)".
    return std::string(names[colour & 15]) + " (" + std::to_string(colour & 15) + (role.empty() ? "" : ", " + role) +
           ")";
}

std::vector<std::string> programContrastProblems(const std::array<long, 15>& palette,
                                                 const std::set<std::string>& launched) {
    std::vector<std::string> out;
    for (const ProgramText& t : programTexts()) {
        std::string programs;
        for (const std::string& p : t.programs) {
            // Only the launched programs are named; an entry left with none is skipped below.
            if (!launched.count(p)) continue;
            programs += (programs.empty() ? "" : ", ") + p;
        }
        if (programs.empty()) continue;
        // One launched chart program is enough to drop the entry, even though the text belongs to
        // another program.
        if (t.onChartBlock && (launched.count("obfprod") || launched.count("obfcust") || launched.count("obfview")))
            continue;
        // A ground has only the eight dark colours: palette value 14 is yellow as a foreground but
        // 14 & 7 = 6, brown, as a background. The message names the colour after this step, so it
        // can differ from the number in the palette.
        const int fg = t.foreground.resolve(palette), bg = t.background.resolve(palette) & 7;
        // Black on the brown the chart programs paint in every course (4.0:1) is theirs, not the palette's.
        if (t.foreground.slot < 0 && bg == kChartPaint && t.background.slot >= 0 && isChart(t)) continue;
        const double ratio = contrastRatio(cgaColour(fg), cgaColour(bg));
        const double least = t.mark ? kLeastGraphicsContrast : kLeastTextContrast;
        // The unrounded ratio decides; the two decimals are for the message only.
        if (ratio >= least) continue;
        char figures[64];
        std::snprintf(figures, sizeof figures, "%.2f:1, under %.1f:1", ratio, least);
        // The names are joined by commas, so a comma means more than one program and the plural
        // verb.
        const bool several = programs.find(',') != std::string::npos;
        out.push_back("palette: " + programs + (several ? " show " : " shows ") + t.what + " in " +
                      named(t.foreground, fg) + " on " + named(t.background, bg) + ": " + figures);
    }
    return out;
}

}  // namespace sc
