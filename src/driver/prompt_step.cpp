// The driver's prompt step and prompt placement.
#include "driver/driver.hpp"
#include "state/record_text.hpp"

namespace sc {

// Codes of 128 and up take their colour and alignment from the prompt fields; lower ones carry
// alignment and screen kind in their own bits. Either way the low four bits are the prompt number.
// Code 98 (64 + 32 + 2) gives alignment R, kind B and prompt 2.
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
        state_.promptCode = static_cast<Number>(code);
        if (code != 0) {
            state_.promptText = state_.promptTexts[code];
            placePrompt();
            state_.keyMode = static_cast<Number>(code);
            promptPending_ = false;
            return;
        }
    }
    // Reached with a negative code or prompt number 0. keyMode then carries the pause count
    // negated, where a shown prompt leaves its own positive number.
    state_.keyMode = static_cast<Number>(-pauseCount_);
    promptPending_ = false;
}

void Driver::setPromptColour() {
    const long colour = whole(state_.promptColour);
    if (state_.displayKind == "A") {
        machine_.display.setGraphicsTextColour(static_cast<int>(colour));
    } else {
        machine_.display.setForeground(colourTable_[colour]);
    }
}

void Driver::placePrompt() {
    const int row = static_cast<int>(numberAt(state_.promptPos, 1, 2));
    const long column = numberAt(state_.promptPos, 3, 2);
    const long limit = state_.displayKind == "C" ? 79 : 39;
    std::string& text = state_.promptText;
    const long length = static_cast<long>(text.size());
    long start = column;
    if (alignment_ == "R") {
        // With R the text starts at the column and runs right. Column 30 under limit 39 leaves
        // room for 9 characters; a column past the limit leaves none.
        if (length + column > limit) text.resize(static_cast<std::size_t>(std::max(0L, limit - column)));
    } else {
        if (column - length < 1) {
            text.resize(static_cast<std::size_t>(std::max(0L, column)));
            start = 1;
        } else {
            // Here the column is where the text ends: 5 characters ending at column 20 start at
            // 16.
            start = column - length + 1;
        }
        std::string& pos = state_.promptPos;
        if (pos.size() < 4) pos.resize(4, ' ');
        pos.replace(2, 2, start < 10 ? " " + std::to_string(start) : std::to_string(start));
    }
    Display& d = machine_.display;
    d.setCursorVisible(false);
    d.locate(row, static_cast<int>(start));
    d.print(text);
    machine_.keyboard.discardTypeahead();
}

}  // namespace sc
