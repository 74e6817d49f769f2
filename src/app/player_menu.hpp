#pragma once
// The player's menu: what it offers and how its keys move through it, as a
// model that every frontend draws (PlayerOverlay) and none owns. Its texts are
// the player's own.

#include <string>
#include <vector>

#include "platform/keyboard.hpp"
#include "platform/player_overlay.hpp"

namespace sc {

enum class MenuChoice { Stay, Close, Quit, Restart, FullScreen, Screenshot, LargerWindow, SmallerWindow };

// A key that the frontend in use adds to the course's (Alt+Enter, Ctrl-C ...), and what it does.
struct KeyUse {
    std::string keys;
    std::string what;
};
// The frontend's own keys, the key help's second page; none: no such page.
struct FrontendKeys {
    std::string of;  // whose they are: "the window"
    std::vector<KeyUse> keys;
};

class PlayerMenu {
public:
    struct Setup {
        std::string place;   // "Lesson 3 of 6: ..."
        std::string resume;  // "lesson 3", "the beginning"
        bool window = false;  // full screen, the window's size and screenshot are offered
        FrontendKeys frontendKeys = {};
    };
    explicit PlayerMenu(Setup setup);

    // One key: Up/Down (or the keypad's 8/2) move, Enter or the space bar chooses,
    // an item's letter chooses it, Esc (or the menu key) goes back and, on the first
    // page, closes the menu. On the key help any key turns the page, Esc goes back.
    MenuChoice press(Key key);
    PlayerOverlay view() const;

private:
    enum class Page { Main, Keys, FrontendKeys, ConfirmRestart };
    struct Item {
        char letter;
        std::string text;
        MenuChoice choice;
        bool showsKeys = false;
        bool asksFirst = false;
    };
    MenuChoice choose(const Item& item);
    const std::vector<Item>& items() const;

    Setup setup_;
    Page page_ = Page::Main;
    std::vector<Item> main_;
    std::vector<Item> confirm_;
    int selected_ = 0;
};

}  // namespace sc
