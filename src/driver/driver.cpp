/*
 * Runs the lesson script as a loop: deal with a quit, show a pending prompt, fetch a command, call
 * its handler from a table. Handlers steer the loop through shared state: scriptRecord decides
 * what is fetched next, quitRequested sends the loop back to the entry section, and promptPending_
 * asks for the prompt step. The entry record links bookmarks to restarts, since one writes the
 * number that the other reads.
 */
#include "driver/driver.hpp"

#include "platform/course_error.hpp"
#include "state/course_startup.hpp"
#include "state/record_text.hpp"

namespace sc {

void runDriver(Machine& machine, CourseState& state) {
    Driver driver(machine, state);
    driver.run();
}

// The command code is the index, so an entry's position is its meaning; run checks the code
// against kLastCode before using it.
const std::array<Driver::Handler, Driver::kLastCode + 1> Driver::kHandlers = {
    &Driver::restartCommand,      // 00
    &Driver::launchCommand,       // 01
    &Driver::questionCommand,     // 02
    &Driver::gotoCommand,         // 03
    &Driver::menuLoadCommand,     // 04
    &Driver::noOpCommand,         // 05
    &Driver::textPageCommand,     // 06
    &Driver::branchCommand,       // 07
    &Driver::openTextCommand,     // 08
    &Driver::loadImageCommand,    // 09
    &Driver::putImageCommand,     // 10
    &Driver::drawCommand,         // 11
    &Driver::setScreenCommand,    // 12
    &Driver::setPromptCommand,    // 13
    &Driver::defineLayoutCommand, // 14
    &Driver::menuCommand,         // 15
    &Driver::bookmarkCommand,     // 16
};

Driver::Driver(Machine& machine, CourseState& state) : machine_(machine), state_(state), frame_(machine, state) {}

// The driver takes only the true value -1 as a quit, as its own test does.
bool Driver::quitRequested() const { return whole(state_.quitRequested) == -1; }

// The loop has no exit of its own and ends by an exception. The quit test comes first, so after a
// quit neither a prompt nor another command gets in before the restart.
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
        // An unknown code is passed over whole, because fetchCommand has already moved
        // scriptRecord beyond its records.
        if (command_.code < 0 || command_.code > kLastCode) continue;
        try {
            (this->*kHandlers[command_.code])();
        } catch (const CourseError& e) {
            // A bad index or number from a command: say which command it was.
            if (!e.file().empty()) throw;
            // An error that already names a file keeps its own place; the others get the script
            // file and this command's record.
            throw CourseError(e.what(), machine_.files.name(kScriptFile), command_.record);
        }
    }
}

long Driver::entryRecordNumber() {
    return numberAt(machine_.files.read(kScriptFile, kEntryRecord), 15, 4);
}

// Clearing the quit flag is what lets run go on to fetch; left set, it would restart without end.
// No prompt is pending afterwards, so the entry section's first command runs at once.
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

// The prompt is marked pending even when the learner quits; entryRestart takes that back on the
// next turn of the loop.
bool Driver::waitBeforeDrawing() {
    frame_.driverPromptWait();
    promptPending_ = true;
    return !quitRequested();
}

// The jump itself is left to run, which sees the quit flag on its next turn and calls
// entryRestart.
void Driver::restartCommand() {
    machine_.files.close(kTextFile);
    machine_.files.close(3);
    state_.quitRequested = state_.trueValue;
    state_.keyMode = state_.falseValue;
}

// This replaces the advance fetchCommand has already made, so the next fetch reads the target
// record.
void Driver::gotoCommand() { state_.scriptRecord = static_cast<Number>(numberAt(command_.text, 5, 4)); }

void Driver::noOpCommand() {}

// The name "xxxx" keeps the open text file and takes both headers from the two records the command
// gives. Another name replaces the file and takes them from records 1 and 2.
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

// scriptRecord already points past this command, so a restart resumes at the command after the
// bookmark.
void Driver::bookmarkCommand() {
    std::string entry = machine_.files.read(kScriptFile, kEntryRecord);
    std::string digits = std::to_string(whole(state_.scriptRecord));
    if (digits.size() > 4) {
        throw CourseError("the bookmark cannot hold record " + digits + " (the entry record has four digits for it)",
                          machine_.files.name(kScriptFile), command_.record);
    }
    // Short numbers are padded to fill the field, so 57 becomes "57" and two blanks and no old
    // digit remains. Offset 14 is column 15, where entryRecordNumber reads.
    digits.resize(4, ' ');
    entry.replace(14, 4, digits);
    machine_.files.write(kScriptFile, kEntryRecord, entry);
}


}  // namespace sc
