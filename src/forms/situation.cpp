// situation: the learner describes the customer's situation under five
// headings, each taken up or declined by a question from the text file, and gets
// the "SITUATION FACTORS" sheet, or the sections on the screen when the printer
// fails. It leaves `situationFlag` for the script: 2 when every section was
// filled in, 1 otherwise.
#include <algorithm>
#include <array>

#include "forms/form_engine.hpp"
#include "forms/form_layout.hpp"
#include "forms/form_programs.hpp"
#include "frame/frame.hpp"
#include "state/course_startup.hpp"

namespace sc {
namespace {

using situation::kSections;
constexpr int kQuestionEnd = 78;  // the question's last column, on the row of the yes/no questions
constexpr int kStartBlank = 159;  // rows 22 and 23, from column 1
constexpr int kRowBlank = 79;
constexpr int kHandBackRow = 10;
constexpr Number kAllSectionsFilled = 2, kNotAllSectionsFilled = 1;

// The question of a section: its two records joined, cut after the first blank
// of the first two blanks in a row; empty when there are none.
std::string cutQuestion(const std::string& joined) {
    const auto pair = joined.find("  ");
    return pair == std::string::npos ? std::string() : joined.substr(0, pair + 1);
}

class Situation {
public:
    Situation(Machine& machine, CourseState& state) : machine_(machine), state_(state), form_(machine, state, kSituationStyle) {
        for (const auto& section : sections_) {
            entries_.emplace_back(section.items.size());
            joined_.emplace_back(section.items.size());
        }
    }

    void startUp();
    void enterSections();
    bool printing() const;
    void printOrShow();

private:
    // Clears rows 7-20; with the first-title flag also row 5, and shows the form heading.
    void clearWorkArea();
    void showSectionHeading(const SituationSection& section);
    bool askSection(int s);
    // The sections into the learner's record, declined ones with no entries.
    void noteEntries() const;
    std::vector<std::string> sheet() const;
    void showOnScreen();

    Machine& machine_;
    CourseState& state_;
    FormEngine form_;
    const std::vector<SituationSection> sections_ = situationSections();
    std::vector<std::vector<FieldEntry>> entries_;
    std::vector<std::vector<std::string>> joined_;  // line 1, a blank, line 2: what the sheet prints
    std::array<bool, kSituationSectionHeadings.size()> sectionFlags_{};
    bool firstTitle_ = false;
};

void Situation::startUp() {
    // The driver's screen stays: rows 1-4 and row 21 keep what it left there.
    form_.blank({22, 1}, kStartBlank);
    state_.promptCode = state_.endPromptWide + state_.endPromptBase + state_.endPromptKey;
    firstTitle_ = true;
    clearWorkArea();
    form_.normalColour();
}

void Situation::clearWorkArea() {
    if (firstTitle_) form_.blank({5, 1}, kRowBlank);
    form_.clearWorkArea();
    if (firstTitle_) {
        form_.normalColour();
        form_.showHeading(kSituationHeadingPlace, kSituationHeading);
        firstTitle_ = false;
    }
}

void Situation::showSectionHeading(const SituationSection& section) {
    form_.showPointed(kSectionHeadingPlace, section.heading);
}

bool Situation::askSection(int s) {
    const long first = whole(state_.textFirstRecord) + situation::kQuestionRecords * s;
    const std::string question =
        cutQuestion(machine_.files.read(kTextFile, first) + machine_.files.read(kTextFile, first + 1));
    // It ends at column 78; a question of 79 characters (its last one a blank) starts at column 1.
    const int column = std::max(1, kQuestionEnd + 1 - static_cast<int>(question.size()));
    Display& d = machine_.display;
    d.setCursorVisible(false);
    form_.printAt({FormEngine::kQuestionRow, column}, question);
    d.newLine();
    const char answer = form_.readYesNo();
    form_.blank({FormEngine::kQuestionRow, 1}, kRowBlank);
    return FormEngine::isYes(answer);
}

void Situation::enterSections() {
    for (int s = 0; s < kSections; ++s) {
        const SituationSection& section = sections_[static_cast<std::size_t>(s)];
        if (!askSection(s)) {
            // Keep the later sections' explanations in step.
            form_.skipExplanationBlocks(static_cast<int>(section.items.size()));
            continue;
        }
        form_.normalColour();
        clearWorkArea();
        showSectionHeading(section);
        auto& entries = entries_[static_cast<std::size_t>(s)];
        sectionFlags_[static_cast<std::size_t>(s)] = form_.enterPage(section.items, entries);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            joined_[static_cast<std::size_t>(s)][i] = entries[i].line1 + " " + entries[i].line2;
        }
    }
    noteEntries();
    const bool all = std::all_of(sectionFlags_.begin(), sectionFlags_.end(), [](bool f) { return f; });
    state_.answers[kSituationFlag] = all ? kAllSectionsFilled : kNotAllSectionsFilled;
}

void Situation::noteEntries() const {
    std::vector<SituationSectionEntries>& noted = state_.learnerRecord.situation;
    noted.clear();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        SituationSectionEntries section{recordedEntry(sections_[s].heading, {}).label, sectionFlags_[s], {}};
        for (std::size_t i = 0; i < sections_[s].items.size(); ++i) {
            section.items.push_back(recordedEntry(sections_[s].items[i].text, entries_[s][i]));
        }
        noted.push_back(std::move(section));
    }
}

bool Situation::printing() const {
    return form_.printing() && std::any_of(sectionFlags_.begin(), sectionFlags_.end(), [](bool f) { return f; });
}

// Every section is printed, declined ones with empty values.
std::vector<std::string> Situation::sheet() const {
    std::vector<std::string> lines = {"", "        " + std::string(kSituationHeading)};
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        lines.insert(lines.end(), s == 0 ? 1 : 2, "");
        lines.emplace_back(sections_[s].heading);
        lines.emplace_back();
        for (std::size_t i = 0; i < sections_[s].items.size(); ++i) {
            lines.push_back(">" + std::string(sections_[s].items[i].text));
            lines.push_back("     " + joined_[s][i]);
        }
    }
    lines.emplace_back("\f");
    return lines;
}

void Situation::printOrShow() {
    const bool printed = form_.print([&](Printer& printer) {
        printer.beginSheet();
        for (const auto& line : sheet()) printer.line(line);
        printer.endSheet();
    });
    if (!printed) showOnScreen();
}

// The printer failed: the fault text, then each section with entries on a
// screen of its own.
void Situation::showOnScreen() {
    form_.showFaultText();
    firstTitle_ = true;
    clearWorkArea();
    bool first = true;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        if (!sectionFlags_[s]) continue;
        if (!first) form_.spaceBarWait({24, kSituationStyle.fallbackPromptColumn});
        first = false;
        form_.normalColour();
        clearWorkArea();
        showSectionHeading(sections_[s]);
        form_.showStoredPage(sections_[s].items, entries_[s]);
    }
}

}  // namespace

void runSituation(Machine& machine, CourseState& state) {
    Situation situation(machine, state);
    Frame frame(machine, state);
    frame.promptWaitOrQuit();

    situation.startUp();
    situation.enterSections();
    if (situation.printing()) situation.printOrShow();

    frame.endLineAtRow(kHandBackRow);
    frame.handBack("2579", state.promptCode);
}

}  // namespace sc
