/*
 * Checks a course by following its script as the lesson would run it, and draws the course map
 * from the same pass. Checker::run cuts the script into commands, tests each by itself, then
 * carries a Flow state from the entry section and the bookmarks along the ways between commands
 * until no state changes; only then is each reached command tested against what may be open,
 * loaded or defined there. flowOf reads what that pass leaves, so it comes after run. Course
 * sources are first built into a temporary folder, and the results are pointed back at the source
 * lines.
 */
#include "authoring/course_checker.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <cctype>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>

#include "authoring/authoring_error.hpp"
#include "authoring/checked_course.hpp"
#include "authoring/course_builder.hpp"
#include "authoring/helpbox_converter.hpp"
#include "authoring/name_set.hpp"
#include "authoring/page_wrap.hpp"
#include "authoring/program_colours.hpp"
#include "authoring/program_needs.hpp"
#include "authoring/script_format.hpp"
#include "display/display_programs.hpp"
#include "driver/driver_programs.hpp"
#include "quiz/quiz_programs.hpp"
#include "platform/cga_colours.hpp"
#include "platform/cp437.hpp"
#include "platform/colour_contrast.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/temporary_folder.hpp"
#include "state/picture_words.hpp"
#include "state/prompt_place.hpp"
#include "state/record_text.hpp"
#include "state/settings_reader.hpp"

