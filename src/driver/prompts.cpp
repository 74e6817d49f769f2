// The driver's prompts: the prompt step and its placement, the set-prompt
// command, questions with their key lists, and the branch command.
#include <algorithm>

#include "driver/driver.hpp"
#include "state/course_startup.hpp"
#include "state/prompt_place.hpp"
#include "state/record_text.hpp"

namespace sc {

void Driver::promptStep() {
    long code = whole(state_.promptCode);
    if (code >= 0) {
        if (code >= 128) {
            setPromptColour();
            alignment_ = std::string(columns(state_.promptPos, 5, 1));
        } else {
            alignment_ = (code & 64) ? "R" : "Q";
            state_.displayKind = (code & 48) == 48 ? "C" : (code & 32) ? "B" : "A";
        }
        code &= 15;
        // The flag bits are dropped before the code is stored, so promptCode holds just the prompt
        // number from here on.
        state_.promptCode = static_cast<Number>(code);
        if (code != 0) {
            state_.promptText = state_.promptTexts[code];
            placePrompt();
            state_.keyMode = static_cast<Number>(code);
            promptPending_ = false;
            return;
        }
    }
    state_.keyMode = static_cast<Number>(-pauseCount_);
    promptPending_ = false;
}

void Driver::setPromptColour() {
    const long colour = whole(state_.promptColour);
    if (state_.displayKind == "A") {
        machine_.display.setGraphicsTextColour(static_cast<int>(colour));
    } else {
        // Text screens look the number up in the table filled by setColourTable; the graphics
        // screen takes it as it is.
        machine_.display.setForeground(colourTable_[colour]);
    }
}

int Driver::placePrompt() {
    const int row = static_cast<int>(numberAt(state_.promptPos, 1, 2));
    const long column = numberAt(state_.promptPos, 3, 2);
    const long limit = state_.displayKind == "C" ? 79 : 39;
    PlacedPrompt placed = placePromptText(state_.promptText, column, alignment_, limit);
    state_.promptText = std::move(placed.shown);
    const long start = placed.start;
    const std::string& text = state_.promptText;
    if (alignment_ != "R") {
        std::string& pos = state_.promptPos;
        // Columns 3 and 4 are overwritten with the column the text really starts at, two
        // characters wide with a leading blank below 10.
        if (pos.size() < 4) pos.resize(4, ' ');
        pos.replace(2, 2, start < 10 ? " " + std::to_string(start) : std::to_string(start));
    }
    Display& d = machine_.display;
    d.setCursorVisible(false);
    d.locate(row, static_cast<int>(start));
    d.print(text);
    // Keys struck before the prompt was on the screen must not answer it.
    machine_.keyboard.discardTypeahead();
    return static_cast<int>(start);
}

void Driver::setPromptCommand() {
    // Adding 128 sends promptStep down the branch that reads the position and colour fields set
    // next. Digit 3 becomes 131 and comes back as prompt 3.
    state_.promptCode = static_cast<Number>(numberAt(command_.text, 3, 1) + 128);
    state_.promptPos = std::string(columns(command_.text, 4, 5));
    state_.promptColour = static_cast<Number>(numberAt(command_.text, 9, 1));
    promptStep();
}

void Driver::questionCommand() {
    splitOperands(state_, command_.code, command_.text);
    loadLines();
    std::string ownPrompt;
    if (lineCount_ > 0 && !line(lineCount_).empty() && line(lineCount_)[0] == '>') {
        ownPrompt = " " + std::string(columns(line(lineCount_), 2, 39));
        line(lineCount_).clear();
        --lineCount_;
    }
    std::string answers(columnsFrom(command_.text, 61));
    while (!answers.empty() && answers.back() == ' ') answers.pop_back();
    // Each choice takes five characters, a key and a four-digit record, with the keys in front:
    // AB00120034 gives k = 2 and keys AB. Trailing blanks had to go first because k comes from the
    // length.
    const std::size_t k = answers.size() / 5;
    const std::string keys = answers.substr(0, k);

    if (!waitBeforeDrawing()) return;

    auto& p = state_.params;
    // pageDisplay reads the layout slot from operand 15 and the plain flag from 16, so both are
    // copied there before 11 and 14 are zeroed to give the page no prompt number and no pause.
    p[15] = p[11];
    p[16] = p[14];
    p[11] = "0";
    p[14] = "0";
    // Four zeros replace two characters, so what stood at column 16 moves to column 18, where
    // pageDisplay picks up twelve columns for the recalled layout.
    command_.text = command_.text.substr(0, 13) + "0000" + command_.text.substr(15);
    pageDisplay();
    setPromptColour();

    std::string prompt = questionPromptText(ownPrompt, keys, state_.displayKind != "C");
    const auto locator = prompt.find('%');
    Display& d = machine_.display;
    if (locator == std::string::npos) {
        d.clear();
        d.print("NO CURSOR LOCATOR IN PROMPT");
        throw CourseError("the question's prompt has no cursor locator (%)", machine_.files.name(kScriptFile),
                          command_.record);
    }
    prompt[locator] = ' ';
    // Bytes above 228 are colour codes on a text page. Blanks of the same width keep the locator's
    // offset right.
    for (char& c : prompt) {
        if (static_cast<unsigned char>(c) > 228) c = ' ';
    }
    state_.promptText = prompt;
    const int row = static_cast<int>(numberAt(state_.promptPos, 1, 2));
    const int start = placePrompt();

    std::size_t choice = std::string::npos;
    while (choice == std::string::npos) {
        machine_.keyboard.discardTypeahead();
        d.locate(row, start + static_cast<int>(locator));
        d.setCursorVisible(true);
        const std::string key = frame_.readKey();
        if (key.size() == 1) choice = keys.find(key[0]);
        if (choice == std::string::npos) {
            machine_.keyboard.beep();
            continue;
        }
        d.print(key);
    }
    const long i = static_cast<long>(choice) + 1;
    machine_.reportAnswer({command_.record, 0, std::string(1, keys[choice])});
    state_.answers[kLastChoice] = static_cast<Number>(i);
    // Choice 2 of AB00120034 is read from column 2 + 8 - 3 = 7, which gives record 34.
    state_.scriptRecord = static_cast<Number>(numberAt(answers, static_cast<long>(k) + 4 * i - 3, 4));
    state_.quitRequested = state_.falseValue;
    state_.promptCode = 0;
    state_.keyMode = 0;
    promptPending_ = false;
}

void Driver::branchCommand() {
    const long element = numberAt(command_.text, 5, 2);
    const long answer = whole(state_.answers[element]);
    if (answer == 0) return;
    // Answer 3 reads columns 9 to 12 of the list, columns 15 to 18 of the command. A target of 0
    // leaves scriptRecord alone.
    const long target = numberAt(columnsFrom(command_.text, 7), 4 * answer - 3, 4);
    if (target != 0) state_.scriptRecord = static_cast<Number>(target);
}

}  // namespace sc
