#include "app/player_session.hpp"

#include "platform/course_error.hpp"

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

std::string PlayerSession::place() const { return lessons_.describe(lessons_.lessonAt(whole(state_.scriptRecord))); }

std::string PlayerSession::windowTitle(const std::string& courseTitle) const {
    return courseTitle + " - " + lessons_.shortPlace(lessons_.lessonAt(whole(state_.scriptRecord)));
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

CompletionChoice askAfterCompletion(Machine& machine, const std::string& title, const std::string& date,
                                    int lesson) {
    showPlayerScreen(machine.display, {
        "You completed " + title + " on " + date + ".",
        "",
        "Space: start again from the beginning",
        "R:     go back to lesson " + std::to_string(lesson),
        "Esc:   quit",
    });
    machine.keyboard.discardTypeahead();
    for (;;) {
        const Key key = nextKey(machine.keyboard);
        if (key == Key::character(' ')) return CompletionChoice::StartAgain;
        if (key == Key::character('R') || key == Key::character('r')) return CompletionChoice::GoBack;
        if (isEscape(key)) return CompletionChoice::Quit;
        machine.keyboard.beep();
    }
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
    machine.keyboard.discardTypeahead();
    for (;;) {
        const Key key = nextKey(machine.keyboard);
        if (key == Key::character(' ')) return;
        if (isEscape(key)) throw PlayerQuit();
        machine.keyboard.beep();
    }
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