namespace sc {
namespace fs = std::filesystem;
namespace {

constexpr char kSettingsFile[] = "course.toml";
// The script's commands begin at the record after this one; readScript and checkEntry both count
// from it.
constexpr long kEntryRecord = 3;
constexpr long kAnswersLast = 61;
constexpr long kAnswerSlotsLast = 10;
constexpr long kMostMenuItems = 20;
constexpr int kLayoutSlots = 10;
// Image buffers 0 (the course's picture buffer) to 3, in bytes.
constexpr std::array<std::size_t, 4> kBufferBytes = {1002, 2002, 4002, 7952};
constexpr int kScreenWidth = 320, kScreenHeight = 200;
// The first two names of the checker's name table.
constexpr int kNoText = 0;   // no text file is open; an image buffer holds nothing
constexpr int kMissing = 1;  // the open-text or load-image named a file the course lacks (reported there)
const std::string kNoTextName, kMissingName = "?";
// The screens a command may find (Flow::screens), by screen kind.
constexpr std::size_t kGraphics = 0, kNarrow = 1, kWide = 2, kUnknownScreen = 3;

// Kind D, the current screen, and any unknown letter give kUnknownScreen, which flow() takes to
// mean that the command leaves the standing screen as it was.
std::size_t screenOfKind(std::string_view kind) {
    return kind == "A" ? kGraphics : kind == "B" ? kNarrow : kind == "C" ? kWide : kUnknownScreen;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A file that cannot be opened gives an empty string and no error, unlike readWholeFile.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string range(long first, long last) { return std::to_string(first) + "-" + std::to_string(last); }

// One command of the script, which may span several records. `record` is the 1-based number of its
// first record, the number gotos and findings use. `text` looks into Checker::scriptBytes_, so
// that string must not change once commands exist.
struct Command {
    long record = 0;
    long count = 0;
    long code = 0;
    std::string_view text;  // its records, in the script's bytes
};

// A command's operands as the course's layouts cut them out, from operand 1 (element 0 is empty).
using Operands = std::vector<std::string_view>;

// What may hold when a command runs, over every way the lesson reaches it.
struct Flow {
    // False until a way first arrives; until then the other fields mean nothing and join
    // overwrites them.
    bool reached = false;
    NameSet texts;                    // the text files that may be open (kNoText: none)
    std::bitset<kLayoutSlots> slots;  // the layout slots surely defined in this run of the driver
    bool menuLoaded = false;          // a menu-load surely ran in this run of the driver
    std::array<NameSet, 4> buffers;   // the images each image buffer may hold (kNoText: none)
    std::bitset<4> screens;           // the screens that may stand: kGraphics, kNarrow, kWide, kUnknownScreen
    bool namesCopied = false;         // a namecopy surely ran, so the fill-ins hold the learner's names

    // The state where the course starts or resumes: no text file open, all four image buffers
    // empty, no layouts or menu, and an unknown screen.
    static Flow start() {
        Flow f;
        f.reached = true;
        f.texts = NameSet(kNoText);
        for (auto& b : f.buffers) b = NameSet(kNoText);
        f.screens.set(kUnknownScreen);
        return f;
    }

    // Joins another way in; true when this changed.
    bool join(const Flow& o) {
        // The first way in is copied whole. Joining it with the default state would wrongly clear
        // the "surely" fields, which are false or empty there.
        if (!reached) {
            *this = o;
            return true;
        }
        // What may hold is united and what surely holds is intersected. If one way defines layout
        // slots 1 and 2 and another 2 and 3, only slot 2 stays sure, while the text files of both
        // ways may be open. Since the one kind only grows and the other only shrinks, the joining
        // in flow() comes to an end.
        bool changed = texts.insertAll(o.texts);
        const auto joinedSlots = slots & o.slots;
        changed = changed || joinedSlots != slots || (menuLoaded && !o.menuLoaded);
        slots = joinedSlots;
        menuLoaded = menuLoaded && o.menuLoaded;
        changed = changed || (screens | o.screens) != screens || (namesCopied && !o.namesCopied);
        screens |= o.screens;
        namesCopied = namesCopied && o.namesCopied;
        // insertAll stands first in the expression so that it runs for each buffer; with `changed`
        // first, the short circuit would skip the remaining buffers.
        for (std::size_t i = 0; i < buffers.size(); ++i) changed = buffers[i].insertAll(o.buffers[i]) || changed;
        return changed;
    }

    // The driver starts again after an exercise: its own layouts, menu and buffers 1 to 3 are gone.
    void driverRestarts() {
        // The open text file, image buffer 0 and namesCopied are left alone, because they outlast
        // a launch.
        slots.reset();
        screens.reset();
        screens.set(kUnknownScreen);  // the program's own
        menuLoaded = false;
        // Starts at 1, as buffer 0 is the course's own and keeps its picture over a launch.
        for (std::size_t i = 1; i < buffers.size(); ++i) buffers[i] = NameSet(kNoText);
    }
};

// Holds one check of one built course folder. run() is called once and fills the members that
// flowOf() and scriptName() read afterwards; the findings go to the Findings object given by the
// caller, which must outlive the Checker.
class Checker {
public:
    Checker(const fs::path& dir, CourseSettings settings, Findings& findings)
        : dir_(dir), course_(dir, settings, findings), format_(settings), findings_(findings) {
        script_ = settings.scriptFile;
        // These two must be entered first and in this order, so that the name table gives them the
        // numbers 0 and 1 that kNoText and kMissing stand for.
        names_.id(kNoTextName);
        names_.id(kMissingName);
    }

    // The steps build on one another: readScript fills the command index, checkEntry and
    // checkCommand look targets up in it, and checkCommand gathers the launched programs that the
    // colour checks at the end need. Without a script, or with one too short for an entry record,
    // only the settings and the folder's files are checked.
    void run() {
        checkSettings();
        checkFolderFiles();
        const auto name = course_.find(script_, kSettingsFile, 0);
        if (!name) {
            report(kSettingsFile, 0, "names the lesson script " + script_ + ", which the course folder does not have");
            return;
        }
        // From here on the script goes by the name the folder has for it, which may differ in case
        // from the settings, so the findings and the map name the real file.
        script_ = *name;
        if (!readScript()) return;
        checkEntry();
        for (const Command& c : commands_) checkCommand(c);
        flow();
        // The programs paint their texts in the palette's slots and a few fixed colours.
        for (const std::string& problem : programContrastProblems(course_.settings().palette, launched_))
            report(kSettingsFile, 0, problem);
        if (chartProgramLaunched_) {
            const auto& p = course_.settings().palette;
            // With slot 2 at colour 3, slot 5 must be 6. This is asked only when the script
            // launches a program that uses the chart colours.
            if (p[5] != 9 - p[2]) {
                report(kSettingsFile, 0,
                       "palette slot 5 is " + std::to_string(p[5]) + ", not 9 - slot 2 (" + std::to_string(9 - p[2]) +
                           "), as the chart programs' blocks need");
            }
        }
    }

    // After run(): the script's commands as the map draws them.
    CourseFlow flowOf() const {
        CourseFlow out;
        out.title = course_.settings().title;
        out.lessons = course_.settings().lessons;
        // The first entry point is the entry section only when checkEntry accepted it; otherwise a
        // bookmark may stand first, so 0 is given for none.
        out.entry = entryFound_ ? entryPoints_.front() : 0;
        for (std::size_t i = 0; i < commands_.size(); ++i) {
            const Command& c = commands_[i];
            FlowStep step;
            step.record = c.record;
            step.code = c.code;
            // run() may have stopped before flow(), which leaves reached_ and next_ empty; the
            // size tests here and below turn that into steps not reached and without ways on.
            step.reached = i < reached_.size() && reached_[i];
            if (c.code == 1) step.program = programOf(c);
            if (auto it = firstLines_.find(c.record); it != firstLines_.end()) step.firstLine = cp437::toUtf8(it->second);
            // next_ holds a set, so the ways out come ordered by record and label, and a way
            // followed several times in flow() appears once.
            if (i < next_.size()) step.next.assign(next_[i].begin(), next_[i].end());
            step.where = script_ + ", record " + std::to_string(c.record);
            out.steps.push_back(std::move(step));
        }
        return out;
    }
    const std::string& scriptName() const { return script_; }

private:
    void report(const std::string& file, long record, const std::string& message) {
        findings_.add(file, record, message);
    }
    void report(const Command& c, const std::string& message) { findings_.add(script_, c.record, message); }

    // ---- Settings and the folder's files ---------------------------------------------------------------------------

    void checkSettings() {
        const CourseSettings& s = course_.settings();
        for (const auto& [launch, program] : s.programs) {
            if (!isKnownProgram(program))
                report(kSettingsFile, 0,
                       "[programs] " + launch + " names \"" + program + "\", which is no course program");
        }
        // The hand-back prompt codes the exercises add up (their prompt number is the low four bits).
        const std::pair<const char*, long> sums[] = {
            {"endPromptWide + endPromptBase + endPromptKey", s.endPromptWide + s.endPromptBase + s.endPromptKey},
            {"endPromptNarrow + endPromptBase + endPromptKey", s.endPromptNarrow + s.endPromptBase + s.endPromptKey},
            {"endPromptKey", s.endPromptKey},
            {"endPromptWide + endPromptBase + 1", s.endPromptWide + s.endPromptBase + 1}};
        for (const auto& [what, sum] : sums) {
            // The sum is a code of seven bits that checkHandBackPrompt takes apart: the low four
            // are the prompt number, 16 and 32 the screen kind, 64 the alignment. For example 37 =
            // 32 + 5 is prompt 5 on a kind B screen. The number is looked at only when the sum is
            // in range.
            if (sum < 0 || sum > 127) {
                report(kSettingsFile, 0,
                       what + std::string(" is ") + std::to_string(sum) + ", not a hand-back prompt code 0-127");
            } else if ((sum & 15) > 9) {
                report(kSettingsFile, 0,
                       what + std::string(" gives prompt number ") + std::to_string(sum & 15) + ", outside 1-9");
            }
        }
    }

    void checkFolderFiles() {
        std::error_code ec;
        // Files are tested here whether or not the script uses them. Folders inside the course
        // folder are passed over, not entered.
        for (const auto& entry : fs::directory_iterator(dir_, ec)) {
            if (!entry.is_regular_file(ec)) continue;
            const std::string name = entry.path().filename().string();
            const std::string ext = upper(entry.path().extension().string());
            if (ext == ".DAT") {
                const auto size = entry.file_size(ec);
                // A file of 100 bytes, for instance, is two records and 20 bytes over.
                if (size % 40 != 0)
                    report(name, 0,
                           "is " + std::to_string(size) + " bytes, not a whole number of 40-character records");
            } else if (ext == ".HLP") {
                const std::string bytes = readAll(entry.path());
                const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                         bytes.size());
                for (const auto& problem : helpBoxProblems(data)) report(name, 0, problem);
            }
        }
    }

    // ---- The script ------------------------------------------------------------------------------------------------

    bool readScript() {
        // The bytes stay in a member because records_ and each Command's text are views into them.
        scriptBytes_ = readAll(dir_ / script_);
        const std::string_view bytes = scriptBytes_;
        // An uneven length is reported but does not stop the check; the whole records before the
        // tail are still read.
        if (bytes.size() % kScriptRecord != 0) {
            report(script_, 0,
                   "is " + std::to_string(bytes.size()) + " bytes, not a whole number of 19-character records");
        }
        for (std::size_t at = 0; at + kScriptRecord <= bytes.size(); at += kScriptRecord)
            records_.push_back(bytes.substr(at, kScriptRecord));
        // checkEntry reads the third record without a test of its own, so a shorter script has to
        // end here.
        if (records_.size() < static_cast<std::size_t>(kEntryRecord)) {
            report(script_, 0, "has no entry record (record 3)");
            return false;
        }
        // The commands follow each other from record 4.
        long n = kEntryRecord + 1;
        while (n <= count()) {
            // A command's first record tells how many records it takes. One at record 4 that takes
            // five puts the next command at record 9. Nothing else marks where a command begins,
            // so the steps have to follow each other from the start.
            const long records = format_.recordCount(records_[static_cast<std::size_t>(n - 1)]);
            Command c{n, records, numberAt(records_[static_cast<std::size_t>(n - 1)], 1, 2), {}};
            if (n + records - 1 > count()) {
                report(c, "the command needs " + std::to_string(records) + " records, but the script ends at record " +
                              std::to_string(count()));
                // Past a command that is cut off no later start can be known, so reading stops,
                // but the commands found so far are still checked.
                break;
            }
            c.text = bytes.substr(static_cast<std::size_t>(n - 1) * kScriptRecord,
                                  static_cast<std::size_t>(records) * kScriptRecord);
            // Maps the first record to the command's place in commands_, taken before push_back so
            // the size is the new index.
            index_[n] = commands_.size();
            commands_.push_back(c);
            n += records;
        }
        return true;
    }

    long count() const { return static_cast<long>(records_.size()); }
    bool isCommand(long record) const { return index_.count(record) != 0; }

    // A record number the lesson goes on at must be the first record of a command.
    bool checkTarget(const Command& c, long target, const std::string& what) {
        // Being inside the script is not enough: a target in the middle of a command would make
        // the driver read its operands as a new command.
        if (isCommand(target)) return true;
        if (target < 1 || target > count()) {
            report(c, what + " goes to record " + std::to_string(target) + ", outside the script's records 1-" +
                          std::to_string(count()));
        } else {
            report(c,
                   what + " goes to record " + std::to_string(target) + ", which is not the first record of a command");
        }
        return false;
    }

    void checkEntry() {
        // The entry section is four digits from column 15 of record 3; blank or zero counts as not
        // set.
        const long entry = numberAt(records_[kEntryRecord - 1], 15, 4);
        if (entry == 0) {
            report(script_, kEntryRecord,
                   "the entry record names no entry section (the course stops with \"ESECT Not Defined\")");
            return;
        }
        const Command entryCommand{kEntryRecord, 1, -1, records_[kEntryRecord - 1]};
        if (checkTarget(entryCommand, entry, "the entry section")) {
            // Put in before flow() adds the bookmarks, so it is first in the list; flow() and
            // flowOf() count on that together with entryFound_.
            entryPoints_.push_back(entry);
            entryFound_ = true;
        }
    }

    // Cuts a command's text by the course's layout for its code. The layout's first two digits are
    // the starting column and each further pair is a width: "030401" makes operand 1 columns 3-6
    // and operand 2 column 7. The code must be one that has a layout, so callers pass only codes
    // they have already matched.
    Operands operands(long code, std::string_view text) const {
        Operands out(1);
        out.reserve(32);
        const std::string& layout = course_.settings().commandLayouts[static_cast<std::size_t>(code)];
        long column = numberAt(layout, 1, 2);
        for (std::size_t i = 2; i + 2 <= layout.size(); i += 2) {
            const long width = numberAt(layout, static_cast<long>(i) + 1, 2);
            out.emplace_back(columns(text, column, width));
            column += width;
        }
        // Filled up with empty views to 32 elements, so that callers may read an operand such as
        // p[24] even when a course's layout is shorter.
        out.resize(std::max<std::size_t>(out.size(), 32));
        return out;
    }

    // The launch name stands in columns 20-23 and is looked up in upper case. An empty result
    // means the program table lacks it, which checkCommand reports and the other callers take as
    // an unknown launch.
    std::string programOf(const Command& c) const {
        const std::string name = upper(columns(c.text, 20, 4));
        auto it = course_.settings().programs.find(name);
        return it == course_.settings().programs.end() ? std::string() : it->second;
    }

    // The place is four digits, row then column: "2401" is row 24, column 1. Columns up to 80 pass
    // for any screen here; whether the text fits a 40-column screen is for checkPromptFits.
    void checkPromptPlace(const Command& c, std::string_view place, const std::string& what) {
        const long row = numberAt(place, 1, 2), column = numberAt(place, 3, 2);
        if (row < 1 || row > 25 || column < 1 || column > 80) {
            report(c, what + " stands at row " + std::to_string(row) + ", column " + std::to_string(column) +
                          ", off the screen");
        }
    }

    // A prompt that the screen's edge cuts, placed as the driver places it from
    // its row, column and alignment. A screen kind other than B or C (the current
    // screen, or not known here) counts as fitting when either width takes it.
    void checkPromptFits(const Command& c, const std::string& what, const std::string& text, std::string_view place,
                         std::string_view kind) {
        const long row = numberAt(place, 1, 2), column = numberAt(place, 3, 2);
        // A place off the screen is left to checkPromptPlace, so that one mistake does not give
        // two findings.
        if (row < 1 || row > 25 || column < 1 || column > 80 || text.empty()) return;
        const std::string alignment(columns(place, 5, 1));
        std::optional<PlacedPrompt> cut;
        long cutWidth = 0;
        for (const long width : {40L, 80L}) {
            // Kind C is tried at 80 columns only, A and B at 40 only, and any other kind at both.
            if ((kind == "C" && width == 40) || ((kind == "A" || kind == "B") && width == 80)) continue;
            PlacedPrompt placed = placePromptText(text, column, alignment, width - 1);
            // One width that shows the prompt whole is enough, so the search ends without a
            // finding.
            if (placed.shown.size() == text.size()) return;
            cut = std::move(placed);  // the widest screen's, the least cut
            cutWidth = width;
        }
        if (!cut) return;
        report(c, what + " (\"" + text + "\", " + std::to_string(text.size()) + " characters) does not fit the " +
                      std::to_string(cutWidth) + "-column screen from row " + std::to_string(row) + ", column " +
                      std::to_string(column) + " (alignment " + (alignment == "R" ? "R, from the column" : "\"" + alignment + "\", up to the column") +
                      "): the learner sees \"" + cut->shown + "\"");
    }

    // The prompt a program leaves for the driver to show when it hands back: its
    // code carries the screen kind and the alignment (Q or R), its place is fixed.
    void checkHandBackPrompt(const Command& c, const std::string& program) {
        const CourseSettings& s = course_.settings();
        // The programs that hand back with a prompt of the course's end-prompt parts.
        const std::map<std::string_view, HandBackPrompt> handBacks = {
            {titles::kProgram.card.name, titles::kHandBack},       {chunks::kProgram.card.name, chunks::kHandBack},
            {worksheet::kProgram.card.name, worksheet::kHandBack}, {quiz::kProgram.card.name, quiz::kHandBack},
            {checklist::kProgram.card.name, checklist::kHandBack},
        };
        auto it = handBacks.find(program);
        // A program that is not in this list hands back without a prompt built from the settings,
        // so there is nothing to measure.
        if (it == handBacks.end()) return;
        const long code = handBackCode(it->second, s);
        const long prompt = code & 15;
        // Besides avoiding a second report, this keeps the index into promptTexts below within the
        // nine prompts.
        if (code < 0 || code > 127 || prompt < 1 || prompt > 9) return;  // the settings' finding
        // Both bits of 48 mean C, bit 32 alone B, anything else A. Code 117 = 64 + 48 + 5 is
        // prompt 5 on a kind C screen with alignment R.
        const std::string kind = (code & 48) == 48 ? "C" : (code & 32) ? "B" : "A";
        checkPromptFits(c, "the hand-back prompt " + std::to_string(prompt) + " of " + program,
                        s.promptTexts[static_cast<std::size_t>(prompt - 1)],
                        std::string(it->second.place) + ((code & 64) ? "R" : "Q"), kind);
    }

    void checkScreenKind(const Command& c, std::string_view kind, std::string_view palette, bool drawn) {
        if (kind != "A" && kind != "B" && kind != "C" && kind != "D") {
            report(c, "the screen kind \"" + std::string(kind) + "\" is none of A, B, C, D");
        } else if (kind == "A" && drawn && palette != "E" && palette != "F" && palette != "G") {
            report(c, "the graphics screen's palette \"" + std::string(palette) + "\" is none of E, F, G");
        }
    }

    // What a command asks for whatever way it is reached.
    void checkCommand(const Command& c) {
        // Tests that hold however the command is reached, so they run on commands no way leads to
        // as well. Codes 8 and 10 depend on what ran before them and are left to checkReached.
        switch (c.code) {
            case 1: {
                const std::string program = programOf(c);
                if (program.empty()) {
                    report(c, "launches " + std::string(columns(c.text, 20, 4)) +
                                  ", which is not in the course's program table");
                } else {
                    // What is noted here, and in launched_ below, is read by run() after all
                    // commands are done, for the palette checks.
                    if (usesChartColours(program)) chartProgramLaunched_ = true;
                    launched_.insert(program);
                    checkHandBackPrompt(c, program);
                }
                break;
            }
            case 2: {
                const auto p = operands(2, c.text);
                checkScreenKind(c, p[1], p[2], true);
                checkPromptPlace(c, p[12], "the question's prompt");
                // From column 61 stand the key characters, then a four-digit record for each.
                // Trailing blanks are cut first, because the number of keys is worked out from the
                // length.
                std::string keys(columnsFrom(c.text, 61));
                while (!keys.empty() && keys.back() == ' ') keys.pop_back();
                // Each key takes five characters, one for itself and four for its target.
                // "AB00120034" is 10 long, so two keys: A goes to record 12 at columns 3-6, B to
                // record 34 at columns 7-10.
                const std::size_t k = keys.size() / 5;
                if (k < 2)
                    report(c, "the question has " + std::to_string(k) + (k == 1 ? " key" : " keys") +
                                  "; a question needs at least two");
                for (std::size_t i = 1; i <= k; ++i) {
                    checkTarget(c, numberAt(keys, static_cast<long>(k + 4 * i - 3), 4),
                                "the question's key " + std::string(1, keys[i - 1]));
                }
                break;
            }
            case 3:
                checkTarget(c, numberAt(c.text, 5, 4), "the goto");
                break;
            case 4: {
                const long slot = numberAt(c.text, 11, 2);
                if (slot < 0 || slot > kAnswerSlotsLast)
                    report(c, "the menu-load's answer slot " + std::to_string(slot) + " is outside 0-10");
                // The choices are single digits in columns 13 and 15. Whether the menu has that
                // many items needs the text file and is tested in checkMenuItems.
                const long first = numberAt(c.text, 13, 1), last = numberAt(c.text, 15, 1);
                if (first < 1 || last > 9 || first > last)
                    report(c, "the menu-load's choices " + range(first, last) + " are not a range within 1-9");
                break;
            }
            case 6: {
                const auto p = operands(6, c.text);
                checkScreenKind(c, p[1], p[2], true);
                const long prompt = readNumber(p[11]);
                if (prompt < 0 || prompt > 9)
                    report(c, "the page's prompt number " + std::to_string(prompt) + " is outside 1-9 (0: no prompt)");
                // The upper limit is repeated here because the number indexes promptTexts; one out
                // of range was reported above and must not reach it.
                if (prompt > 0 && prompt <= 9) {
                    checkPromptPlace(c, p[12], "the page's prompt");
                    checkPromptFits(c, "the page's prompt " + std::to_string(prompt),
                                    course_.settings().promptTexts[static_cast<std::size_t>(prompt - 1)], p[12], p[1]);
                }
                break;
            }
            case 7: {
                const long element = numberAt(c.text, 5, 2);
                if (element < 0 || element > kAnswersLast)
                    report(c, "the branch tests answers element " + std::to_string(element) + ", outside 0-61");
                for (long target : branchTargets(c)) {
                    // A target of 0 gives no way for that answer, and the lesson goes on with the
                    // next command.
                    if (target != 0) checkTarget(c, target, "the branch");
                }
                break;
            }
            case 9: {
                const auto p = operands(9, c.text);
                // Loading the image here finds its faults even when no way reaches the command.
                // flow() asks for it again with the same file and capacity, gets the kept outcome,
                // and Findings drops any repeated finding.
                course_.image(course_.settings().courseDir + std::string(p[1]) + ".SCR", kBufferBytes[bufferNumber(p[2])], script_,
                              c.record);
                break;
            }
            case 12: {
                const auto p = operands(12, c.text);
                checkScreenKind(c, p[1], p[2], true);
                break;
            }
            case 13: {
                // Prompt 0 sets no prompt: the course goes on without waiting.
                const long prompt = numberAt(c.text, 3, 1);
                if (prompt < 0 || prompt > 9)
                    report(c, "the set-prompt's prompt number " + std::to_string(prompt) + " is outside 0-9");
                if (prompt > 0) {
                    // The place is the five columns from 4: row, column and alignment. No screen
                    // kind is given in this command, so the empty kind below lets the prompt pass
                    // when either width shows it whole.
                    checkPromptPlace(c, columns(c.text, 4, 5), "the prompt");
                    checkPromptFits(c, "the set-prompt's prompt " + std::to_string(prompt),
                                    course_.settings().promptTexts[static_cast<std::size_t>(prompt - 1)],
                                    columns(c.text, 4, 5), "");
                }
                break;
            }
            case 15: {
                const auto p = operands(15, c.text);
                checkScreenKind(c, p[1], p[2], true);
                checkMenuColours(c, p);
                break;
            }
            default:
                if (c.code < 0 || c.code > 16)
                    report(c, "command code " + std::to_string(c.code) + " is none of 00-16; the driver skips it");
                break;
        }
    }

    std::vector<long> branchTargets(const Command& c) const {
        // The targets are four digits each from column 7, and columns 3-4 say how much longer than
        // the fixed part the command is. A total length of 18 leaves 12 characters after the first
        // six, so three targets. Zeros are kept, since a target's position is the answer it stands
        // for.
        const long length = format_.fixedLength(7) + numberAt(c.text, 3, 2);
        std::vector<long> out;
        for (long j = 1; 4 * j <= length - 6; ++j) out.push_back(numberAt(columnsFrom(c.text, 7), 4 * j - 3, 4));
        return out;
    }

    static std::size_t bufferNumber(std::string_view operand) {
        const long b = readNumber(operand);
        // Anything but 1 to 3 counts as buffer 0, so the result always indexes the arrays of four.
        return b >= 1 && b <= 3 ? static_cast<std::size_t>(b) : 0;
    }

    // ---- The lesson's ways through the script ---------------------------------------------------------------------

    void flow() {
        // Command 16 is a bookmark: the course can resume at the command after it, so that command
        // becomes an entry point. The last command has none after it, which the address test
        // guards; &c + 1 works because commands_ is one contiguous vector.
        for (const Command& c : commands_) {
            if (c.code == 16 && &c != &commands_.back()) entryPoints_.push_back((&c + 1)->record);
        }
        // For each command, the state as it starts, joined over the ways found so far. A command
        // goes on the work list each time its state changes, so loops in the lesson are followed
        // until they settle.
        std::vector<Flow> at(commands_.size());
        next_.assign(commands_.size(), {});
        std::deque<std::size_t> work;
        std::size_t current = 0;  // the command whose ways out are followed
        bool fromCommand = false;
        // Carries a state along one way. The way is noted for the map before the target is looked
        // up, so the map also shows one to a record that is no command, which checkTarget has
        // reported. While fromCommand is false, as for the entry points, no way is noted.
        auto reach = [&](long record, const Flow& f, const std::string& label = "") {
            if (fromCommand) next_[current].emplace(record, label);
            auto it = index_.find(record);
            if (it == index_.end()) return;
            // A state that adds nothing new is not followed again; this is what ends the loop.
            if (at[it->second].join(f)) work.push_back(it->second);
        };
        // The course resumes after a bookmark with the state block it saved: the
        // fill-ins namecopy made then are still there.
        for (std::size_t e = 0; e < entryPoints_.size(); ++e) {
            Flow start = Flow::start();
            start.namesCopied = e > 0 || entryPoints_[0] != entryPoints_[e];
            reach(entryPoints_[e], start);
        }
        while (!work.empty()) {
            const std::size_t i = work.front();
            work.pop_front();
            current = i;
            fromCommand = true;
            const Command& c = commands_[i];
            // A copy: below it is turned into the state after the command, while at[i] must stay
            // the state on arrival for checkReached.
            Flow f = at[i];
            // Without a text file the course stops at the first command that reads one; the
            // commands after it are not blamed for the same fault.
            if (readsTextFile(c) && f.texts.erase(kNoText)) f.texts.insert(kMissing);
            // A page, a question, a menu or a set-screen of kind A, B or C leaves its screen standing.
            if (c.code == 2 || c.code == 6 || c.code == 12 || c.code == 15) {
                const std::size_t screen = screenOfKind(operands(c.code, c.text)[1]);
                // A command of kind D draws on the standing screen, so the set of possible screens
                // is left as it came.
                if (screen != kUnknownScreen) {
                    f.screens.reset();
                    f.screens.set(screen);
                }
            }
            bool fallsThrough = true;
            switch (c.code) {
                case 0: {
                    // The entry record names the section of the last bookmark passed: any of them
                    // may be it. The map draws the way back to the start of this lesson.
                    f.texts = NameSet(kNoText);
                    // The state goes to each entry point, but only one arrow is wanted on the map,
                    // so noting is switched off here and the arrow is added by hand below.
                    fromCommand = false;
                    for (long e : entryPoints_) reach(e, f);
                    long lessonStart = entryFound_ ? entryPoints_.front() : 0;
                    // Takes the latest entry point at or before this record. With the entry
                    // section at 4 and bookmarks at 40 and 90, a restart at record 60 goes back to
                    // 40.
                    for (std::size_t e = entryFound_ ? 1 : 0; e < entryPoints_.size(); ++e)
                        if (entryPoints_[e] <= c.record) lessonStart = std::max(lessonStart, entryPoints_[e]);
                    if (lessonStart != 0) next_[i].emplace(lessonStart, "restart");
                    fallsThrough = false;
                    break;
                }
                case 1: {
                    const std::string program = programOf(c);
                    // A launch of a name the table lacks stops the course (its own finding); the
                    // commands after it are taken as reached, so they are not blamed for it.
                    fallsThrough = program != kExitProgram.card.name;
                    // Done before namesCopied is set, though a restart does not clear that field:
                    // the names stay in the state block.
                    f.driverRestarts();
                    if (program == "namecopy") f.namesCopied = true;
                    break;
                }
                case 2: {
                    std::string keys(columnsFrom(c.text, 61));
                    while (!keys.empty() && keys.back() == ' ') keys.pop_back();
                    const std::size_t k = keys.size() / 5;
                    // Each key is a way of its own, labelled with the key for the map. A question
                    // never goes on to the command after it, unless a key leads there.
                    for (std::size_t key = 1; key <= k; ++key)
                        reach(numberAt(keys, static_cast<long>(k + 4 * key - 3), 4), f, std::string(1, keys[key - 1]));
                    fallsThrough = false;
                    break;
                }
                case 3:
                    reach(numberAt(c.text, 5, 4), f);
                    fallsThrough = false;
                    break;
                case 4:
                    f.menuLoaded = true;
                    break;
                case 7: {
                    const std::string element = std::to_string(numberAt(c.text, 5, 2));
                    const auto targets = branchTargets(c);
                    for (std::size_t j = 0; j < targets.size(); ++j) {
                        // The first target is taken when the answer is 1, the second when it is 2,
                        // and so on. fallsThrough stays true, since an answer without a target
                        // goes on to the next command.
                        if (targets[j] != 0) reach(targets[j], f, "answers[" + element + "] = " + std::to_string(j + 1));
                    }
                    break;
                }
                case 8: {
                    const std::string name(columns(c.text, 11, 4));
                    // With "xxxx" the open-text keeps the file already open and only reads header
                    // lines from it, so the set of open files stays.
                    if (name != "xxxx") {
                        const auto found =
                            course_.find(course_.settings().courseDir + name + ".DAT", script_, c.record);
                        // Replaces the whole set: after an open-text just this file can be open. A
                        // file the folder lacks becomes kMissing, so the commands that read it are
                        // not reported for the same fault.
                        f.texts = NameSet(found ? names_.id(*found) : kMissing);
                    }
                    break;
                }
                case 9: {
                    const auto p = operands(9, c.text);
                    const CourseImage* image = course_.image(course_.settings().courseDir + std::string(p[1]) + ".SCR",
                                                             kBufferBytes[bufferNumber(p[2])], script_, c.record);
                    // As with texts, a load replaces what the buffer held, and a failed load
                    // leaves kMissing, which checkPut passes over.
                    f.buffers[bufferNumber(p[2])] = NameSet(image ? names_.id(image->name) : kMissing);
                    break;
                }
                case 14: {
                    const long slot = numberAt(c.text, 3, 1);
                    // The range is tested because std::bitset::set throws for a position it does
                    // not have.
                    if (slot >= 0 && slot < kLayoutSlots) f.slots.set(static_cast<std::size_t>(slot));
                    break;
                }
                default:
                    break;
            }
            if (!fallsThrough) continue;
            if (i + 1 < commands_.size()) {
                // Only a branch labels this way, so the map can tell it from the answers that have
                // a target.
                reach(commands_[i + 1].record, f, c.code == 7 ? "else" : "");
            } else {
                // A command may be taken from the work list several times and report this again;
                // Findings keeps one.
                report(c, "the script ends after this command: the driver would read past its last record");
            }
        }
        reached_.assign(commands_.size(), false);
        for (std::size_t i = 0; i < commands_.size(); ++i) reached_[i] = at[i].reached;
        // The tests wait until all states have settled. In the middle of the loop a layout could
        // still look sure, or a file not yet seen as open, because some way had not arrived.
        for (std::size_t i = 0; i < commands_.size(); ++i) {
            if (at[i].reached) {
                // Commands that only set something up are not reported when unreached; just pages,
                // questions and menus are, as these are what a learner would miss.
                checkReached(commands_[i], at[i]);
            } else if (entryFound_ && (commands_[i].code == 2 || commands_[i].code == 6 || commands_[i].code == 15)) {
                // (Without an entry section the lesson's start is the one finding.)
                report(commands_[i], std::string("nothing leads to this ") +
                                         (commands_[i].code == 6 ? "page" : commands_[i].code == 2 ? "question" : "menu") +
                                         ": no way from the entry section or a bookmark, through gotos, branches, "
                                         "question keys and launches, reaches it");
            }
        }
    }

    bool readsTextFile(const Command& c) const {
        // Columns 3-6 and 7-10 hold the first and last record. A first beyond the last, such as 1
        // and 0, is an empty range and reads nothing, so no open file is needed.
        if (c.code == 2 || c.code == 4 || c.code == 6 || c.code == 15)
            return numberAt(c.text, 3, 4) <= numberAt(c.text, 7, 4);
        if (c.code == 8) return columns(c.text, 11, 4) == "xxxx";
        if (c.code == 1) {
            // A launch that the program table lacks counts as reading no text, because it is
            // reported by itself.
            const std::string program = programOf(c);
            return !program.empty() && readsText(program);
        }
        return false;
    }

    // ---- What a command needs of the way it is reached
    // ----------------------------------------------------------------

    void checkReached(const Command& c, const Flow& f) {
        // Read ahead for all codes, though only those with a record range use them; for the others
        // the columns mean something else.
        const long first = numberAt(c.text, 3, 4), last = numberAt(c.text, 7, 4);
        switch (c.code) {
            case 1: {
                const std::string program = programOf(c);
                if (program.empty()) return;
                Launch launch{script_, c.record, first, last, std::nullopt, nullptr, false};
                // Arguments that are only blanks and colour codes leave launch.args unset, so the
                // program's check can tell "none given" from given ones.
                if (!trimBlanksAndColourCodes(columnsFrom(c.text, 25)).empty())
                    launch.args = launchArguments(columnsFrom(c.text, 25));
                // True as soon as one way may have a picture in buffer 0. A load that failed
                // counts too, being kMissing and not kNoText, so its fault is not reported twice.
                launch.logoLoaded = f.buffers[0].holdsOtherThan(kNoText);
                if (!readsText(program)) {
                    checkProgramNeeds(program, launch, course_);
                    return;
                }
                forEachText(c, f, program + " reads the text file", [&](const CourseText& text) {
                    // Points into CheckedCourse's kept texts and is set anew for each file that
                    // may be open, so the program's needs are checked against each of them.
                    launch.text = &text;
                    checkProgramNeeds(program, launch, course_);
                });
                return;
            }
            case 2:
            case 6: {
                const auto p = operands(c.code, c.text);
                const std::string_view kind = p[1];
                // The slot operand is the 11th of a question and the 15th of a page, and kind D
                // recalls none. With a slot number out of range the check of this command ends
                // here.
                if (kind != "D" && !recalledSlotDefined(c, p[c.code == 2 ? 11 : 15], f)) return;
                forEachText(
                    c, f, c.code == 2 ? "the question reads its text" : "the page reads its text",
                    [&](const CourseText& text) {
                        // checkPage reads the records without further tests, so it may run only on
                        // a range that lies inside the file.
                        if (checkRange(c, text, first, last, c.code == 2 ? "the question's text" : "the page's text"))
                            checkPage(c, p, text, first, last, f);
                    });
                return;
            }
            case 4:
                forEachText(c, f, "the menu-load reads its items", [&](const CourseText& text) {
                    if (checkRange(c, text, first, last, "the menu's items")) checkMenuItems(c, text, first, last);
                });
                return;
            case 8:
                if (columns(c.text, 11, 4) == "xxxx") {
                    forEachText(c, f, "the open-text reads its header lines", [&](const CourseText& text) {
                        for (long r : {first, last}) {
                            if (!text.has(r))
                                report(c, "the header line record " + std::to_string(r) + " is outside " + text.name +
                                              "'s records 1-" + std::to_string(text.count()));
                        }
                    });
                } else {
                    const std::string name =
                        course_.settings().courseDir + std::string(columns(c.text, 11, 4)) + ".DAT";
                    // An existing file needs no more here: flow() has already put it in the state
                    // of the commands that follow.
                    if (!course_.find(name, script_, c.record))
                        report(c, "opens the text file " + name + ", which the course folder does not have");
                }
                return;
            case 10: {
                const auto p = operands(10, c.text);
                // Operands 1 and 2 are the place and 3 the buffer. All images that any way may
                // have left in that buffer are tested at this place.
                checkPut(c, f.buffers[bufferNumber(p[3])], readNumber(p[1]), readNumber(p[2]));
                return;
            }
            case 15: {
                const auto p = operands(15, c.text);
                if (!f.menuLoaded)
                    report(c,
                           "the menu has no menu-load before it in this run of the driver (a launch in between clears "
                           "it)");
                // On a screen that is not B or C, these letters in operand 23 make the menu put
                // buffer 0's picture at the place in operand 24, three digits for x and three for
                // y: "012040" is x 12, y 40.
                if (p[1] != "B" && p[1] != "C" && (p[23] == "L" || p[23] == "M" || p[23] == "N")) {
                    checkPut(c, f.buffers[0], numberAt(p[24], 1, 3), numberAt(p[24], 4, 3));
                }
                forEachText(c, f, "the menu reads its questions", [&](const CourseText& text) {
                    if (checkRange(c, text, first, last, "the menu's questions"))
                        checkMenuQuestions(c, p, text, first, last);
                });
                return;
            }
            default:
                return;
        }
    }

    template <typename Use>
    void forEachText(const Command& c, const Flow& f, const std::string& what, Use use) {
        // Calls `use` once for each file that may be open here, so a page shared by two ways is
        // measured with both texts. A possible kNoText is reported with `what`; a possible
        // kMissing is passed over, having its own finding.
        if (!readsTextFile(c)) return;
        for (const std::string& name : names_.names(f.texts)) {
            if (name == kNoTextName) {
                report(c, what +
                              ", but no text file may be open here (after the course starts or resumes at a bookmark, "
                              "an open-text must come first)");
            } else if (name != kMissingName) {
                if (const CourseText* text = course_.text(name)) use(*text);
            }
        }
    }

    bool checkRange(const Command& c, const CourseText& text, long first, long last, const std::string& what) {
        // An inverted range is empty and passes whatever its numbers are.
        if (first > last || (first >= 1 && last <= text.count())) return true;
        report(c, what + " is records " + range(first, last) + ", outside " + text.name + "'s records 1-" +
                      std::to_string(text.count()));
        return false;
    }

    bool recalledSlotDefined(const Command& c, std::string_view operand, const Flow& f) {
        const long slot = readNumber(operand);
        if (slot < 0 || slot >= kLayoutSlots) {
            // Out of range gives false, as there is no such slot to ask about. A slot that only
            // may be empty is reported below and still gives true, so the page's text is measured
            // as well.
            report(c, "recalls layout slot " + std::to_string(slot) + "; the slots are 0-9");
            return false;
        }
        if (!f.slots.test(static_cast<std::size_t>(slot))) {
            report(c, "recalls layout slot " + std::to_string(slot) +
                          ", which may be empty: no define-layout fills it "
                          "since the driver started (layouts do not survive a launch)");
        }
        return true;
    }

    void checkPut(const Command& c, const NameSet& images, long x, long y) {
        for (const std::string& name : names_.names(images)) {
            if (name == kNoTextName || name == kMissingName) continue;
            // The image is asked for with the largest buffer's capacity. Whether it fits the
            // buffer it was loaded into was tested at the load; here only its width and height are
            // wanted.
            const CourseImage* image =
                course_.image(course_.settings().courseDir + name, kBufferBytes[3], script_, c.record);
            if (!image) continue;
            // A picture with no words says nothing to a learner who listens to the course.
            const std::string key = imageName(name);
            // The second test inserts the key, so an image put by many commands is reported at the
            // first one only.
            if (!course_.settings().programTexts.imageTexts.count(key) && describedAsked_.insert(key).second) {
                report(c, "puts " + name + ", which has no words for a learner who does not see it: give it "
                              "imageTexts." + key + " = \"...\" in course.toml");
            }
            // Places count from 0, so an image may end exactly at the edge: one 160 pixels wide
            // fits at x 160, since 160 + 160 = 320, but not at 161.
            if (x < 0 || y < 0 || x + image->width > kScreenWidth || y + image->height > kScreenHeight) {
                report(c, "puts " + name + " (" + std::to_string(image->width) + "x" + std::to_string(image->height) +
                              " pixels) at (" + std::to_string(x) + ", " + std::to_string(y) +
                              "), where it does not fit on the 320x200 screen");
            }
        }
    }

    // ---- Texts in their areas
    // ------------------------------------------------------------------------------------------

    struct Area {
        // Screen rows and columns counted from 1, with both ends inside the area.
        long top = 0, left = 0, bottom = 0, right = 0;
    };

    static Area areaOf(std::string_view operand) {
        // Four pairs of digits: "05031038" is rows 5 to 10 and columns 3 to 38.
        return {numberAt(operand, 1, 2), numberAt(operand, 3, 2), numberAt(operand, 5, 2), numberAt(operand, 7, 2)};
    }

    // What keeps lines from showing whole in an area of a screen `screenWidth` wide;
    // empty when they fit. An area reaching past the screen's edge writes over
    // what stands at the other side (a box's frame) and is reported as such.
    static std::string fit(const std::vector<std::string>& lines, const Area& a, long screenWidth,
                           const std::string& screenName = "") {
        // With no lines nothing is written, so even an area off the screen does no harm.
        if (lines.empty()) return {};
        if (a.top < 1 || a.left < 1 || a.bottom > 25 || a.right > screenWidth || a.bottom < a.top ||
            a.right < a.left) {
            return "its text area (rows " + range(a.top, a.bottom) + ", columns " + range(a.left, a.right) +
                   ") is not on " +
                   (screenName.empty() ? "the " + std::to_string(screenWidth) + "-column screen" : screenName);
        }
        // Both ends count, so rows 5-10 are six rows and columns 3-38 are 36 columns.
        const long rows = a.bottom - a.top + 1, width = a.right - a.left + 1;
        if (static_cast<long>(lines.size()) > rows) {
            return "its " + std::to_string(lines.size()) + " lines do not fit the " + std::to_string(rows) +
                   " rows of its text area";
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Measured by shownWidth and not by size(), because a line's bytes and the columns it
            // takes on the screen may differ. The first line that is too wide is reported and the
            // rest are not looked at.
            if (static_cast<long>(shownWidth(lines[i])) > width) {
                return "its line " + std::to_string(i + 1) + " is " + std::to_string(shownWidth(lines[i])) +
                       " characters, wider than the " + std::to_string(width) + " columns of its text area";
            }
        }
        return {};
    }

    std::string pageFit(std::vector<std::string> lines, const Operands& p, bool wide,
                        const std::string& screenName = "") const {
        // The steps keep this order: on a wide screen records are joined in pairs first, then the
        // heading lines are taken off, then the rest is wrapped and measured. Two lines taken off
        // before the joining would be half as much text.
        if (wide) lines = joinPairs(lines);
        // Unless operand 9 is H or I, the first two lines are not counted against the text area.
        // The number taken off is held to the size, so a text of one line does not erase past its
        // end.
        if (p[9] != "H" && p[9] != "I")
            lines.erase(lines.begin(),
                        lines.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(2, lines.size())));
        // Operand 8 is two digits of indent and two of width: "0136" wraps with indent 1 at 36
        // columns. Indent 0 means the lines are shown as they are.
        const int indent = static_cast<int>(numberAt(p[8], 1, 2)), width = static_cast<int>(numberAt(p[8], 3, 2));
        if (indent != 0) {
            if (width < 1) return "its wrap width is 0";
            // Wrapped with the fill-ins in place, since a long customer or company name can push a
            // text over its area.
            lines = wrapPageLines(lines, indent, width, course_.fillIns());
        }
        return fit(lines, areaOf(p[7]), wide ? 80 : 40, screenName);
    }

