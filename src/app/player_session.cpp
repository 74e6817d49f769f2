#include "app/player_session.hpp"

#include <algorithm>
#include <string_view>

#include "platform/course_error.hpp"
#include "platform/shown_name.hpp"

namespace sc {
namespace {

constexpr std::uint8_t kEsc = 27;

bool isEscape(const Key& key) { return key.isMenu() || key == Key::character(kEsc); }

// The next key for the player's own screens, waiting as the course's key waits do.
Key nextKey(Keyboard& keyboard) {
    for (;;) {
        if (auto key = keyboard.pollForPlayer()) return *key;
    }
}

// One of the player's screens on the course's own display, white on blue, in the
// words the course's screens use nowhere.
void showPlayerScreen(Display& display, const std::vector<std::string>& lines) {
    display.setTextMode(80);
    display.setColours(15, 1);
    display.setBorder(1);
    display.clear();
    display.setCursorVisible(false);
    int row = 8;
    for (const auto& line : lines) {
        display.locate(row++, 5);
        display.print(line.substr(0, 72));
    }
}

}  // namespace

PlayerSession::PlayerSession(Machine& machine, const CourseState& state, LessonMap lessons,
                             std::function<void(MenuChoice)> windowAction, FrontendKeys frontendKeys)
    : machine_(machine),
      state_(state),
      lessons_(std::move(lessons)),
      windowAction_(std::move(windowAction)),
      frontendKeys_(std::move(frontendKeys)) {
    machine_.keyboard.setMenuHandler([this] { openMenu(); });
}

PlayerSession::~PlayerSession() { machine_.keyboard.setMenuHandler(nullptr); }

int PlayerSession::shownLesson() const {
    if (bookmarked_ && machine_.display.changeCount() == changesAtBookmark_) return lessonBeforeBookmark_;
    return lessons_.lessonAt(whole(state_.scriptRecord));
}

void PlayerSession::noteBookmark() {
    const std::uint64_t changes = machine_.display.changeCount();
    // The script's record is past this bookmark already: the screen shown is still the
    // lesson before it, or, with no new screen since the last bookmark, what that one kept.
    if (!bookmarked_ || changes != changesAtBookmark_) {
        lessonBeforeBookmark_ = std::max(0, lessons_.lessonAt(whole(state_.scriptRecord)) - 1);
    }
    bookmarked_ = true;
    changesAtBookmark_ = changes;
}

std::string PlayerSession::place() const { return lessons_.describe(shownLesson()); }

std::string PlayerSession::windowTitle(const std::string& courseTitle) const {
    return courseTitle + " - " + lessons_.shortPlace(shownLesson());
}

void PlayerSession::openMenu() {
    // The menu goes as it came, whatever ends it: the course's screen is shown
    // again untouched and its clock goes on.
    struct Closing {
        Machine& machine;
        ~Closing() {
            machine.player.hide();
            machine.clock.standStill(false);
        }
    } closing{machine_};
    machine_.clock.standStill(true);
    PlayerMenu menu({place(), lessons_.resumeWords(resumeLesson()), static_cast<bool>(windowAction_), frontendKeys_});
    for (;;) {
        machine_.player.show(menu.view());
        const MenuChoice choice = menu.press(nextKey(machine_.keyboard));
        switch (choice) {
            case MenuChoice::Stay: break;
            case MenuChoice::Close: return;
            case MenuChoice::Quit: throw PlayerQuit();
            case MenuChoice::Restart: throw PlayerRestart();
            case MenuChoice::FullScreen:
            case MenuChoice::LargerWindow:
            case MenuChoice::SmallerWindow:
            case MenuChoice::Screenshot:
                // The picture is taken of the course's screen, without the menu over it.
                machine_.player.hide();
                if (windowAction_) windowAction_(choice);
                break;
        }
    }
}

namespace {

constexpr std::size_t kScreenWidth = 72;  // the player's screens' lines, from column 5
constexpr std::size_t kSummaryLabel = 17;

// "Label:          text", the text broken at blanks onto lines under its start.
void addLabelled(std::vector<std::string>& lines, const std::string& label, const std::string& text) {
    const std::size_t room = kScreenWidth - kSummaryLabel;
    std::string_view rest = text;
    std::string lead = label + std::string(kSummaryLabel - label.size(), ' ');
    do {
        std::size_t cut = rest.size() <= room ? rest.size() : rest.rfind(' ', room);
        if (cut == std::string_view::npos || cut == 0) cut = std::min(room, rest.size());
        lines.push_back(lead + std::string(rest.substr(0, cut)));
        rest.remove_prefix(cut);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        lead.assign(kSummaryLabel, ' ');
    } while (!rest.empty());
}

std::string ratingText(const Rating& r) {
    std::string text = std::to_string(r.rating) + " of " + std::to_string(r.highest);
    const std::string question = shortQuestion(r.question);
    return question.empty() ? text : text + ": " + question;
}

// Waits for the space bar (true) or Esc (false); other keys beep.
bool spaceOrEscape(Keyboard& keyboard) {
    for (;;) {
        const Key key = nextKey(keyboard);
        if (key == Key::character(' ')) return true;
        if (isEscape(key)) return false;
        keyboard.beep();
    }
}

// Starting again drops the results: only a Y does it; N, Enter and Esc keep them.
bool confirmStartAgain(Machine& machine) {
    showPlayerScreen(machine.display, {
        "Start again from the beginning?",
        "",
        "Your answers so far are dropped, and the course",
        "starts again at its first screen.",
        "",
        "N:     no, keep my results (Enter)",
        "Y:     yes, start again and drop my answers",
    });
    machine.keyboard.discardTypeahead();
    for (;;) {
        const Key key = nextKey(machine.keyboard);
        if (key == Key::character('Y') || key == Key::character('y')) return true;
        if (key == Key::character('N') || key == Key::character('n') || key == Key::character(13) || isEscape(key)) {
            return false;
        }
        machine.keyboard.beep();
    }
}

}  // namespace

std::vector<std::string> summaryLines(const std::string& title, const LearnerRecord& record) {
    std::vector<std::string> lines = {"Your results in " + title, ""};
    // Results of an older version count no lessons: a completed course has done them all.
    const int done = record.lessons.empty() ? record.lessonCount : record.lessonsDone();
    addLabelled(lines, "Lessons done:", std::to_string(done) + " of " + std::to_string(record.lessonCount));
    addLabelled(lines, "Quiz:",
                record.quiz.empty() ? std::string("not answered")
                                    : std::to_string(record.quizScore()) + " of " +
                                          std::to_string(record.quizStatements) + " right");
    const Rating* lowest = record.lowestRating();
    const Rating* highest = record.highestRating();
    if (!lowest) {
        addLabelled(lines, "Self-ratings:", "none given");
    } else {
        addLabelled(lines, "Lowest rating:", ratingText(*lowest));
        addLabelled(lines, "Highest rating:", ratingText(*highest));
    }
    lines.insert(lines.end(), {"", "Space: back", "Esc:   quit"});
    return lines;
}

CompletionChoice askAfterCompletion(Machine& machine, const std::string& title, const std::string& date,
                                    int lesson, const LearnerRecord& record) {
    for (;;) {
        showPlayerScreen(machine.display, {
            "You completed " + title + " on " + date + ".",
            "",
            "Space: your results",
            "R:     go back to lesson " + std::to_string(lesson),
            "S:     start again from the beginning",
            "Esc:   quit",
        });
        machine.keyboard.discardTypeahead();
        const Key key = nextKey(machine.keyboard);
        if (key == Key::character(' ')) {
            showPlayerScreen(machine.display, summaryLines(title, record));
            if (!spaceOrEscape(machine.keyboard)) return CompletionChoice::Quit;
        } else if (key == Key::character('R') || key == Key::character('r')) {
            return CompletionChoice::GoBack;
        } else if (key == Key::character('S') || key == Key::character('s')) {
            if (confirmStartAgain(machine)) return CompletionChoice::StartAgain;
        } else if (isEscape(key)) {
            return CompletionChoice::Quit;
        } else {
            machine.keyboard.beep();
        }
    }
}

namespace {

// Waits for the space bar; Esc quits.
void waitToBegin(Machine& machine) {
    machine.keyboard.discardTypeahead();
    for (;;) {
        const Key key = nextKey(machine.keyboard);
        if (key == Key::character(' ')) return;
        if (isEscape(key)) throw PlayerQuit();
        machine.keyboard.beep();
    }
}

}  // namespace

void tellResultsKeptAside(Machine& machine, const std::vector<std::string>& kept) {
    if (kept.empty()) return;
    std::vector<std::string> lines = {"Your answers from earlier sessions could not be read.", "",
                                      "The file that held them is kept, unchanged, as"};
    // A path as long as it is, over as many lines as it needs.
    const std::string path = shownInCp437(kept.front());
    for (std::size_t at = 0; at < path.size() && lines.size() < 11; at += 72) lines.push_back(path.substr(at, 72));
    lines.insert(lines.end(), {"", "The course goes on from your bookmark without them.", "", "Space: go on",
                               "Esc:   quit"});
    showPlayerScreen(machine.display, lines);
    waitToBegin(machine);
}

void tellCourseChanged(Machine& machine, const std::string& title) {
    showPlayerScreen(machine.display, {
        title + " has changed since you last played it.",
        "",
        "It starts again from the beginning. Your answers are kept, and",
        "the course uses them wherever it still asks for them.",
        "",
        "Space: begin",
        "Esc:   quit",
    });
    waitToBegin(machine);
}

}  // namespace sc

