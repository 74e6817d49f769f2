/*
 * Gives lesson lines consecutive screen rows, testing for overflow line by line, so the lines that
 * fit are already drawn when a fault is thrown.
 */
#include "quiz/screen_lines.hpp"

#include <algorithm>

#include "platform/course_error.hpp"

namespace sc {

void showLines(Display& display, const std::vector<RecordLine>& lines, int firstRow, int lastRow, int column,
               const std::string& fileName, std::string_view place) {
    int row = firstRow;
    for (const RecordLine& line : lines) {
        // With rows 13 to 16, a fifth line finds row at 17, and row stays there, so later lines
        // are tested too.
        if (row > lastRow) {
            const bool blank = std::all_of(line.text.begin(), line.text.end(), [](char c) { return c == ' '; });
            if (!blank) {
                throw CourseError(std::string(place) + " has more lines than rows " + std::to_string(firstRow) +
                                      " to " + std::to_string(lastRow) + " hold",
                                  fileName, line.record);
            }
            continue;
        }
        display.locate(row++, column);
        display.print(line.text);
    }
}

}  // namespace sc