    // A wrapped page's "&" and digit shows a fill-in that namecopy makes: before
    // any namecopy it is blank ("When  says ...").
    void checkFillIns(const Command& c, const Operands& p, const CourseText& text, long first, long last,
                      const Flow& f) {
        // Fill-ins are put in only where the page is wrapped, that is with an indent other than 0,
        // so a page without one has nothing to test.
        if (f.namesCopied || numberAt(p[8], 1, 2) == 0) return;
        for (long r = first; r <= last; ++r) {
            const std::string& record = text.record(r);
            for (std::size_t i = 0; i + 1 < record.size(); ++i) {
                // The text must hold "&" followed by a digit; a lone "&" is ordinary text. The
                // loop stops one short of the end so that the next character can be read.
                if (record[i] != '&' || record[i + 1] < '0' || record[i + 1] > '9') continue;
                report(c, std::string(c.code == 2 ? "the question's" : "the page's") + " text (" + text.name +
                              " record " + std::to_string(r) + ") shows the fill-in &" + record[i + 1] +
                              ", but no namecopy may have run before it, so the learner sees it blank: add the "
                              "namecopy launch (launch program=NAME) before the first fill-in");
                // One finding for a page is enough, as a single namecopy ahead of it serves all
                // its fill-ins.
                return;
            }
        }
    }

