#pragma once
// The form engine that the customer profile and the situation factors share: the
// explanation blocks under the form, the yes/no and space-bar keys, the entry
// editor, the review-and-change loop, the Program Guide reminder, and printing
// with the screen fallback for a printer fault. What differs between the two
// forms (marks, regions, padding, the has-entry rules, the fallback's colours) is
// a FormStyle the program passes in.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.hpp"
#include "state/course_state.hpp"

namespace sc {

// A place on the 80x25 form screen, 1-based.
struct Place {
    int row = 1;
    int column = 1;
};

// One entry field: its label, printed after the pointer mark, and its entry lines
// (the second line of a two-line field is the row below the first).
struct FormField {
    Place label;
    std::string_view text;
    Place entry;
    int width = 1;
    int lines = 1;
};

// What a finished field holds, line by line, padded as the form's style says. A
// one-line field keeps its text in line 1.
struct FieldEntry {
    std::string line1;
    std::string line2;
    friend bool operator==(const FieldEntry&, const FieldEntry&) = default;
};

// What sets one form apart from the other.
struct FormStyle {
    std::string_view headingMark;  // before the form heading
    std::string_view pointerMark;  // before labels and section headings
    Place headingBlankPlace;       // where the fallback blanks the form heading ...
    int headingBlankWidth = 0;     // ... and how many columns
    int workTop = 0, workBottom = 0, workWidth = 0;  // the work area, blanked from column 1
    bool workClearSetsNormal = false;                // clearing it also sets the normal text colour
    int explanationClearColumn = 1, explanationClearWidth = 79;
    int reminderBlank = 79;          // characters blanked from row 22, column 1, before the guide notice
    int fallbackPromptColumn = 48;   // column of the fallback's space-bar prompts on row 24
    bool fallbackValuesInEntryColour = false;
    long explanationOffset = 0;  // first explanation block, from textFirstRecord
    long faultTextOffset = 0;    // printer-fault text, from textFirstRecord, through textLastRecord
    // The entry rules.
    bool padFirstLine = false;           // a two-line field keeps its first line padded to the width
    bool padLastLine = false;            // the last line is kept padded to the width
    bool entryByFirstLine = false;       // Enter on a filled first line counts as an entry
    bool entryByEveryLastLine = false;   // Enter on the last line counts as an entry even with nothing on it
};

// A field's entry as the learner's record keeps it: the label without its marks,
// its colon and blanks, and the lines without their padding, joined by a blank.
FormEntry recordedEntry(std::string_view label, const FieldEntry& entry);

// The screen lines of the text block that begins at `pointer` (two records a
// line, each without its first character); `pointer` moves past the block. A
// block ends before the next record, other than its first, holding a ">".
std::vector<std::string> readTextBlock(const RecordFiles& files, long& pointer);
// Moves `pointer` past the block that begins there, reading nothing into lines.
void skipTextBlock(const RecordFiles& files, long& pointer);

class FormEngine {
public:
    static constexpr int kQuestionRow = 22, kQuestionColumn = 39;
    static constexpr Place kReminderPrompt{24, 48};

    FormEngine(Machine& machine, CourseState& state, const FormStyle& style);

    // Colours of the form: labels and questions, and typed text and explanations.
    void normalColour();
    void entryColour();

    // Writing on the form screen; the cursor is left after the text.
    void printAt(Place place, std::string_view text);
    void blank(Place place, int count);
    void clearWorkArea();
    void clearExplanationArea();
    void showHeading(Place place, std::string_view heading);   // the heading mark, then the heading
    void showPointed(Place place, std::string_view text);      // the pointer mark, then the text

    // The explanation blocks, read forward from the text pointer.
    void showExplanationBlock();
    void skipExplanationBlocks(int count);
    long textPointer() const { return textPointer_; }

    // Reads keys until Y, N, y or n (others beep) and returns it.
    char readYesNo();
    static bool isYes(char key) { return key == 'Y' || key == 'y'; }
    // Shows `pressKeyText` at `prompt`, waits for the space bar, blanks row 24.
    void spaceBarWait(Place prompt);

    void drawLabel(const FormField& field);  // the pointer mark and the label
    void drawMark(const FormField& field);   // the pointer mark alone
    void drawUnderlines(const FormField& field);
    // Runs the entry editor on the field (its explanation block first, unless in
    // change mode) and returns what the learner typed.
    FieldEntry editField(const FormField& field);
    // A stored entry where the field's lines are.
    void showEntry(const FormField& field, const FieldEntry& entry);

    // Whether an entry was made since the last clearHasEntry.
    bool hasEntry() const { return hasEntry_; }
    void clearHasEntry() { hasEntry_ = false; }

    // A page or section: labels and underlines, the entry of each field in turn,
    // the review-and-change loop and the guide reminder. Returns its has-entry flag.
    bool enterPage(std::span<const FormField> fields, std::span<FieldEntry> entries);
    void reviewAndChange(std::span<const FormField> fields, std::span<FieldEntry> entries);
    // Unless the course only prints (output mode 2), asks the learner to copy the page into the guide.
    void guideReminder();

    // Whether the course prints the results: every output mode but 1.
    bool printing() const;
    // Sends the sheets; false when the printer failed (the rest is dropped).
    bool print(const std::function<void(Printer&)>& sheets);
    // The fallback's first screen: the form heading and work area blanked, the
    // printer-fault text from the text file, a space-bar wait.
    void showFaultText();
    // A page of the fallback: labels with their marks and the stored entries.
    void showStoredPage(std::span<const FormField> fields, std::span<const FieldEntry> entries);

private:
    int colour(Number slot) const;

    Machine& machine_;
    CourseState& state_;
    const FormStyle& style_;
    long textPointer_ = 0;
    bool changeMode_ = false;
    bool hasEntry_ = false;
};

}  // namespace sc
