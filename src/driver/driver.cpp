#include "driver/driver.hpp"

#include "platform/course_error.hpp"
#include "state/course_startup.hpp"
#include "state/record_text.hpp"

namespace sc {

void runDriver(Machine& machine, CourseState& state) {
    Driver driver(machine, state);
    driver.run();
}

const std::array<Driver::Handler, Driver::kLastCode + 1> Driver::kHandlers = {
    &Driver::restartCommand,   // 00
    &Driver::notBuiltYet,      // 01 launch
    &Driver::notBuiltYet,      // 02 question
    &Driver::gotoCommand,      // 03
    &Driver::notBuiltYet,      // 04 menu-load
    &Driver::noOpCommand,      // 05
    &Driver::textPageCommand,  // 06
    &Driver::notBuiltYet,      // 07 branch
    &Driver::openTextCommand,  // 08
    &Driver::loadImageCommand,    // 09
    &Driver::putImageCommand,     // 10
    &Driver::drawCommand,         // 11
    &Driver::setScreenCommand,    // 12
    &Driver::notBuiltYet,         // 13 set-prompt
    &Driver::defineLayoutCommand, // 14
    &Driver::notBuiltYet,      // 15 menu
    &Driver::bookmarkCommand,  // 16
};

Driver::Driver(Machine& machine, CourseState& state) : machine_(machine), state_(state), frame_(machine, state) {}

// The driver takes only the true value -1 as a quit, as its own test does.
bool Driver::quitRequested() const { return whole(state_.quitRequested) == -1; }

void Driver::run() {
    promptPending_ = true;
    for (;;) {
        if (quitRequested()) {
            entryRestart();
            continue;
        }
        if (promptPending_) promptStep();
        command_ = fetchCommand(machine_, state_);
        machine_.countCommand();
        machine_.log.command(command_.record, command_.code);
        if (command_.code >= 0 && command_.code <= kLastCode) (this->*kHandlers[command_.code])();
    }
}

long Driver::entryRecordNumber() {
    return numberAt(machine_.files.read(kScriptFile, kEntryRecord), 15, 4);
}

void Driver::entryRestart() {
    const long entry = entryRecordNumber();
    if (entry == 0) {
        Display& d = machine_.display;
        d.setColours(7, 0);
        d.setBorder(0);
        d.setTextMode(d.columns());
        d.clear();
        machine_.keyboard.beep();
        d.print(" *** ESECT Not Defined ***  ");
        d.newLine();
        throw CourseError("the lesson script has no entry section (its entry record holds no record number)",
                          machine_.files.name(kScriptFile), kEntryRecord);
    }
    state_.scriptRecord = static_cast<Number>(entry);
    state_.keyMode = state_.falseValue;
    state_.quitRequested = state_.falseValue;
    promptPending_ = false;
}

bool Driver::waitBeforeDrawing() {
    frame_.driverPromptWait();
    promptPending_ = true;
    return !quitRequested();
}

void Driver::restartCommand() {
    machine_.files.close(kTextFile);
    machine_.files.close(3);
    state_.quitRequested = state_.trueValue;
    state_.keyMode = state_.falseValue;
}

void Driver::gotoCommand() { state_.scriptRecord = static_cast<Number>(numberAt(command_.text, 5, 4)); }

void Driver::noOpCommand() {}

void Driver::openTextCommand() {
    const std::string name(columns(command_.text, 11, 4));
    RecordFiles& files = machine_.files;
    if (name == "xxxx") {
        state_.fileHeader1 = readText(whole(state_.textFirstRecord));
        state_.fileHeader2 = readText(whole(state_.textLastRecord));
    } else {
        files.close(kTextFile);
        const std::string fileName = state_.courseDir + name + ".DAT";
        const auto path = machine_.folder.find(fileName);
        if (!path) {
            throw CourseError("the open-text command names a text file the course does not have: " + fileName,
                              files.name(kScriptFile), command_.record);
        }
        files.open(kTextFile, *path, machine_.folder.localName(fileName), kTextRecordLength);
        state_.fileHeader1 = readText(1);
        state_.fileHeader2 = readText(2);
    }
}

void Driver::bookmarkCommand() {
    std::string entry = machine_.files.read(kScriptFile, kEntryRecord);
    std::string digits = std::to_string(whole(state_.scriptRecord));
    if (digits.size() > 4) {
        throw CourseError("the bookmark cannot hold record " + digits + " (the entry record has four digits for it)",
                          machine_.files.name(kScriptFile), command_.record);
    }
    digits.resize(4, ' ');
    entry.replace(14, 4, digits);
    machine_.files.write(kScriptFile, kEntryRecord, entry);
}

void Driver::notBuiltYet() {
    char code[8];
    std::snprintf(code, sizeof code, "%02d", command_.code);
    throw CourseError(std::string("command ") + code + " is not supported yet", machine_.files.name(kScriptFile),
                      command_.record);
}

}  // namespace sc