    void checkPage(const Command& c, const Operands& p, const CourseText& text, long first, long last,
                   const Flow& f) {
        std::vector<std::string> lines;
        for (long r = first; r <= last; ++r) lines.push_back(text.record(r));
        // Noted for the map. When several text files may be open, the first that gives a line with
        // words is kept.
        if (firstLines_[c.record].empty()) firstLines_[c.record] = firstShownLine(lines);
        const std::string what = (c.code == 2 ? "the question's text (" : "the page's text (") + text.name +
                                 " records " + range(first, last) + "): ";
        if (c.code == 2) {
            std::string ownPrompt;
            // A last record beginning with ">" is the question's own prompt. It is shown at the
            // prompt's place and not in the text area, so it is taken off before the lines are
            // measured.
            if (!lines.empty() && !lines.back().empty() && lines.back()[0] == '>') {
                if (lines.back().find('%') == std::string::npos) {
                    report(c, "the question's own prompt (" + text.name + " record " + std::to_string(last) +
                                  ") has no % for the cursor: the course stops with \"NO CURSOR LOCATOR IN PROMPT\"");
                }
                ownPrompt = " " + std::string(columns(lines.back(), 2, 39));
                lines.pop_back();
            }
            std::string keys(columnsFrom(c.text, 61));
            while (!keys.empty() && keys.back() == ' ') keys.pop_back();
            // Cuts the string down to the key characters alone, dropping the targets: "AB00120034"
            // becomes "AB".
            keys.resize(keys.size() / 5);
            for (const long width : {40L, 80L}) {
                // Kind C is tried at 80 columns, kind D at both, and the others at 40.
                if ((p[1] == "C") != (width == 80) && p[1] != "D") continue;
                // For kind D the width being tried is passed on as B or C. With D itself
                // checkPromptFits would be content when either width fits, yet the prompt text is
                // made for one width.
                checkPromptFits(c, "the question's prompt", questionPromptText(ownPrompt, keys, width == 40), p[12],
                                p[1] == "D" ? (width == 40 ? "B" : "C") : p[1]);
            }
        }
        // A page on the current screen ("D") is laid out for the screen it finds; it fits when it fits either.
        std::string problem;
        // Known means that all ways here leave the same screen, and that it is not the unknown one
        // of a start or a launch.
        const bool knownScreen = f.screens.count() == 1 && !f.screens.test(kUnknownScreen);
        if (p[1] == "D" && knownScreen) {
            // The screen the page finds is known: the one the command before it left.
            problem = f.screens.test(kGraphics) ? pageFit(lines, p, false, "the graphics screen (40 columns)")
                                                : pageFit(lines, p, f.screens.test(kWide));
        } else if (p[1] == "D") {
            const std::string narrow = pageFit(lines, p, false), wide = pageFit(lines, p, true);
            // A fault is given only when neither width takes the page, and then the 40-column
            // reason is shown.
            problem = narrow.empty() || wide.empty() ? std::string() : narrow;
        } else {
            problem = pageFit(lines, p, p[1] == "C");
        }
        if (!problem.empty()) report(c, what + problem);
        checkPageColours(c, p, lines);
        checkFillIns(c, p, text, first, last, f);
    }

