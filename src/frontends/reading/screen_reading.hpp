#pragma once
// What a listener needs to hear after a key: the text that is new or changed on
// the screen, in reading order, then what the course waits for. Every frontend
// that speaks or prints lines (the text frontend, the browser's live region)
// reads the screen through this one step.
//
// The lines, in UTF-8, in this order:
// - each row with a new or changed piece of text (see screen_text.hpp), top to
//   bottom, its changed pieces left to right three blanks apart (a piece that is
//   only the course's pointer marks, an empty entry's, left out); a piece that is
//   only a piece of the screen before moved up or down with the others (a page that
//   scrolled) is not read again;
// - last, the line the course waits on: where typing is asked (the cursor shown on
//   a field of underscores) "typing: LABEL, N characters", otherwise the row whose
//   text the cursor stands at the end of (a prompt or a question), read again
//   though unchanged.
// Where no text changed, a piece whose text stayed and which took the look fewer
// text cells of the screen have (a menu's highlight moved onto it), or on the
// graphics screen which a picture now stands right before (the menu's arrow), is
// read as "chosen: ITEM", and nothing else. A piece counts as changed when its
// text does: frames and pictures drawn beside it are not read. While the learner types into a field, a
// key that only adds characters at the cursor is read as those characters
// ("space" for a blank), Backspace as "erased X". A screen that did not change
// reads as nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontends/reading/screen_text.hpp"
#include "platform/display.hpp"

namespace sc::reading {

// What changed from `before` to `after`. A screen of another mode is all new.
std::vector<std::string> readChanges(const ScreenText& before, const ScreenText& after);

// The whole screen, as if it had just appeared.
std::vector<std::string> readWhole(const ScreenText& screen);

// The whole screen when the learner asks to hear it again (Ctrl-R): first the line
// "The screen again:", so that a reading the same as the last one is still a new
// announcement (a screen reader drops a live region's text it has just spoken).
std::vector<std::string> readAgain(const ScreenText& screen);

// The field the cursor stands in when typing is asked: its width and label.
// The field is the run of underscores from the cursor on, with what is typed into
// it before the cursor (back to two blanks, a colon, a mark or a frame). The
// label is the text left of the field in its piece (marks and the colon
// dropped); else the heading of the box column the field is in (the topmost text
// of the same columns while the frame on their left goes up beside them, as in an
// OBF chart); else the label of the three rows above, passing over the field's
// own earlier lines (a field's second line, a field under its label). Nothing when
// the cursor is hidden or not on an underscore.
struct TypingField {
    std::string label;
    int width = 0;
};
std::optional<TypingField> typingField(const ScreenText& screen);

// What a frontend that reads the screen aloud has heard: the first read is the
// whole screen, each later one what changed since, and nothing while the display
// did not change. A page's heading (its two topmost lines) that is drawn again
// after another screen is not read again until it changes or a new lesson begins.
class Listener {
public:
    std::vector<std::string> readNext(const Display& display);
    // A new lesson: its first heading is read even when it is the last one heard.
    void forgetHeading() { heading_.clear(); }

private:
    ScreenText heard_;  // the screen as it was last read out
    std::uint64_t heardChanges_ = 0;
    bool heardOnce_ = false;
    std::vector<std::string> heading_;  // the last heading read
};

}  // namespace sc::reading
