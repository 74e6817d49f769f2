#pragma once
// Operations of the chart programs that work on the cells of the 80-column text
// screen directly and leave the cursor alone: moving a rectangle of rows by one
// row, writing text in place, keeping and restoring the whole screen, and sliding
// a box up from the bottom edge. Rows and columns count from 1.
//
// Where the course waited for the display's retrace before each copied row, these
// present one animation frame, so a learner sees the chart scroll and the help
// box rise smoothly; headless runs keep a virtual clock and never sleep.

#include <array>
#include <vector>

#include "platform/display.hpp"
#include "platform/machine.hpp"
#include "state/course_state.hpp"

namespace sc {

// The whole screen, kept by a program while a box covers it.
using ScreenSave = std::array<Cell, Display::kRows * Display::kMaxColumns>;

// A prepared box: its rows of cells in row order.
struct BoxImage {
    int rows = 0;
    int columns = 0;
    std::vector<Cell> cells;  // rows * columns
};

// Copies columns left..right of each row top+1..bottom into the row above; row
// bottom keeps its old content for the caller to redraw.
void scrollRegionUp(Machine& machine, int top, int left, int bottom, int right);
// Copies each row bottom-1..top into the row below; row top keeps its old content.
void scrollRegionDown(Machine& machine, int top, int left, int bottom, int right);

// Writes the characters into consecutive cells from (row, column) in the current
// colour, running on into the next row as screen memory does; the cursor stays.
// Nothing is written past the last cell of the screen.
void putTextAt(Display& display, std::string_view text, int row, int column);

// Page flag true: display page 0 is kept on page 1; false: the screen is kept in
// the buffer. restoreScreen with the same flag puts it back.
void saveScreen(Display& display, ScreenSave& buffer, Number pageFlag);
void restoreScreen(Display& display, const ScreenSave& buffer, Number pageFlag);

// Keeps the screen in the buffer, then lets the box rise from the bottom edge one
// row a frame, centred (an odd spare column goes to the right), until its last row
// stands at row 25.
void slideInBox(Machine& machine, const BoxImage& image, ScreenSave& buffer);
// Puts the screen that slideInBox kept back.
void restoreSavedScreen(Display& display, const ScreenSave& buffer);

}  // namespace sc