    // A questionnaire on a text screen: its questions and items in the colour table's
    // entry 3 on the background, the highlighted item in entry 1 on entry 2.
    void checkMenuColours(const Command& c, const Operands& p) {
        if (p[1] != "B" && p[1] != "C") return;
        // A text background has three bits, so 8 is taken off a brighter colour here and at entry
        // 2 below. Entry k is the k-th pair of digits in operand 3: in "071503" entry 1 is 7,
        // entry 2 is 15, shown as background 7, and entry 3 is 3.
        const int background = static_cast<int>(readNumber(p[4])) & 7;
        const auto entry = [&](int k) { return static_cast<int>(numberAt(p[3], 2 * k - 1, 2)) & 15; };
        const struct {
            const char* what;
            int fg, bg;
            std::string fgRole, bgRole;
        } pairs[] = {
            {"its questions and items", entry(3), background, "colour table entry 3", "the background"},
            {"its highlighted item", entry(1), entry(2) & 7, "colour table entry 1", "colour table entry 2"},
        };
        for (const auto& pair : pairs) {
            const double ratio = contrastRatio(cgaColour(pair.fg), cgaColour(pair.bg));
            // Each pair is judged alone, so one menu can give two findings.
            if (ratio >= kLeastTextContrast) continue;
            char figures[64];
            std::snprintf(figures, sizeof figures, "%.2f:1, under %.1f:1", ratio, kLeastTextContrast);
            report(c, std::string("the menu shows ") + pair.what + " in " + colourName(pair.fg, pair.fgRole) + " on " +
                          colourName(pair.bg, pair.bgRole) + ": " + figures);
        }
    }

