#include "app/player_session.hpp"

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
    machine.keyboard.discardTypeahead();
    for (;;) {
        const Key key = nextKey(machine.keyboard);
        if (key == Key::character(' ')) return;
        if (isEscape(key)) throw PlayerQuit();
        machine.keyboard.beep();
    }
}

}  // namespace sc
