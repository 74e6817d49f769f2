#include "state/course_startup.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/course_error.hpp"
#include "state/results_file.hpp"

namespace sc {
namespace {

std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CourseError("cannot read " + path.string(), path.filename().string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether two scripts differ anywhere but in the entry record, which the
// bookmark rewrites in the learner's copy.
bool differsOutsideEntryRecord(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return true;
    const std::size_t entryStart = (kEntryRecord - 1) * kScriptRecordLength;
    const std::size_t entryEnd = entryStart + kScriptRecordLength;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if ((i < entryStart || i >= entryEnd) && a[i] != b[i]) return true;
    }
    return false;
}

void writeAtomically(const std::filesystem::path& path, const std::string& bytes) {
    const auto temp = path.string() + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) throw CourseError("cannot write the learner's copy of the lesson script at " + temp);
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) throw CourseError("cannot write the learner's copy of the lesson script at " + path.string() + ": " + ec.message());
}

}  // namespace

void fillFixedFields(CourseState& s, const CourseSettings& c, const LearnerSettings& l) {
    s.trueValue = kTrue;
    s.falseValue = kFalse;
    for (int code = 0; code < kCommandCodes; ++code) {
        s.commandLayouts[code] = c.commandLayouts[static_cast<std::size_t>(code)];
        s.commandLengths[code] = static_cast<Number>(c.commandLengths[static_cast<std::size_t>(code)]);
    }
    for (int kind = 1; kind <= 9; ++kind) s.promptTexts[kind] = c.promptTexts[static_cast<std::size_t>(kind - 1)];
    s.courseDir = c.courseDir;
    s.programDrive = c.programDrive;
    s.nextProgram = c.nextProgram;
    s.pressKeyText = c.pressKeyText;
    s.programTexts = c.programTexts;
    s.endPromptWide = static_cast<Number>(c.endPromptWide);
    s.endPromptNarrow = static_cast<Number>(c.endPromptNarrow);
    s.endPromptBase = static_cast<Number>(c.endPromptBase);
    s.endPromptKey = static_cast<Number>(c.endPromptKey);
    s.graphicsMode = static_cast<Number>(c.graphicsMode);
    s.attributeAddress = static_cast<Number>(c.attributeAddress);
    s.displayFlagA = c.displayFlagA ? kTrue : kFalse;
    s.displayFlagB = c.displayFlagB ? kTrue : kFalse;
    Number* slots[15] = {&s.palette0, &s.palette1, &s.palette2,  &s.palette3,  &s.palette4,
                         &s.palette5, &s.palette6, &s.palette7,  &s.palette8,  &s.palette9,
                         &s.palette10, &s.palette11, &s.palette12, &s.palette13, &s.palette14};
    for (int slot = 0; slot < 15; ++slot) *slots[slot] = static_cast<Number>(c.palette[static_cast<std::size_t>(slot)]);

    s.learnerFirstName = l.learnerFirstName;
    s.learnerLastName = l.learnerLastName;
    s.companyName = l.companyName;
    s.customerName = l.customerName;
    s.contactFirstName = l.contactFirstName;
    s.contactLastName = l.contactLastName;
    s.offeringName = l.offeringName;
    s.fillIns[1] = l.offeringKind;
    s.answers[kOutputMode] = static_cast<Number>(l.outputMode);

    s.promptCode = 0;
    s.quitRequested = kTrue;
}

std::filesystem::path prepareScriptCopy(const std::filesystem::path& courseScript,
                                        const std::filesystem::path& stateDir, bool restart, CourseLog& log) {
    std::error_code ec;
    std::filesystem::create_directories(stateDir, ec);
    if (ec) throw CourseError("cannot make the learner's state folder " + stateDir.string() + ": " + ec.message());
    const auto copy = stateDir / courseScript.filename();
    const std::string original = readWholeFile(courseScript);
    if (!restart && std::filesystem::exists(copy, ec)) {
        if (!differsOutsideEntryRecord(original, readWholeFile(copy))) return copy;
        log.warning("the course's lesson script has changed since the last run; the lesson starts from the beginning");
    }
    writeAtomically(copy, original);
    return copy;
}

std::filesystem::path resultsPath(const std::filesystem::path& stateDir) { return stateDir / "results.json"; }

void startCourse(Machine& machine, CourseState& state, const CourseSettings& course, const LearnerSettings& learner,
                 const std::filesystem::path& stateDir, bool restart) {
    fillFixedFields(state, course, learner);
    std::error_code ec;
    if (restart) {
        std::filesystem::remove(resultsPath(stateDir), ec);
    } else {
        std::string problem;
        if (!restoreResults(resultsPath(stateDir), state, &problem)) machine.log.warning(problem);
        // The settings' own fields win over what the last run left.
        state.fillIns[1] = learner.offeringKind;
        state.answers[kOutputMode] = static_cast<Number>(learner.outputMode);
    }
    const auto script = machine.folder.require(course.scriptFile);
    const auto copy = prepareScriptCopy(script, stateDir, restart, machine.log);
    machine.files.open(kScriptFile, copy, course.scriptFile, kScriptRecordLength, true);
}

}  // namespace sc