    // The colours a page shows its words in against its background: the colour
    // table's text colour (entry 3), the entries its colour codes pick and its
    // prompt's, or on the graphics screen the palette's colours 1-3 over colour 0.
    // A page on the current screen (kind D) takes colours this check cannot see.
    void checkPageColours(const Command& c, const Operands& p, const std::vector<std::string>& lines) {
        const std::string_view kind = p[1];
        if (kind != "A" && kind != "B" && kind != "C") return;
        const bool graphics = kind == "A";
        // Four bits are kept for the graphics screen's background; the text screens take the low
        // three further down.
        const int background = static_cast<int>(readNumber(p[4])) & 15;
        std::map<int, std::vector<std::string>> uses;  // colour table entry (graphics: colour) to what shows in it
        int badCode = 0;                                // a colour code past the colour table's entries
        // Entry 3 is always in use, being the colour of text without a colour code.
        uses[3] = {"its text"};
        if (p[9] == "I") uses[3].push_back("its heading");
        // The operand is the 14th of a question and the 16th of a page. With X there the bytes of
        // the text are not read as colour codes at all.
        const bool plain = (c.code == 2 ? p[14] : p[16]) == "X";
        for (const std::string& line : lines) {
            for (std::size_t i = 0; !plain && i < line.size(); ++i) {
                const int code = static_cast<unsigned char>(line[i]);
                // The first such code is remembered and reported once after the loop. It is looked
                // for on text screens only.
                if (!graphics && code > 231 && badCode == 0) badCode = code;
                // Codes 228 to 230 pick entries 0 to 2, so 229 is entry 1.
                if (code < 228 || code >= 231) continue;  // {c3} is the text's own colour
                // The word ends at a blank or a quotation mark, or else at the end of the line;
                // the mark would close the quotation in the message too early.
                std::size_t end = line.find_first_of(" \"", i + 1);
                std::string word = line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
                auto& use = uses[code - 228];
                // Only the first word in each colour is quoted, which keeps the finding short and
                // still lets the author find the place.
                if (use.empty()) use.push_back("the coloured words (\"" + word + "\")");
            }
        }
        if (badCode != 0) {
            report(c, "the text's colour code {c" + std::to_string(badCode - 228) + "} picks colour table entry " +
                          std::to_string(badCode - 228) +
                          ", which text screens do not have (entries 0-3, {c0} to {c3}): the course stops there");
        }
        // A question always has a prompt, a page only when its prompt number is above 0.
        const bool prompted = c.code == 2 || readNumber(p[11]) > 0;
        const long promptColour = readNumber(p[13]);
        // A prompt colour outside 0-3 has no entry in the table, so it is not added to the uses.
        if (prompted && promptColour >= 0 && promptColour <= 3) {
            uses[static_cast<int>(promptColour)].push_back("its prompt");
        }
        GraphicsScreen screen;
        screen.setPalette(p[2] == "F" ? GraphicsPalette::Palette1 : p[2] == "E" ? GraphicsPalette::BurstOff
                                                                               : GraphicsPalette::Palette0);
        screen.setBackground(background);
        for (const auto& [entry, parts] : uses) {
            std::string what;
            // Makes a list such as "its text, its heading and its prompt", with "and" before the
            // last part only.
            for (std::size_t i = 0; i < parts.size(); ++i)
                what += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
            std::uint32_t fg = 0, bg = 0;
            std::string pair;
            if (graphics) {
                // On the graphics screen the entry is itself a colour of the chosen palette, and
                // colour 0 is the background set above.
                fg = screen.rgb(entry);
                bg = screen.rgb(0);
                pair = "graphics colour " + std::to_string(entry) + " of palette " + std::string(p[2]) + " on " +
                       colourName(background, "colour 0");
            } else {
                // The table's digits begin with entry 1, so entry 0 has none and is taken as
                // colour 0. Entry 2 is read at columns 3-4.
                const int colour = entry == 0 ? 0 : static_cast<int>(numberAt(p[3], 2 * entry - 1, 2)) & 15;
                fg = cgaColour(colour);
                bg = cgaColour(background & 7);
                pair = colourName(colour, "colour table entry " + std::to_string(entry)) + " on " +
                       colourName(background & 7, "the background");
            }
            // The two kinds of screen have limits of their own, so the same ratio can pass on one
            // and not on the other.
            const double least = graphics ? kLeastGraphicsContrast : kLeastTextContrast;
            const double ratio = contrastRatio(fg, bg);
            if (ratio >= least) continue;
            char figures[64];
            std::snprintf(figures, sizeof figures, "%.2f:1, under %.1f:1", ratio, least);
            report(c, (c.code == 2 ? "the question shows " : "the page shows ") + what + " in " + pair + ": " +
                          figures);
        }
    }

