#include "obf/chart_context.hpp"

#include <algorithm>

namespace sc {

void ChartContext::printAt(int row, int column, std::string_view text) {
    Display& d = machine.display;
    d.locate(row, column);
    const int last = row == Display::kRows ? d.columns() - 1 : d.columns();
    const auto room = static_cast<std::size_t>(std::max(0, last - column + 1));
    d.print(text.substr(0, std::min(text.size(), room)));
}

// 80 + 79 blanks: the cursor ends in column 80 of row 24, so row 25 never scrolls.
void ChartContext::blankPromptRows() {
    machine.display.locate(23, 1);
    machine.display.print(std::string(159, ' '));
}

}  // namespace sc
