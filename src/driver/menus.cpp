// Menus and questionnaires: the menu-load command reads the choices, the menu
// command asks its questions over them and appends each answer's digit to an
// element of `answerInputs`.
#include <algorithm>

#include "driver/driver.hpp"
#include "platform/graphics_screen.hpp"
#include "state/course_startup.hpp"
#include "state/record_text.hpp"

namespace sc {

// Prepares what a later menu command works with: the choices stay in menuItems, the answer slot
// and the range of allowed digits in menu_. The slot is emptied here and not by the menu command,
// so successive menu commands add to the same answers until the next load.
void Driver::menuLoadCommand() {
    splitOperands(state_, command_.code, command_.text);
    menu_.answerSlot = numberAt(command_.text, 11, 2);
    menu_.firstChoice = numberAt(command_.text, 13, 1);
    menu_.lastChoice = numberAt(command_.text, 15, 1);
    state_.answerInputs[menu_.answerSlot].clear();
    for (long i = 1; i <= 10; ++i) state_.menuItems[i].clear();
    const long header = state_.params[1] == "C" ? 6 : 3;
    state_.menuItemCount = 0;
    // Header records are skipped: with a first record of 100, the choices start at 106 for "C" and
    // at 103 otherwise. The first record without a bar ends the list, even before textLastRecord.
    for (long r = whole(state_.textFirstRecord) + header; r <= whole(state_.textLastRecord); ++r) {
        const std::string record = readText(r);
        if (record.find('|') == std::string::npos) break;
        const long count = whole(state_.menuItemCount) + 1;
        state_.menuItems[count] = record;
        state_.menuItemCount = static_cast<Number>(count);
    }
}

// The choice's text is what stands before the bar. An item number outside the list gives an empty
// text, so callers can print it without a check.
std::string Driver::menuItemText(long item) const {
    if (item < 1 || item > whole(state_.menuItemCount)) return {};
    std::string text = state_.menuItems[item];
    text = text.substr(0, text.find('|'));
    for (char& c : text) {
        // The cast in the test matters: where char is signed, codes above 127 would be negative
        // and pass unnoticed.
        if (static_cast<unsigned char>(c) > 228) c = ' ';
    }
    return text;
}

// baseRow lies one spacing above the item area, so with top 10 and spacing 2 it is 8, item 1 is on
// row 10 and item 3 on row 14.
int Driver::menuItemRow(long item) const { return static_cast<int>(item * menu_.spacing + menu_.baseRow); }

void Driver::showMenuItems() {
    Display& d = machine_.display;
    normalColour();
    d.setCursorVisible(false);
    for (long i = 1; i <= whole(state_.menuItemCount); ++i) {
        // The row is worked out from the area's top and not by menuItemRow, because the first call
        // comes before baseRow is set for this menu.
        d.locate(static_cast<int>(menu_.itemArea.top + (i - 1) * menu_.spacing), menu_.itemArea.left);
        d.print(menuItemText(i));
    }
}

// After a quit the drawing and questions are skipped, but the closing steps still run.
void Driver::menuCommand() {
    if (waitBeforeDrawing()) {
        splitOperands(state_, command_.code, command_.text);
        drawLayout();
        const auto& p = state_.params;
        // The operands give the edges of a box and the area lies one cell inside them: edges 10
        // and 20 leave 11 to 19.
        auto inside = [&](int first) {
            return Area{static_cast<int>(readNumber(p[first])) + 1, static_cast<int>(readNumber(p[first + 1])) + 1,
                        static_cast<int>(readNumber(p[first + 2])) - 1, static_cast<int>(readNumber(p[first + 3])) - 1};
        };
        textArea_ = inside(9);
        menu_.itemArea = inside(13);
        plain_ = p[25] == "X";
        wrapIndent_ = 1;
        wrapWidth_ = state_.displayKind == "C" ? 80 : 40;
        const long count = whole(state_.menuItemCount);
        // The items share the height between them: 4 items over a difference of 10 rows get
        // spacing 3, and the remainder stays free below. A single item has no gaps, and the test
        // keeps the division from a zero divisor.
        menu_.spacing = count > 1 ? (menu_.itemArea.bottom - menu_.itemArea.top) / static_cast<int>(count - 1) : 0;
        showMenuItems();
        askMenuQuestions();
    }
    state_.promptCode = 0;
    pauseCount_ = 0;
    promptPending_ = true;
}

// Records gather in lines_ until one that begins with ">" closes the question; it is then laid
// out, asked and noted before reading goes on. Entry 0 of lines_ is a filler, so the text starts
// at 1.
void Driver::askMenuQuestions() {
    Display& d = machine_.display;
    lines_.assign(1, std::string());
    int item = 0;
    for (long r = whole(state_.textFirstRecord); r <= whole(state_.textLastRecord); ++r) {
        const std::string record = readText(r);
        if (record.empty() || record[0] != '>') {
            lines_.push_back(record);
            continue;
        }
        lines_.push_back(record.substr(1));
        std::string question;  // the question's lines, for the learner's record
        for (std::size_t i = 1; i < lines_.size(); ++i) question += (i > 1 ? "\n" : "") + lines_[i];
        // Counted before the empty end line is added: a question of two lines has lineCount_ 2 and
        // four entries in lines_.
        lineCount_ = static_cast<long>(lines_.size()) - 1;
        lines_.emplace_back();
        wrappedLayout();
        d.locate(25, state_.displayKind == "C" ? 48 : 8);
        d.print("Type a number, then press ENTER.");
        d.setCursorVisible(false);
        lines_.assign(1, std::string());
        // Selection 0 means nothing is chosen yet, and ENTER is ignored until that changes.
        menu_.selection = 0;
        menu_.baseRow = menu_.itemArea.top - menu_.spacing;
        menuChoiceLoop();
        // The slot holds the answers of all questions so far, so this one's is its last character:
        // after 3 and then 1 it holds "31", and "1" is reported.
        const std::string& given = state_.answerInputs[menu_.answerSlot];
        machine_.reportAnswer({command_.record, ++item, given.empty() ? std::string() : given.substr(given.size() - 1)});
        state_.learnerRecord.noteRating({command_.record, item, question, static_cast<int>(menu_.selection),
                                         static_cast<int>(menu_.firstChoice), static_cast<int>(menu_.lastChoice)});
        showMenuItems();
    }
}

void Driver::menuChoiceLoop() {
    auto allowed = [&](char c) {
        for (long n = menu_.firstChoice; n <= menu_.lastChoice; ++n) {
            if (c == static_cast<char>('0' + n % 10)) return true;
        }
        return false;
    };
    for (;;) {
        // Keys typed ahead are dropped before each wait, so a choice answers the menu as it now
        // stands.
        machine_.keyboard.discardTypeahead();
        const std::string key = waitForKey(machine_.keyboard);
        // Cursor keys arrive as two characters, a zero and a scan code: 72 is up, 80 is down.
        if (key.size() == 2 && key[0] == '\0' && (key[1] == 72 || key[1] == 80)) {
            menuArrowStep(key[1] == 72);
        } else if (key[0] == 13 && menu_.selection != 0) {
            state_.answerInputs[menu_.answerSlot] += static_cast<char>('0' + menu_.selection % 10);
            return;
        } else if (key.size() == 1 && allowed(key[0])) {
            // With no earlier selection, item 1 stands in as the one to reset. The step is 0
            // because the digit sets the selection directly.
            menu_.previous = menu_.selection != 0 ? menu_.selection : 1;
            menu_.step = 0;
            menu_.selection = key[0] - '0';
            menuHighlightStep();
        }
    }
}

// Leaves the move to menuHighlightStep, which adds step to selection after resetting the previous
// item. The first arrow key, up or down, selects item 1.
void Driver::menuArrowStep(bool up) {
    if (menu_.selection == 0) {
        menu_.previous = 1;
        menu_.step = 0;
        menu_.selection = 1;
    } else if (up) {
        menu_.previous = menu_.selection;
        if (menu_.selection == menu_.firstChoice) {
            // Going round works by the same addition: with choices 1 to 5, up from 1 sets
            // selection 0 and step 5, giving 5; down from 5 gives 0 + 1.
            menu_.step = menu_.lastChoice;
            menu_.selection = 0;
        } else {
            menu_.step = -1;
        }
    } else {
        menu_.previous = menu_.selection;
        if (menu_.selection == menu_.lastChoice) {
            menu_.step = menu_.firstChoice;
            menu_.selection = 0;
        } else {
            menu_.step = 1;
        }
    }
    menuHighlightStep();
}

// The previous item is reset before the new one is marked. On a first choice of item 1 both are
// the same, and the other order would wipe out the mark.
void Driver::menuHighlightStep() {
    Display& d = machine_.display;
    if (onGraphicsScreen()) {
        // The selection arrow in the cell left of the item texts.
        GraphicsScreen& g = d.graphics();
        // Cells are 8 pixels wide and columns count from 1: for items at column 5 the text starts
        // at x 32 and the arrow at 24.
        const int x = 8 * menu_.itemArea.left - 16;
        int y = 8 * menuItemRow(menu_.previous) - 8;
        g.fillBox(x, y, x + 4, y + 8, 0);
        menu_.selection += menu_.step;
        y = 8 * menuItemRow(menu_.selection) - 8;
        g.line(x, y, x + 4, y + 4, 2);
        g.line(x + 4, y + 4, x, y + 8, 2);
        g.line(x, y + 8, x, y, 2);
        // The fill starts inside the triangle, so the three lines must have closed it first.
        g.paint(x + 1, y + 3, 2, 2);
        return;
    }
    // Kept before the highlight changes the colours, so that both the previous item and the
    // colours left at the end use the screen's own background.
    const int background = d.background();
    d.setColours(colourTable_[3], background);
    d.locate(menuItemRow(menu_.previous), menu_.itemArea.left);
    d.print(menuItemText(menu_.previous));
    menu_.selection += menu_.step;
    d.setColours(colourTable_[1], colourTable_[2]);
    d.locate(menuItemRow(menu_.selection), menu_.itemArea.left);
    d.print(menuItemText(menu_.selection));
    d.setColours(colourTable_[3], background);
    d.setCursorVisible(false);
}

}  // namespace sc