    void checkMenuItems(const Command& c, const CourseText& text, long first, long last) {
        const auto p = operands(4, c.text);
        // The items begin after the heading records, six for kind C and three otherwise. With the
        // menu's first record at 10 and kind B, the first item is record 13.
        const long header = p[1] == "C" ? 6 : 3;
        long items = 0;
        // Counting stops at the first record without "|", so items after such a gap are not
        // counted. text.has(r) also ends it at the end of the file.
        for (long r = first + header; r <= last && text.has(r) && text.record(r).find('|') != std::string::npos; ++r)
            ++items;
        if (items == 0)
            report(c, "the menu has no items (records holding |) after its " + std::to_string(header) +
                          " heading records in " + text.name);
        if (items > kMostMenuItems) report(c, "the menu has " + std::to_string(items) + " items; it holds at most 20");
        const long lastChoice = numberAt(c.text, 15, 1);
        // Left out when there are no items, as that has been reported and the choices would only
        // repeat it.
        if (items > 0 && lastChoice > items) {
            report(c, "the menu's choices reach " + std::to_string(lastChoice) + " but it has " +
                          std::to_string(items) + " items");
        }
    }

    void checkMenuQuestions(const Command& c, const Operands& p, const CourseText& text, long first,
                            long last) {
        // Operands 9 to 12 are the frame, and the text stands one row and one column inside it: a
        // frame of rows 5-20 and columns 1-40 leaves rows 6-19 and columns 2-39.
        const Area box{readNumber(p[9]) + 1, readNumber(p[10]) + 1, readNumber(p[11]) - 1, readNumber(p[12]) - 1};
        std::vector<std::string> lines;
        long start = first, questions = 0;
        for (long r = first; r <= last; ++r) {
            const std::string& record = text.record(r);
            // Records are gathered until one begins with ">"; that one is the question's last line
            // and closes it. With ">" at records 12 and 15 of a range from 10, the questions are
            // records 10-12 and 13-15.
            if (record.empty() || record[0] != '>') {
                lines.push_back(record);
                continue;
            }
            lines.push_back(record.substr(1));
            ++questions;
            std::string problem;
            for (bool wide : {false, true}) {
                // Kind D is tried at both widths, the others at their own one.
                if (p[1] != "D" && wide != (p[1] == "C")) continue;
                const std::string why =
                    fit(wrapPageLines(lines, 1, wide ? 80 : 40, course_.fillIns()), box, wide ? 80 : 40);
                if (why.empty()) {
                    // A width that fits wipes out the reason the other one gave, so a menu on the
                    // current screen passes when either takes it.
                    problem.clear();
                    break;
                }
                // The first reason is kept, so for kind D the finding speaks of the 40-column
                // screen.
                if (problem.empty()) problem = why;
            }
            if (!problem.empty())
                report(c, "the menu's question (" + text.name + " records " + range(start, r) + "): " + problem);
            lines.clear();
            // The next question starts after the record that closed this one, which gives the
            // range for its finding.
            start = r + 1;
        }
        if (questions == 0)
            report(c, "the menu's text (" + text.name + " records " + range(first, last) +
                          ") holds no question (a record beginning with >)");
    }

    fs::path dir_;
    CheckedCourse course_;
    ScriptFormat format_;
    Findings& findings_;
    // The settings' name of the script until run() finds the file, then the folder's own name.
    std::string script_;
    NameTable names_;  // kNoText and kMissing first
    std::set<std::string> describedAsked_;  // the images already reported as having no words
    std::string scriptBytes_;
    std::vector<std::string_view> records_;  // in scriptBytes_
    std::vector<Command> commands_;
    std::map<long, std::size_t> index_;  // first record to command
    // The entry section first when there is one, then the command after each bookmark in script
    // order.
    std::vector<long> entryPoints_;
    bool chartProgramLaunched_ = false;
    std::set<std::string> launched_;  // the programs the script launches
    bool entryFound_ = false;         // the entry record names the first record of a command
    std::vector<std::set<std::pair<long, std::string>>> next_;  // by command: where the lesson goes on
    std::vector<bool> reached_;                                 // by command: a way reaches it
    std::map<long, std::string> firstLines_;                     // by record: a page's first line of text

    // The first line with words, colour codes and fill-in markers as the page shows them.
    std::string firstShownLine(const std::vector<std::string>& lines) const {
        for (const std::string& line : lines) {
            std::string shown;
            for (std::size_t k = 0; k < line.size(); ++k) {
                const char ch = line[k];
                if (ch == '&' && k + 1 < line.size() && line[k + 1] >= '0' && line[k + 1] <= '9') {
                    // The ++k steps over the digit as well, so neither "&" nor its digit shows. A
                    // digit is at most 9, well inside the fill-ins.
                    shown += course_.fillIns()[static_cast<std::size_t>(line[++k] - '0')];
                } else {
                    shown += static_cast<unsigned char>(ch) >= 228 ? ' ' : ch;
                }
            }
            const auto from = shown.find_first_not_of(" >");
            // A line of blanks, ">" and colour codes alone has no words, so the next one is tried.
            if (from == std::string::npos) continue;
            shown = shown.substr(from);
            // `from` found a character that is no blank, so there is one to search back to and the
            // erase stays in range.
            shown.erase(shown.find_last_not_of(' ') + 1);
            return shown;
        }
        return {};
    }
};

}  // namespace

