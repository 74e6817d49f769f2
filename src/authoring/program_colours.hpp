#pragma once
// The colours each course program paints its texts in: a palette slot of
// course.toml or a colour fixed by the program, on a ground of either. `check`
// measures every pair of the programs a course launches under its palette, and
// docs/authoring.md's table of the palette slots says the same.

#include <array>
#include <set>
#include <string>
#include <vector>

namespace sc {

// A colour as a program names it: a palette slot (0-14) or a fixed colour number.
struct ProgramColour {
    int slot = -1;   // -1: fixed
    int fixed = 0;   // the colour number when fixed
    static ProgramColour ofSlot(int s) { return {s, 0}; }
    static ProgramColour black() { return {-1, 0}; }
    static ProgramColour fixedColour(int c) { return {-1, c}; }
    int resolve(const std::array<long, 15>& palette) const {
        return slot >= 0 ? static_cast<int>(palette[static_cast<std::size_t>(slot)]) & 15 : fixed;
    }
};

// One text of a program and its colours. Marks (the chart's entry marker) are
// shapes, held to the lesser ratio of graphics.
struct ProgramText {
    std::vector<std::string> programs;  // the program names that paint it
    const char* what;
    ProgramColour foreground, background;
    bool mark = false;
    // On a chart block colour that the chart programs fix when one of them runs
    // (slot 2 is then their cyan block), where no colour of the slot is readable
    // both there and on the other grounds it has: left out then, as no palette mends it.
    bool onChartBlock = false;
};

const std::vector<ProgramText>& programTexts();

// The texts of `launched` programs that the palette makes too faint: one line
// each, naming the program, the text, the slots, the colours and the ratio.
std::vector<std::string> programContrastProblems(const std::array<long, 15>& palette,
                                                 const std::set<std::string>& launched);

// "yellow (14)", or with a role "yellow (14, slot 11)": a colour number for people.
std::string colourName(int colour, const std::string& role = "");

}  // namespace sc
