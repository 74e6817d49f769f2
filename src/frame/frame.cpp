/*
 * Waits for the key that answers a pending prompt and passes control to the next course program.
 * The prompt travels in the shared course state: its code gives the key mode, the wait loop reads
 * keys until that mode accepts one, then the prompt is wiped and its code cleared. The hand-back
 * writes its prompt into the same state first, because starting the next program does not return.
 */
#include "frame/frame.hpp"

#include <cstdint>

#include "platform/program_start.hpp"
#include "state/record_text.hpp"

namespace sc {

std::string waitForKey(Keyboard& keyboard) {
    for (;;) {
        if (auto key = keyboard.poll()) return key->bytes();
    }
}

std::string Frame::readKey() {
    std::string key = waitForKey(machine_.keyboard);
    // Codes 97 to 122 are "a" to "z", so "q" (113) becomes "Q" (81); an extended key starts with a
    // zero and passes unchanged.
    const auto first = static_cast<unsigned char>(key[0]);
    if (first > 96 && first < 123) key = std::string(1, static_cast<char>(first - 32));
    return key;
}

void Frame::promptWait() {
    // The low four bits of the prompt code, taken as a 16-bit value.
    const auto code = static_cast<std::int16_t>(whole(state_.promptCode) & 0xFFFF);
    // Prompt code 35 is 2 * 16 + 3 and gives mode 3.
    state_.keyMode = static_cast<Number>((code & 15) % 16);
    // A negative mode is a pause of that many steps; with pauseCount 0 the mode stays 0, and no
    // key wait, pause or erasing follows.
    if (state_.keyMode == 0) state_.keyMode = static_cast<Number>(-pauseCount);
    waitForPrompt(Variant::Exercise);
}

void Frame::driverPromptWait() { waitForPrompt(Variant::Driver); }

void Frame::promptWaitOrQuit() {
    promptWait();
    if (CourseState::isTrue(state_.quitRequested)) handBack(std::nullopt, 0);
}

void Frame::waitForPrompt(Variant variant) {
    const long mode = whole(state_.keyMode);
    if (mode > 0) {
        const bool driver = variant == Variant::Driver;
        do {
            state_.quitRequested = state_.falseValue;
            const std::string key = readKey();
            const bool space = key == " ";
            const bool quit = key == "Q";
            const bool back = driver && key == "B";
            switch (mode) {
                case 1:
                    waitAgain_ = !space;
                    break;
                case 2:
                    // An exercise goes on at any key here; the driver insists on space or "B".
                    waitAgain_ = driver && !(space || back);
                    break;
                case 3:
                    if (quit) state_.quitRequested = state_.trueValue;
                    waitAgain_ = !(space || quit);
                    break;
                case 4:
                    if (driver && quit) state_.quitRequested = state_.trueValue;
                    waitAgain_ = driver && !(space || back || quit);
                    break;
                default:
                    break;
            }
        } while (waitAgain_);
        erasePrompt(variant);
    } else if (mode < 0) {
        machine_.clock.pauseSteps(-mode);
    }
    state_.promptCode = 0;
}

void Frame::erasePrompt(Variant variant) {
    Display& d = machine_.display;
    if (variant == Variant::Driver) d.setCursorVisible(false);
    // Two digits of row, then two of column: "2579" is row 25, column 79.
    d.locate(static_cast<int>(numberAt(state_.promptPos, 1, 2)), static_cast<int>(numberAt(state_.promptPos, 3, 2)));
    d.print(std::string(state_.promptText.size(), ' '));
}

void Frame::endLineAtRow(int row) {
    Display& d = machine_.display;
    d.setCursorVisible(false);
    d.locate(row, 1);
    d.newLine();
}

[[noreturn]] void Frame::handBack(std::optional<std::string_view> promptPos, Number promptCode) {
    if (promptPos) state_.promptPos = std::string(*promptPos);
    state_.promptCode = promptCode;
    startProgram(state_.nextProgram);
}

}  // namespace sc