namespace {

std::vector<Finding> checkBuiltCourse(const fs::path& courseDir) {
    Findings findings;
    CourseSettings settings;
    try {
        settings = loadCourseSettings(courseDir);
    } catch (const SettingsError& e) {
        // Without settings neither the script's name nor its layouts are known, so this is the one
        // finding.
        findings.add(kSettingsFile, 0, e.what());
        return findings.sorted(settings.scriptFile);
    }
    Checker checker(courseDir, settings, findings);
    checker.run();
    return findings.sorted(settings.scriptFile);
}

// The source lines of the text records a message names ("LESN.DAT records 3-14",
// "record 20 of LESN.DAT"), so the author finds the text as well as the command.
std::vector<std::string> textLinesOf(const std::string& message, const SourceMap& sources) {
    // Both patterns are built once and kept, as building a std::regex is slow and this runs for
    // each finding.
    static const std::regex fileFirst(R"(([A-Za-z0-9_$.-]+\.DAT),? records? ([0-9]+)(?:-([0-9]+))?)");
    static const std::regex recordFirst(R"(records? ([0-9]+)(?:-([0-9]+))? of ([A-Za-z0-9_$.-]+\.DAT))");
    std::vector<std::string> out;
    auto add = [&](const std::string& file, const std::string& first, const std::string& last) {
        auto it = sources.find(file);
        // A file that came from no source has no lines to give, so it is passed over.
        if (it == sources.end()) return;
        const auto& lines = it->second.recordLines;
        auto lineOf = [&](const std::string& record) {
            const long r = std::stol(record);
            // A record outside the known lines gives 0, which the callers below read as no line.
            return r >= 1 && static_cast<std::size_t>(r) <= lines.size() ? lines[static_cast<std::size_t>(r - 1)] : 0L;
        };
        // A single record has no last part, so both ends are the same. Records 3-14 whose source
        // lines are 10 and 21 give "source:10-21".
        const long from = lineOf(first), to = last.empty() ? from : lineOf(last);
        if (from <= 0) return;
        std::string at = it->second.source + ":" + std::to_string(from);
        if (to > from) at += "-" + std::to_string(to);
        // A message may name the same records in both forms or twice; each place is listed once.
        if (std::find(out.begin(), out.end(), at) == out.end()) out.push_back(at);
    };
    for (std::sregex_iterator m(message.begin(), message.end(), fileFirst), end; m != end; ++m)
        add((*m)[1], (*m)[2], (*m)[3]);
    for (std::sregex_iterator m(message.begin(), message.end(), recordFirst), end; m != end; ++m)
        add((*m)[3], (*m)[1], (*m)[2]);
    return out;
}

// The line of course.toml that sets what a finding of the settings is about:
// the key its message begins with ("palette: ...", "[programs] ...",
// "endPromptKey is ..."); 0 when the file does not set it (a default).
long settingsLineOf(const std::string& message, const fs::path& settingsFile) {
    // The key is everything up to the first blank or colon: "palette: ..." gives "palette".
    // Messages for the settings must therefore begin with the key they are about.
    const std::size_t end = message.find_first_of(" :");
    const std::string key = message.substr(0, end);
    if (key.empty()) return 0;
    std::ifstream in(settingsFile);
    std::string line;
    for (long n = 1; std::getline(in, line); ++n) {
        const std::size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line.compare(at, key.size(), key) != 0) continue;
        // A section heading is matched by its beginning alone, since no "=" follows it.
        if (key.front() == '[') return n;
        // After a key there must be an "=", with blanks allowed between. This keeps a key from
        // matching a longer one that begins the same way.
        const std::size_t after = line.find_first_not_of(" \t", at + key.size());
        if (after != std::string::npos && line[after] == '=') return n;
    }
    return 0;
}

// Builds the sources into a temporary folder, checks that as a built course, and then gives each
// finding its source file and line from the map the build filled. A source that does not build
// gives just its own fault, since there is no course to check.
std::vector<Finding> checkSources(const fs::path& sourceDir) {
    AuthoringReport report;
    SourceMap sources;
    std::map<std::string, std::string> files;
    try {
        files = buildCourseFiles(sourceDir, report, &sources);
    } catch (const AuthoringError& e) {
        // A fault without a file of its own (the settings) names its file in its message.
        return {Finding{"", 0, e.file().empty() ? std::string(e.what()) : e.message(), e.file(), e.line(), {}}};
    }
    const TemporaryFolder built("salescourse-check", "for the check");
    // The checker reads its files from a folder, so the built bytes have to be written out before
    // it runs.
    for (const auto& [name, bytes] : files) writeFileAtomically(built.path() / name, bytes);
    std::vector<Finding> findings = checkBuiltCourse(built.path());
    for (Finding& f : findings) {
        auto it = sources.find(f.file);
        if (it == sources.end()) {
            f.source = (sourceDir / f.file).string();  // course.toml, which is its own source
            if (f.file == kSettingsFile) f.line = settingsLineOf(f.message, sourceDir / kSettingsFile);
            continue;
        }
        f.source = it->second.source;
        const auto& lines = it->second.recordLines;
        // Findings on a whole file have record 0, and images and copies have no record lines; both
        // keep the line they have.
        if (f.record >= 1 && static_cast<std::size_t>(f.record) <= lines.size())
            f.line = lines[static_cast<std::size_t>(f.record - 1)];
        f.textLines = textLinesOf(f.message, sources);
        if (f.file == kSettingsFile) f.line = settingsLineOf(f.message, sourceDir / kSettingsFile);
    }
    return findings;
}

}  // namespace

namespace {

std::string folderName(const fs::path& dir) {
    fs::path normal = fs::absolute(dir).lexically_normal();
    // "courses/demo/" keeps its closing slash when made normal and then has an empty last part, so
    // the folder above that part is taken, which gives "demo". A path such as "." is made absolute
    // first and so gets a name too.
    if (normal.filename().empty()) normal = normal.parent_path();
    return normal.filename().string();
}

// Runs the full check but drops its findings, so a course with faults still gets a map. Only
// settings that cannot be read stop it.
CourseFlow builtCourseFlow(const fs::path& courseDir, std::string* scriptName = nullptr) {
    Findings findings;
    CourseSettings settings;
    try {
        settings = loadCourseSettings(courseDir);
    } catch (const SettingsError& e) {
        throw std::runtime_error(e.what());
    }
    Checker checker(courseDir, settings, findings);
    checker.run();
    // The name is read after run(), when it is the folder's own spelling, and so the one the
    // source map is keyed by.
    if (scriptName) *scriptName = checker.scriptName();
    return checker.flowOf();
}

}  // namespace

CourseFlow courseFlow(const fs::path& courseDir) {
    std::error_code ec;
    if (!fs::is_directory(courseDir, ec)) throw std::runtime_error("no course folder at " + courseDir.string());
    if (!holdsCourseSources(courseDir)) {
        CourseFlow flow = builtCourseFlow(courseDir);
        if (flow.title.empty()) flow.title = folderName(courseDir);
        return flow;
    }
    AuthoringReport report;
    SourceMap sources;
    std::map<std::string, std::string> files;
    try {
        files = buildCourseFiles(courseDir, report, &sources);
    } catch (const AuthoringError& e) {
        throw std::runtime_error(e.what());
    }
    const TemporaryFolder built("salescourse-map", "for the map");
    for (const auto& [name, bytes] : files) writeFileAtomically(built.path() / name, bytes);
    std::string script;
    CourseFlow flow = builtCourseFlow(built.path(), &script);
    // The course's name when course.toml gives none is its folder's: the sources' folder, not the one built aside.
    if (flow.title.empty()) flow.title = folderName(courseDir);
    auto it = sources.find(script);
    // When the script was not made from a source the steps keep the places flowOf gave them, the
    // script's name and record.
    if (it == sources.end()) return flow;
    for (FlowStep& step : flow.steps) {
        const auto& lines = it->second.recordLines;
        // Records are counted from 1 and the lines are stored from 0; a step beyond the known
        // lines keeps its old place.
        if (step.record >= 1 && static_cast<std::size_t>(step.record) <= lines.size())
            step.where = it->second.source + ":" + std::to_string(lines[static_cast<std::size_t>(step.record - 1)]);
    }
    return flow;
}

std::vector<Finding> checkCourse(const fs::path& courseDir) {
    std::error_code ec;
    // A folder that does not exist is an error of the call and not a finding, so it is raised
    // before either kind of check starts.
    if (!fs::is_directory(courseDir, ec)) throw std::runtime_error("no course folder at " + courseDir.string());
    return holdsCourseSources(courseDir) ? checkSources(courseDir) : checkBuiltCourse(courseDir);
}

}  // namespace sc
