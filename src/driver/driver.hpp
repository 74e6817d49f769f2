#pragma once
// The course driver: interprets the lesson script command by command until a
// command hands the learner to another program.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_fetch.hpp"
#include "driver/driver_programs.hpp"
#include "frame/frame.hpp"
#include "platform/machine.hpp"
#include "state/course_state.hpp"

namespace sc {

// The driver's own state lives here; it is made anew at every start of the
// driver, so nothing of it survives a hand-over.
class Driver {
public:
    Driver(Machine& machine, CourseState& state);

    // The main loop; returns only when the script has no entry section.
    void run();

    // The entry section's record number, from the script's entry record.
    long entryRecordNumber();

    static constexpr int kLastCode = 16;

private:
    using Handler = void (Driver::*)();

    void entryRestart();
    bool quitRequested() const;

    // The prompt step: shows the prompt that `promptCode` describes, or arms the
    // page's pause, and leaves the key mode for the next wait.
    void promptStep();
    // Shows `promptText` at `promptPos` by the alignment letter; the start column.
    int placePrompt();
    void setPromptColour();
    // The wait of every drawing command; false when the learner quit.
    bool waitBeforeDrawing();

    void restartCommand();      // 00
    void launchCommand();       // 01
    void questionCommand();     // 02
    void menuLoadCommand();     // 04
    void branchCommand();       // 07
    void setPromptCommand();    // 13
    void menuCommand();         // 15
    void gotoCommand();         // 03
    void noOpCommand();         // 05
    void textPageCommand();     // 06
    void openTextCommand();     // 08
    void loadImageCommand();    // 09
    void putImageCommand();     // 10
    void drawCommand();         // 11
    void setScreenCommand();    // 12
    void defineLayoutCommand(); // 14
    void bookmarkCommand();     // 16

    // Screens (screens.cpp).
    bool onGraphicsScreen() const;
    int screenWidth() const;
    int backgroundOrBorder(std::string_view operand) const;
    void setColourTable(std::string_view colours);
    void setGraphicsScreen(std::string_view paletteLetter);
    void clearWithBackground(int background);
    void clearRectangle(int top, int left, int bottom, int right);
    void windowClear(int lines, int top, int left, int bottom, int right, int attribute);
    void drawLayout();
    void drawBackdrop(std::string_view pattern, int width);
    void shadowBoxText(int top, int left, int bottom, int right);
    void shadowBoxGraphics(int top, int left, int bottom, int right);
    void drawDividers(int width);
    void dividersText(std::string_view style, int r1, int c1, int n1, int r2, int c2, int n2);
    void dividersGraphics(std::string_view style, int r1, int c1, int n1, int r2, int c2, int n2);
    static int bufferNumber(std::string_view operand);
    void putImage(int buffer, int x, int y, int code);

    // Text pages (text_page.cpp).
    std::string readText(long record);
    void loadLines();
    void pageDisplay();
    void joinLinesInPairs();
    void headingStep();
    void printHeadingLine(const std::string& text, int row, int column, bool plain);
    void normalColour();
    void printLine(std::string_view text);
    void layoutAsIs();
    void wrappedLayout();
    void replaceFillIns(std::string& line) const;
    std::string& line(long i);

    // Menus (menus.cpp).
    std::string menuItemText(long item) const;
    int menuItemRow(long item) const;
    void showMenuItems();
    void askMenuQuestions();
    void menuChoiceLoop();
    void menuArrowStep(bool up);
    void menuHighlightStep();

    static const std::array<Handler, kLastCode + 1> kHandlers;

    Machine& machine_;
    CourseState& state_;
    Frame frame_;
    ScriptCommand command_;
    bool promptPending_ = true;
    std::string alignment_;
    long pauseCount_ = 0;
    // Colours of the current screen: entry 3 normal text, 2 dividers and the
    // highlight's background, 1 after a box and the highlight's foreground.
    StateArray<int, 3> colourTable_{"the colour table"};
    StateArray<std::string, 9> layoutSlots_{"the layout slots"};
    // Image buffers 1 to 3 (buffer 0 is the course's picture buffer).
    std::array<std::vector<std::uint8_t>, 3> imageBuffers_;
    // The image each buffer (0: the picture buffer) holds, by its name, for its words.
    std::array<std::string, 4> imageNames_;

    // The page being shown: its lines (from 1; the one after the last is empty)
    // and its values.
    std::vector<std::string> lines_;
    long lineCount_ = 0;
    struct Area {
        int top = 0, left = 0, bottom = 0, right = 0;
    };
    Area clearWindow_, textArea_;
    int wrapIndent_ = 0;
    int wrapWidth_ = 0;
    bool plain_ = false;
    int lineWidth_ = 40;

    // What the menu-load command fixes for the menu command, and the menu's state.
    struct Menu {
        long answerSlot = 0;
        long firstChoice = 0;
        long lastChoice = 0;
        Area itemArea;
        int spacing = 0;
        int baseRow = 0;
        long selection = 0;
        long previous = 0;
        long step = 0;
    };
    Menu menu_;
};

}  // namespace sc
