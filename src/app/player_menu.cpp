/*
 * Turns key presses into moves and choices in a menu of several pages, and describes the current
 * page as lines of text for a frontend to draw. press() reads a key against the page in force and
 * passes a chosen item to choose(), which either changes page and answers Stay or returns the
 * item's choice for the caller to carry out. view() changes nothing, so it is called again after
 * each press. Both take their rows from items(), which keeps the highlighted row and the one Enter
 * takes the same.
 */
#include "app/player_menu.hpp"

#include <algorithm>
#include <cctype>

namespace sc {
namespace {

constexpr std::uint8_t kEnter = 13, kEsc = 27;

// How the course's keys are used, as the learner meets them.
const std::vector<std::string> kKeyHelp = {
    "Space bar   goes on to the next screen.",
    "Q           where the prompt offers it: starts this",
    "            lesson again; its exercises begin empty.",
    "B           where the prompt offers it: back a page.",
    "Letters     answer a question, or choose from a list.",
    "Backspace   erases the last character typed.",
    "Up, Down    move in a list; Enter takes the choice.",
    "F1, F2      in a chart: help, and typical objectives.",
    "PgUp, PgDn  scroll a chart longer than the screen.",
    "Esc         opens this menu, and closes it again.",
};

constexpr const char* kBackToTheMenu = "Press any key to go back to the menu.";

// The frontend's keys in two columns, the second where the longest key leaves room.
std::vector<std::string> keyLines(const std::vector<KeyUse>& keys) {
    // With "Alt+Enter" (9) and "Ctrl-C" (6) the second column starts after 11 characters, so
    // "Ctrl-C" gets 5 blanks. As width is the longest size, the unsigned subtraction below cannot
    // wrap.
    std::size_t width = 0;
    for (const KeyUse& k : keys) width = std::max(width, k.keys.size());
    std::vector<std::string> lines;
    for (const KeyUse& k : keys) lines.push_back(k.keys + std::string(width + 2 - k.keys.size(), ' ') + k.what);
    return lines;
}

}  // namespace

PlayerMenu::PlayerMenu(Setup setup) : setup_(std::move(setup)) {
    // The restart item must stay at index 3: choose() and press() set selected_ to 3 to highlight
    // it again.
    main_ = {
        {'R', "Return to the course", MenuChoice::Close},
        {'K', "How to use the keys", MenuChoice::Stay, true},
        {'Q', "Save and quit: you will resume at " + setup_.resume, MenuChoice::Quit},
        {'S', "Start again from the beginning", MenuChoice::Restart, false, true},
    };
    // Appended last, so the indexes of the four fixed items hold with or without a window.
    if (setup_.window) {
        main_.push_back({'F', "Full screen on or off", MenuChoice::FullScreen});
        main_.push_back({'+', "Larger window", MenuChoice::LargerWindow});
        main_.push_back({'-', "Smaller window", MenuChoice::SmallerWindow});
        main_.push_back({'P', "Screenshot", MenuChoice::Screenshot});
    }
    // "No" comes first because the page opens with index 0 selected: a stray Enter keeps the
    // answers.
    confirm_ = {
        {'N', "No, keep my place", MenuChoice::Stay},
        {'Y', "Yes, start again and drop my answers", MenuChoice::Restart},
    };
}

const std::vector<PlayerMenu::Item>& PlayerMenu::items() const {
    // Static, since a reference to it is returned. The key help pages have no items, so press()
    // must deal with them before it divides by the count.
    static const std::vector<Item> none;
    return page_ == Page::Main ? main_ : page_ == Page::ConfirmRestart ? confirm_ : none;
}

MenuChoice PlayerMenu::choose(const Item& item) {
    if (item.showsKeys) {
        page_ = Page::Keys;
        return MenuChoice::Stay;
    }
    // Tested before the item's own choice is returned; otherwise Restart would go out unconfirmed.
    if (item.asksFirst) {
        page_ = Page::ConfirmRestart;
        selected_ = 0;
        return MenuChoice::Stay;
    }
    // Stay on this page can only be the "No" item.
    if (page_ == Page::ConfirmRestart && item.choice == MenuChoice::Stay) {
        page_ = Page::Main;
        selected_ = 3;
        return MenuChoice::Stay;
    }
    return item.choice;
}

MenuChoice PlayerMenu::press(Key key) {
    const bool back = key.isMenu() || key == Key::character(kEsc);
    if (page_ == Page::Keys || page_ == Page::FrontendKeys) {
        // Any key turns to the frontend's keys, then leaves the help; Esc leaves it at once,
        // back to the menu rather than out of it.
        const bool frontendPage = page_ == Page::Keys && !back && !setup_.frontendKeys.keys.empty();
        page_ = frontendPage ? Page::FrontendKeys : Page::Main;
        return MenuChoice::Stay;
    }
    if (back) {
        if (page_ == Page::Main) return MenuChoice::Close;
        page_ = Page::Main;
        selected_ = 3;
        return MenuChoice::Stay;
    }
    const int count = static_cast<int>(items().size());
    const bool up = key == Key::extended(scan::Up) || key == Key::character('8');
    const bool down = key == Key::extended(scan::Down) || key == Key::character('2') || key == Key::character(9);
    if (up || down) {
        // Adding count - 1 steps up without a negative remainder: from 0 of 4 items, (0 + 3) % 4
        // gives 3, the last.
        selected_ = (selected_ + (up ? count - 1 : 1)) % count;
        return MenuChoice::Stay;
    }
    if (key == Key::character(kEnter) || key == Key::character(' ')) {
        return choose(items()[static_cast<std::size_t>(selected_)]);
    }
    if (!key.isExtended()) {
        // Item letters are stored in upper case; '+' and '-' pass through unchanged.
        const char letter = static_cast<char>(std::toupper(key.ch));
        for (int i = 0; i < count; ++i) {
            if (items()[static_cast<std::size_t>(i)].letter == letter) {
                // Set before choose(), which may move the selection itself when it opens the
                // confirmation.
                selected_ = i;
                return choose(items()[static_cast<std::size_t>(i)]);
            }
        }
    }
    return MenuChoice::Stay;
}

PlayerOverlay PlayerMenu::view() const {
    PlayerOverlay v;
    if (page_ == Page::Keys) {
        v.heading = "How to use the keys";
        v.lines = kKeyHelp;
        v.lines.push_back("");
        v.lines.push_back(setup_.frontendKeys.keys.empty() ? kBackToTheMenu
                                                            : "Press any key for the keys of " + setup_.frontendKeys.of + ".");
        return v;
    }
    if (page_ == Page::FrontendKeys) {
        v.heading = "Keys of " + setup_.frontendKeys.of;
        v.lines = keyLines(setup_.frontendKeys.keys);
        v.lines.insert(v.lines.end(), {"", kBackToTheMenu});
        return v;
    }
    if (page_ == Page::ConfirmRestart) {
        v.heading = "Start again from the beginning?";
        v.lines = {"Your answers so far are dropped, and the course", "starts again at its first screen.", ""};
    } else {
        v.heading = "Menu";
        v.lines = {setup_.place, ""};
    }
    const int first = static_cast<int>(v.lines.size());
    for (const Item& item : items()) v.lines.push_back(std::string(1, item.letter) + "  " + item.text);
    v.highlighted = first + selected_;
    v.lines.insert(v.lines.end(), {"", "Up/Down and Enter, or a letter; Esc: back."});
    return v;
}

}  // namespace sc
