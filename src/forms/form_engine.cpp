/*
 * Runs a page of a text-mode form. enterPage draws the fields, sends each through editField, then
 * hands the entries to reviewAndChange and ends with guideReminder. The text pointer moves forward
 * through the text file as explanation blocks are shown or skipped, so fields must be first edited
 * in the order of their blocks. In change mode no block is read, which lets a field be edited
 * again without moving the pointer. When print reports a printer fault, the caller can put the
 * same entries on the screen with showFaultText and then showStoredPage.
 */
#include "forms/form_engine.hpp"

#include "forms/form_programs.hpp"
#include "frame/frame.hpp"
#include "platform/course_error.hpp"
#include "state/course_startup.hpp"
#include "state/record_text.hpp"

namespace sc {
namespace {

constexpr char kBlockMark = '>';
constexpr int kBackspace = 8, kEnter = 13, kSpace = 32;
constexpr int kLastTypable = 125;  // "~", Delete and the extended keys (code 0) are refused
constexpr std::string_view kMakeChanges = "Would you like to make any changes? (Y/N)";
constexpr std::string_view kChangeItem = "Would you like to change this item? (Y/N)";
constexpr std::string_view kGuideNotice = "Record this information in your Program Guide.";
// Both questions are 41 characters long and start at column 39, so they end at column 79. A longer
// wording needs a larger count here, or its tail stays on the screen.
constexpr int kQuestionBlank = 41;
constexpr int kRowBlank = 79;
constexpr int kFaultTextColumn = 20;
// The rows of the explanation blocks and of the printer-fault text, as the forms declare them.
using forms::kFaultTextRow;
using forms::kFirstExplanationRow;
using forms::kLastExplanationRow;
using forms::kLastFaultTextRow;

bool hasBlockMark(std::string_view record) { return record.find(kBlockMark) != std::string_view::npos; }

// The cast keeps codes above 127 positive, so they fail the upper limit instead of turning
// negative. An empty key gives 0.
int keyCode(const std::string& key) { return static_cast<unsigned char>(key[0]); }

}  // namespace

// With marks on records 10 and 13, the first line joins records 10 and 11, the second is record 12
// alone, and the pointer stops at 13, ready for the next block.
std::vector<std::string> readTextBlock(const RecordFiles& files, long& pointer) {
    std::vector<std::string> lines;
    for (bool first = true;; first = false) {
        const std::string record = files.read(kTextFile, pointer);
        // The first record is exempt because it may carry the mark that opens this very block.
        if (!first && hasBlockMark(record)) break;
        std::string line(columnsFrom(record, 2));
        ++pointer;
        const std::string second = files.read(kTextFile, pointer);
        // A block with an odd number of records ends in the middle of a pair. The marked record is
        // left unconsumed for the next read.
        const bool over = hasBlockMark(second);
        if (!over) {
            line += columnsFrom(second, 2);
            ++pointer;
        }
        lines.push_back(std::move(line));
        if (over) break;
    }
    return lines;
}

// Follows the same end rule as readTextBlock, so both leave the pointer on the same record. At
// least one record is passed.
void skipTextBlock(const RecordFiles& files, long& pointer) {
    for (bool first = true;; first = false) {
        if (!first && hasBlockMark(files.read(kTextFile, pointer))) break;
        ++pointer;
    }
}

// The style is kept by reference and must outlive the engine. The text pointer is worked out once,
// here, so the state must already hold its text range.
FormEngine::FormEngine(Machine& machine, CourseState& state, const FormStyle& style)
    : machine_(machine),
      state_(state),
      style_(style),
      textPointer_(whole(state.textFirstRecord) + style.explanationOffset) {}

int FormEngine::colour(Number slot) const { return static_cast<int>(whole(slot)); }

void FormEngine::normalColour() { machine_.display.setColours(colour(state_.palette10), colour(state_.palette0)); }
void FormEngine::entryColour() { machine_.display.setColours(colour(state_.palette14), colour(state_.palette0)); }

void FormEngine::printAt(Place place, std::string_view text) {
    machine_.display.locate(place.row, place.column);
    machine_.display.print(text);
}

// The count must not be negative, since the cast would make it a huge size. The blanks take the
// colours current at the call.
void FormEngine::blank(Place place, int count) { printAt(place, std::string(static_cast<std::size_t>(count), ' ')); }

void FormEngine::clearWorkArea() {
    // The colour has to be set before the blanks are printed. Styles without this flag clear in
    // whatever colours the caller left.
    if (style_.workClearSetsNormal) normalColour();
    for (int row = style_.workTop; row <= style_.workBottom; ++row) blank({row, 1}, style_.workWidth);
}

void FormEngine::clearExplanationArea() {
    for (int row = kFirstExplanationRow; row <= kLastExplanationRow; ++row) {
        blank({row, style_.explanationClearColumn}, style_.explanationClearWidth);
    }
}

void FormEngine::showHeading(Place place, std::string_view heading) {
    printAt(place, std::string(style_.headingMark) + std::string(heading));
}

void FormEngine::showPointed(Place place, std::string_view text) {
    printAt(place, std::string(style_.pointerMark) + std::string(text));
}

void FormEngine::showExplanationBlock() {
    // Kept because reading moves the pointer, and the error should name the record where the block
    // starts.
    const long first = textPointer_;
    const auto lines = readTextBlock(machine_.files, textPointer_);
    // Rows 22 to 24 hold three lines, two records each. The check comes before any line is
    // printed, so a block that is too long draws nothing.
    if (lines.size() > kLastExplanationRow - kFirstExplanationRow + 1) {
        throw CourseError("the explanation block is longer than the six records that rows 22 to 24 can show",
                          machine_.files.name(kTextFile), first);
    }
    int row = kFirstExplanationRow;
    for (const auto& line : lines) printAt({row++, 2}, line);
}

void FormEngine::skipExplanationBlocks(int count) {
    for (int i = 0; i < count; ++i) skipTextBlock(machine_.files, textPointer_);
}

char FormEngine::readYesNo() {
    Keyboard& keys = machine_.keyboard;
    // Keys pressed before the question appeared must not answer it.
    keys.discardTypeahead();
    for (;;) {
        const std::string key = waitForKey(keys);
        if (key == "Y" || key == "N" || key == "y" || key == "n") return key[0];
        keys.beep();
    }
}

// Keys other than the space bar are ignored without a beep. Row 24 is the one blanked afterwards,
// whatever row the prompt was given, so prompts belong there.
void FormEngine::spaceBarWait(Place prompt) {
    Keyboard& keys = machine_.keyboard;
    keys.discardTypeahead();
    machine_.display.setCursorVisible(false);
    printAt(prompt, state_.pressKeyText);
    while (keyCode(waitForKey(keys)) != kSpace) {
    }
    blank({24, 1}, kRowBlank);
}

void FormEngine::drawLabel(const FormField& field) { showPointed(field.label, field.text); }
void FormEngine::drawMark(const FormField& field) { printAt(field.label, style_.pointerMark); }

// Besides marking the free cells, this overwrites an earlier entry when a field is changed.
void FormEngine::drawUnderlines(const FormField& field) {
    machine_.display.setCursorVisible(false);
    for (int line = 0; line < field.lines; ++line) {
        printAt({field.entry.row + line, field.entry.column}, std::string(static_cast<std::size_t>(field.width), '_'));
    }
}

FieldEntry FormEngine::editField(const FormField& field) {
    Display& d = machine_.display;
    Keyboard& keys = machine_.keyboard;
    // In change mode the pointer already stands past this field's block, so reading here would
    // show the wrong text.
    if (!changeMode_) showExplanationBlock();

    const auto width = static_cast<std::size_t>(field.width);
    std::string buffer, firstLine;
    int line = 1;
    auto onLastLine = [&] { return line == field.lines; };
    d.locate(field.entry.row, field.entry.column);
    d.setCursorVisible(true);
    keys.discardTypeahead();

    for (;;) {
        const std::string key = waitForKey(keys);
        const int code = keyCode(key);
        // Refused keys are recorded too, since this comes before the checks.
        state_.lastKeyCode = static_cast<Number>(code);
        if (code == kBackspace) {
            // Never left of the field's start, nor back onto the first line.
            if (buffer.empty()) continue;
            buffer.pop_back();
            // Printing the underline moves the cursor on again, hence the second step back.
            d.locate(d.cursorRow(), d.cursorColumn() - 1);
            d.print("_");
            d.locate(d.cursorRow(), d.cursorColumn() - 1);
            continue;
        }
        if (code == kEnter) {
            // A one-line field is on its last line from the start, so an empty one goes on to the
            // code below.
            if (buffer.empty() && !onLastLine()) {
                // Nothing on the first line: the whole field is left empty.
                d.setCursorVisible(false);
                blank(field.entry, field.width);
                blank({field.entry.row + 1, field.entry.column}, field.width);
                // The has-entry flag stays as it was, and the lines are returned unpadded even in
                // a style that pads.
                return {};
            }
            // Wipes the unused underlines: 10 characters in a field of 24 leave 14 blanks to
            // print. The buffer never exceeds the width, so the subtraction cannot wrap.
            d.print(std::string(width - buffer.size(), ' '));
            if (!onLastLine()) {
                firstLine = buffer;
                // Padding lets a program join both lines and split them again at the width. With a
                // width of 30, a first line of 6 characters gains 24 blanks and the second starts
                // at offset 30.
                if (style_.padFirstLine) firstLine.resize(width, ' ');
                if (style_.entryByFirstLine) hasEntry_ = true;
                d.locate(field.entry.row + 1, field.entry.column);
                buffer.clear();
                line = 2;
                continue;
            }
            // Tested before padding, which would make an empty buffer look filled. In a two-line
            // field this point is reached only after a filled first line.
            if (!buffer.empty() || style_.entryByEveryLastLine) hasEntry_ = true;
            if (style_.padLastLine) buffer.resize(width, ' ');
            d.setCursorVisible(false);
            if (field.lines == 1) return {buffer, ""};
            return {firstLine, buffer};
        }
        // A full line still accepts Backspace and Enter, as both are handled above.
        if (buffer.size() >= width || code < kSpace || code > kLastTypable) {
            keys.beep();
            continue;
        }
        d.print(key);
        buffer += key;
    }
}

// Prints just the characters held, so the area must have been cleared beforehand.
void FormEngine::showEntry(const FormField& field, const FieldEntry& entry) {
    printAt(field.entry, entry.line1);
    if (field.lines > 1) printAt({field.entry.row + 1, field.entry.column}, entry.line2);
}

// Fields and entries are paired by index, so entries must be at least as long as fields. The flag
// returned covers the first entry and the review together.
bool FormEngine::enterPage(std::span<const FormField> fields, std::span<FieldEntry> entries) {
    clearHasEntry();
    for (const FormField& field : fields) {
        normalColour();
        drawLabel(field);
        entryColour();
        drawUnderlines(field);
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The field's mark lights up while it is filled in, with its explanation below.
        entryColour();
        drawMark(fields[i]);
        entries[i] = editField(fields[i]);
        // The next block may be shorter and would leave old rows standing. The review question
        // also needs row 22 free.
        clearExplanationArea();
        normalColour();
        drawMark(fields[i]);
    }
    reviewAndChange(fields, entries);
    guideReminder();
    normalColour();
    return hasEntry_;
}

void FormEngine::reviewAndChange(std::span<const FormField> fields, std::span<FieldEntry> entries) {
    // Each question switches to the normal colour, so the entry colour must be set again before a
    // field is redrawn for editing.
    auto ask = [&](std::string_view question) {
        normalColour();
        machine_.display.setCursorVisible(false);
        printAt({kQuestionRow, kQuestionColumn}, question);
        const char answer = readYesNo();
        blank({kQuestionRow, kQuestionColumn}, kQuestionBlank);
        return isYes(answer);
    };
    // The offer returns after every pass through the fields, until the answer is no.
    while (ask(kMakeChanges)) {
        changeMode_ = true;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            entryColour();
            drawMark(fields[i]);
            if (ask(kChangeItem)) {
                // The new entry replaces the old one entirely.
                entryColour();
                drawUnderlines(fields[i]);
                entries[i] = editField(fields[i]);
            }
            normalColour();
            drawMark(fields[i]);
        }
        changeMode_ = false;
    }
}

