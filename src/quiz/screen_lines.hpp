#pragma once
// Lines of the lesson text shown one per row in a fixed place of a screen, each
// with the record of the text file it begins at.

#include <string>
#include <string_view>
#include <vector>

#include "platform/display.hpp"

namespace sc {

struct RecordLine {
    long record = 0;   // the record of the text file the line begins at
    std::string text;  // the bytes shown
};

// Prints the lines one per row from `firstRow` at `column`, in the colours in
// force. The rows end at `lastRow`: a line that would come below it is passed
// over when it is blank, and is a course fault naming its record otherwise, since
// it would draw over the rest of the screen. `place` names the rows in that message.
void showLines(Display& display, const std::vector<RecordLine>& lines, int firstRow, int lastRow, int column,
               const std::string& fileName, std::string_view place);

}  // namespace sc
