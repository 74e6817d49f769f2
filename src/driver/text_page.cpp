// Text pages: lines of the text file on a prepared screen, with a heading,
// colour codes, fill-ins and word wrap with a hanging indent.
#include <algorithm>

#include "driver/driver.hpp"
#include "state/course_startup.hpp"
#include "state/page_wrap.hpp"
#include "state/record_text.hpp"

namespace sc {
namespace {

// A byte from here up selects colour byte minus 228, so 230 means colour 2.
constexpr unsigned char kFirstColourCode = 228;

}  // namespace

// Reads a record of the text file into the driver's record buffer.
std::string Driver::readText(long record) {
    state_.textRecord = machine_.files.read(kTextFile, record);
    return state_.textRecord;
}

std::string& Driver::line(long i) {
    if (i < 1) throw CourseError("line " + std::to_string(i) + " of a page does not exist");
    // Lines count from 1 and element 0 is unused. Asking for a line past the end creates it empty,
    // and that growth can move the strings, so a reference from an earlier call must not be kept
    // across such a call.
    if (static_cast<std::size_t>(i) >= lines_.size()) lines_.resize(static_cast<std::size_t>(i) + 1);
    return lines_[static_cast<std::size_t>(i)];
}

// Records textFirstRecord to textLastRecord become lines 1 to n; line n + 1 is empty.
void Driver::loadLines() {
    lines_.assign(1, std::string());
    // If the first record lies after the last, nothing is read and the page has 0 lines.
    const long first = whole(state_.textFirstRecord);
    const long last = whole(state_.textLastRecord);
    for (long r = first; r <= last; ++r) lines_.push_back(readText(r));
    lineCount_ = static_cast<long>(lines_.size()) - 1;
    lines_.emplace_back();
}

void Driver::textPageCommand() {
    splitOperands(state_, command_.code, command_.text);
    loadLines();
    if (!waitBeforeDrawing()) return;
    pageDisplay();
}

void Driver::pageDisplay() {
    // Needs the command's operands split and its lines loaded, which textPageCommand and
    // questionCommand both do first. The page's own operands are taken into members here, before a
    // recalled layout replaces them.
    auto& p = state_.params;
    auto area = [](std::string_view op) {
        return Area{static_cast<int>(numberAt(op, 1, 2)), static_cast<int>(numberAt(op, 3, 2)),
                    static_cast<int>(numberAt(op, 5, 2)), static_cast<int>(numberAt(op, 7, 2))};
    };
    clearWindow_ = area(p[6]);
    textArea_ = area(p[7]);
    wrapIndent_ = static_cast<int>(numberAt(p[8], 1, 2));
    wrapWidth_ = static_cast<int>(numberAt(p[8], 3, 2));
    state_.placeKind = p[9];
    state_.placeText = p[10];
    // With 128 added, promptStep reads the alignment and colour from the two fields below. Operand
    // 0 gives 128, which shows no prompt and leaves the pause count in keyMode.
    state_.promptCode = static_cast<Number>(readNumber(p[11]) + 128);
    state_.promptPos = p[12];
    state_.promptColour = static_cast<Number>(readNumber(p[13]));
    pauseCount_ = readNumber(p[14]);
    plain_ = p[16] == "X";

    Display& d = machine_.display;
    const bool drawOnCurrent = p[1] == "D";
    bool recall = false;
    if (drawOnCurrent) {
        if (onGraphicsScreen()) {
            d.setGraphicsTextColour(3);
        } else {
            const int background = backgroundOrBorder(p[4]);
            setColourTable(p[3]);
            d.setColours(colourTable_[3], background);
        }
    } else {
        // The page's screen is a stored layout, recalled with the page's own
        // screen kind, palette and colours in front of it.
        state_.displayKind = p[1];
        if (!onGraphicsScreen()) setColourTable(p[3]);
        // Built before the split further down, which overwrites the operands; the slot number in
        // operand 15 would be gone by then.
        command_.text = "14" + std::string(columns(command_.text, 18, 12)) + layoutSlots_[readNumber(p[15])];
        command_.code = 14;
        recall = true;
    }
    if (state_.displayKind == "C") {
        joinLinesInPairs();
        lineWidth_ = 80;
    } else {
        lineWidth_ = 40;
    }
    // A recalled layout redraws the whole screen, so the window needs clearing just when the page
    // goes on the current one.
    if (drawOnCurrent) clearRectangle(clearWindow_.top, clearWindow_.left, clearWindow_.bottom, clearWindow_.right);
    if (recall) {
        splitOperands(state_, 14, command_.text);
        drawLayout();
    }
    // The heading goes first because it may take the first two lines off the page, and the body
    // has to start with what is left.
    headingStep();
    if (wrapIndent_ != 0) {
        wrappedLayout();
    } else {
        layoutAsIs();
    }
}

// On 80-column pages each displayed line is two 40-character records.
void Driver::joinLinesInPairs() {
    const long pairs = lineCount_ / 2;
    for (long i = 1; i <= pairs; ++i) line(i) = line(2 * i - 1) + line(2 * i);
    if (!line(2 * pairs + 1).empty()) {
        line(pairs + 1) = line(2 * pairs + 1) + std::string(40, ' ');
        lineCount_ = pairs + 1;
    } else {
        lineCount_ = pairs;
    }
    // Drops the leftover single records and puts the empty line after the last one back.
    lines_.resize(static_cast<std::size_t>(lineCount_) + 1);
    lines_.emplace_back();
}

void Driver::normalColour() {
    if (onGraphicsScreen()) {
        machine_.display.setGraphicsTextColour(3);
    } else {
        machine_.display.setForeground(colourTable_[3]);
    }
}

void Driver::printHeadingLine(const std::string& text, int row, int column, bool plain) {
    // Room from the column to the end of the line: column 31 of 40 leaves 10 characters.
    const long room = std::max(0L, static_cast<long>(lineWidth_) - column + 1);
    const std::string_view shown = trimBlanksAndColourCodes(columns(text, 1, room));
    // printLine takes the plain setting from the member, so it is swapped for this one line and
    // then restored for the body.
    const bool pagePlain = plain_;
    plain_ = plain;
    machine_.display.locate(row, column);
    printLine(shown);
    plain_ = pagePlain;
}

void Driver::headingStep() {
    normalColour();
    if (state_.placeKind == "H") return;
    const int row = static_cast<int>(numberAt(state_.placeText, 1, 2));
    const int column = static_cast<int>(numberAt(state_.placeText, 3, 2));
    machine_.display.setCursorVisible(false);
    machine_.display.locate(row, column);
    if (state_.placeKind == "I") {
        printHeadingLine(state_.fileHeader1, row, column, true);
        printHeadingLine(state_.fileHeader2, row + 1, column, true);
        return;
    }
    const std::string first = line(1), second = line(2);
    printHeadingLine(first, row, column, plain_);
    printHeadingLine(second, row + 1, column, plain_);
    // Element 0 stays in place, and the upper bound copes with a page shorter than two lines.
    lines_.erase(lines_.begin() + 1, lines_.begin() + std::min<std::size_t>(3, lines_.size()));
    lineCount_ = std::max(0L, lineCount_ - 2);
    // Called for its side effect: it creates the empty line after the last if the erase took it
    // away.
    line(lineCount_ + 1);
}

void Driver::printLine(std::string_view text) {
    const long width = textArea_.right - textArea_.left + 1;
    if (static_cast<long>(text.size()) > width) text = text.substr(0, static_cast<std::size_t>(std::max(0L, width)));
    Display& d = machine_.display;
    if (plain_) {
        d.print(text);
        return;
    }
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= kFirstColourCode) {
            const int colour = code - kFirstColourCode;
            if (onGraphicsScreen()) {
                d.setGraphicsTextColour(colour);
            } else {
                d.setForeground(colourTable_[colour]);
            }
            // A colour code takes up one cell as a blank, so the columns match the record. The
            // colour lasts until the next blank or quotation mark, which means one word per code.
            d.print(" ");
        } else if (c == '"' || c == ' ') {
            normalColour();
            d.print(std::string_view(&c, 1));
        } else if (c == '~') {
            // The tilde stands for a quotation mark that does not end the colour.
            d.print("\"");
        } else {
            d.print(std::string_view(&c, 1));
        }
    }
}

