#pragma once
// What the chart exercises share while they run: the machine, the course state
// block, the table of what the product chart and the customer chart do
// differently, and the program's own state of the entry (block colour and top,
// the kind of entry being typed, the choice key's echo flag, the screen save
// buffer). One value lives in the run of a program, so it is empty at every start.

#include <array>
#include <string>
#include <string_view>

#include "obf/screen_blocks.hpp"
#include "platform/machine.hpp"
#include "state/course_state.hpp"

namespace sc {

// Entry kinds: what the editor is reading, and which help box F1 shows.
inline constexpr int kObjectiveKind = 1;
inline constexpr int kBenefitKind = 2;
inline constexpr int kFeatureKind = 3;

inline constexpr std::string_view kKeyLine = "Press F1 for Help, F2 for Typical Objective List.";

// The differences between the product chart (obfprod) and the customer chart
// (obfcust); every piece of shared chart code takes its wording and behaviour
// from here instead of being copied.
struct ChartDifferences {
    // The chart's title: row 1 of the screen and line 1 of the sheet.
    std::string (*title)(const CourseState& state);
    // The text on row 2 of the chart screen above the offering line; nullptr for none.
    std::string (*secondHeader)(const CourseState& state);
    // Backspace at a line's first position beeps (true) or is ignored.
    bool backspaceBeepsAtLineStart;
    // Help image files of the objective, benefit and feature entries, after `courseDir`.
    std::array<std::string_view, 3> helpFiles;
    // The help line under the typical objective list (79 characters).
    std::string_view listHelpLine;
    // The first status line of the chart display.
    std::string_view displayReference;
    // Sheet lines 3 to 5: the name line, and the labels before `companyName` and `offeringName`.
    std::string (*nameLine)(const CourseState& state);
    std::string_view companyLabel;
    std::string_view productLabel;  // when the offering word is "product"
    std::string_view serviceLabel;  // any other offering word
    // The two lines shown while the chart prints.
    std::string_view printNotice1;
    std::string_view printNotice2;
};

struct ChartContext {
    ChartContext(Machine& m, CourseState& s, const ChartDifferences& d) : machine(m), state(s), differences(d) {}

    Machine& machine;
    CourseState& state;
    const ChartDifferences& differences;

    int blockColour = 0;        // background of the objective block being entered
    int blockTop = 6;           // its top row: 6 or 14
    int kind = kObjectiveKind;  // the kind of entry being typed
    bool echo = false;          // the choice key prints the key it accepts
    ScreenSave saveBuffer{};    // the screen under the help box

    Display& display() { return machine.display; }
    Keyboard& keyboard() { return machine.keyboard; }

    // A palette slot's colour number.
    static int colour(Number slot) { return static_cast<int>(whole(slot)); }
    void setColours(int foreground, int background) { machine.display.setColours(foreground, background); }

    // Prints at (row, column) in the current colours, cut at the row's end (on row
    // 25 one column before it, so a long course text never scrolls the screen).
    void printAt(int row, int column, std::string_view text);
    // Blanks rows 23 and 24 (159 blanks from row 23, column 1) in the current colours.
    void blankPromptRows();
};

}  // namespace sc
