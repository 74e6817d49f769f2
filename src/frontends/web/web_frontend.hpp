#pragma once
// The browser's frontend: the screen goes to the page's canvas as exactly the
// pixels of a PNG picture, keys come from the page's keydown events, the beep is
// a WebAudio tone, and at each key wait what changed on the screen goes to the
// page's live region as lines for a screen reader (frontends/reading). A key
// wait waits on the browser's event loop (ASYNCIFY): the programs stay
// straight-line code and the page stays responsive.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/pixels/screen_image.hpp"
#include "frontends/reading/screen_reading.hpp"
#include "frontends/web/asked_keys.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"
#include "platform/printer.hpp"

namespace sc {

class WebFrontend : public KeySource {
public:
    explicit WebFrontend(Machine& machine);

    // Draws the screen when it changed and sounds the beeps since the last frame;
    // with the queue empty, saves the learner's state and waits for the page's next key.
    void awaitKey(Keyboard& keyboard) override;
    void present();
    // Keeps the learner's state folder in the browser's storage when it changed;
    // false (the page has told the learner) when the browser refused it.
    bool saveState();
    // The same, and when the browser refused it the course goes no further.
    void saveOrStop();

    // The screen in the high-contrast colours (high_contrast.hpp) or in the course's own;
    // the canvas is drawn anew at once.
    void setHighContrast(bool on);
    // Whether the page asks for it (the browser's preference, the page's address, its button).
    static bool pageWantsHighContrast();

    // Ctrl-R reads the whole screen again, as in the text frontend; the course never reads it.
    static constexpr std::uint8_t kReadAgainKey = 0x12;
    // The page's code for the menu key (Esc, the Menu button): the player's menu, never the course's.
    static constexpr int kMenuKey = 0x20000;

    // Where the learner is ("Lesson 3 of 6: <name>", code page 437), for the line under
    // the screen; asked at each key wait, the page told when it changed. Empty: nothing.
    void setPlaceSource(std::function<std::string()> source);

    // Tells the learner that the course stopped (a course error, a save that failed).
    static void showStopped(std::string_view why);

private:
    struct CursorPlace {
        int row, column, columns, cellHeight, rgb;
        friend bool operator==(const CursorPlace&, const CursorPlace&) = default;
    };
    void showCursor();
    // Draws what changed since the last frame, and sends it to the canvas.
    void draw();
    void send(int x, int y, int w, int h);
    // Sends what changed on the screen since it was last read to the page's live region.
    void readChanges();
    void tellPlace();
    // Tells the page's key bar the keys the screen asks for, when they changed.
    void tellAskedKeys();

    Machine& machine_;
    CursorPlace shownCursor_{-2, 0, 0, 0, 0};
    std::uint64_t shownChanges_ = 0;
    bool shown_ = false;
    int shownBorder_ = -1;
    std::uint64_t beepsSounded_ = 0;
    RgbImage picture_;             // the picture the canvas shows
    ScreenMode shownMode_ = ScreenMode::Text80;
    Display::Page shownCells_{};   // the text cells it shows
    std::vector<std::uint8_t> rgba_;
    bool highContrast_ = false;
    std::uint64_t shownOverlay_ = 0;
    bool shownOverlayFrame_ = false;  // the canvas shows the menu over the screen  // the player's layer as drawn (its change count)
    std::uint64_t readOverlay_ = 0;   // and as read out
    std::optional<PlayerOverlay> menuRead_;  // the menu as last read
    std::function<std::string()> placeSource_;
    std::string toldPlace_;
    AskedKeys askedKeys_;
    std::string toldAsked_;
    reading::Listener listener_;  // what of the screen has been read out
};

// Printed sheets go to the page's panel "Your printed sheets": each finished
// sheet's bytes, exactly as a file: printer writes them.
class WebSheetPrinter : public SheetPrinter {
protected:
    void deliver(std::string_view sheet) override;
};

}  // namespace sc