void Driver::layoutAsIs() {
    clearRectangle(textArea_.top, textArea_.left, textArea_.bottom, textArea_.right);
    const long rows = textArea_.bottom - textArea_.top + 1;
    // Lines below the area are dropped: rows 5 to 20 hold 16. An area with its bottom above its
    // top shows none.
    if (lineCount_ > rows) lineCount_ = std::max(0L, rows);
    Display& d = machine_.display;
    for (long i = 1; i <= lineCount_; ++i) {
        d.setCursorVisible(false);
        d.locate(static_cast<int>(textArea_.top + i - 1), textArea_.left);
        printLine(line(i));
    }
}

// "&" and a digit d become fillIns(d); the search goes on after the "&", so a
// fill-in's own markers are replaced too.
void Driver::replaceFillIns(std::string& text) const {
    // A fill-in that brings in its own marker would grow the line without end; this length turns
    // that into an error.
    static constexpr std::size_t kLongestLine = 4096;
    std::size_t at = text.find('&');
    while (at != std::string::npos) {
        if (at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9') {
            text.replace(at, 2, state_.fillIns[text[at + 1] - '0']);
            if (text.size() > kLongestLine) {
                throw CourseError("the fill-ins of a page line keep bringing in more fill-in markers");
            }
        }
        at = text.find('&', at + 1);
    }
}

void Driver::wrappedLayout() {
    // Fill-ins go in before wrapping, since they change the lengths that the wrap has to work
    // with.
    for (long i = 1; i <= lineCount_; ++i) replaceFillIns(line(i));
    clearRectangle(textArea_.top, textArea_.left, textArea_.bottom, textArea_.right);
    Display& d = machine_.display;
    for (long i = 1; i <= lineCount_; ++i) {
        // Line i is wrapped just before it is printed, and the loop reads lineCount_ afresh on
        // each round.
        wrapPageLine(lines_, lineCount_, i, wrapIndent_, wrapWidth_);
        d.setCursorVisible(false);
        d.locate(static_cast<int>(textArea_.top + i - 1), textArea_.left);
        printLine(line(i));
    }
}

}  // namespace sc