namespace sc {

bool askAboutUnusableWork(Machine& machine, const std::string& utf8Reason) {
    std::vector<std::string> lines = {"The work saved for you cannot be used by this course:"};
    // The reason comes partly from the LMS: shown in plain ASCII, anything else as '?'.
    std::string reason;
    for (const char c : utf8Reason) reason += c >= 0x20 && c < 0x7F ? c : '?';
    // The reason in at most six lines of the screen's width, broken at blanks.
    constexpr std::size_t kReasonLines = 6;
    std::string line;
    for (std::size_t at = 0; at < reason.size();) {
        std::size_t end = reason.find(' ', at);
        if (end == std::string::npos) end = reason.size();
        const std::string word = reason.substr(at, end - at);
        if (!line.empty() && line.size() + 1 + word.size() > 70) {
            if (lines.size() == kReasonLines) break;
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    for (const char* text : {"", "It stays as it is in the learning-management system.", "",
                             "Space: start the course again from the beginning",
                             "       (your saved work is then replaced)", "Esc:   stop here, the saved work kept"}) {
        lines.emplace_back(text);
    }
    showPlayerScreen(machine.display, lines);
    machine.keyboard.discardTypeahead();
    for (;;) {
        const Key key = nextKey(machine.keyboard);
        if (key == Key::character(' ')) return true;
        if (isEscape(key)) return false;
        machine.keyboard.beep();
    }
}

}  // namespace sc