void FormEngine::guideReminder() {
    // Returning here leaves the prompt code as the program set it.
    if (whole(state_.answers[kOutputMode]) == 2) return;
    // The exercise waits for the space bar itself, so the driver asks for no key after the hand-back.
    state_.promptCode = 0;
    blank({22, 1}, style_.reminderBlank);
    entryColour();
    printAt({22, 1}, kGuideNotice);
    normalColour();
    spaceBarWait(kReminderPrompt);
    blank({22, 1}, kRowBlank);
    blank({24, 1}, kRowBlank);
}

// Mode 1 gives the reminder without printing, mode 2 prints without the reminder, and any other
// value does both.
bool FormEngine::printing() const { return whole(state_.answers[kOutputMode]) != 1; }

// Only a printer fault becomes false; other exceptions pass through to the caller. Lines sent
// before the fault are not taken back.
bool FormEngine::print(const std::function<void(Printer&)>& sheets) {
    try {
        sheets(*machine_.printer);
        return true;
    } catch (const PrinterFault& fault) {
        machine_.log.warning(std::string("printer fault: ") + fault.what());
        return false;
    }
}

void FormEngine::showFaultText() {
    blank(style_.headingBlankPlace, style_.headingBlankWidth);
    clearWorkArea();
    // Needed for styles whose work-area clearing leaves the colour alone.
    normalColour();
    const long first = whole(state_.textFirstRecord) + style_.faultTextOffset;
    const long last = whole(state_.textLastRecord);
    // The difference is one less than the number of records: 23 - 9 = 14 allows 15 records on rows
    // 9 to 23.
    if (last - first > kLastFaultTextRow - kFaultTextRow) {
        throw CourseError("the printer-fault text is longer than the " +
                              std::to_string(kLastFaultTextRow - kFaultTextRow + 1) + " rows above the prompt",
                          machine_.files.name(kTextFile), first);
    }
    int row = kFaultTextRow;
    for (long record = first; record <= last; ++record) {
        printAt({row++, kFaultTextColumn}, machine_.files.read(kTextFile, record));
    }
    spaceBarWait({24, style_.fallbackPromptColumn});
}

void FormEngine::showStoredPage(std::span<const FormField> fields, std::span<const FieldEntry> entries) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        normalColour();
        drawLabel(fields[i]);
        // The label has just set the normal colour, so without this flag the values share it.
        if (style_.fallbackValuesInEntryColour) entryColour();
        showEntry(fields[i], entries[i]);
    }
    normalColour();
}

// The label "> ADDRESS:   " with the lines "12 Elm St   " and "Leeds" gives the name "ADDRESS" and
// the text "12 Elm St Leeds".
FormEntry recordedEntry(std::string_view label, const FieldEntry& entry) {
    std::string name = withoutOuterBlanks(label);
    // A label of nothing but marks and blanks finds no position, and the erase then empties the
    // name.
    name.erase(0, name.find_first_not_of("> "));
    while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
    std::string text = withoutOuterBlanks(entry.line1);
    const std::string second = withoutOuterBlanks(entry.line2);
    // The joining blank is added only when both lines hold text.
    if (!second.empty()) text += (text.empty() ? "" : " ") + second;
    return {name, text};
}

}  // namespace sc
