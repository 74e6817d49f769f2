#pragma once
// The window frontend: the course's screen pixel for pixel in an SDL2 window,
// the window's keys as the PC keyboard's, the beep as a tone.
//
// The picture is the one the PNG output draws (80 columns 640x400 with the 8x16
// font or 640x200 with the 8x8 one, 40 columns 320x400 or 320x200, graphics
// 320x200), scaled to a 4:3 picture inside a frame of the border colour; the
// window can be resized, Alt+Enter makes it full screen, F12 saves a screenshot.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/pixels/screen_image.hpp"
#include "frontends/window/window_geometry.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"
#include "platform/paste_queue.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace sc {

class WindowBeep;

struct WindowOptions {
    int textFontHeight = 16;     // 8x16 (640x400) or 8x8 (640x200) text
    bool aspectCorrection = true;  // a 4:3 picture
    bool integerScaling = false;
    std::string screenshotDir;   // where F12 writes its PNG; empty: the learner's pictures folder
    // Keys typed by a script instead of the learner (--keys): asked for a key whenever
    // a program waits, as the headless frontend asks it, so it types only when none is
    // waiting and ends the run when it runs out. The learner's keys then type nothing;
    // closing the window, Ctrl-C, F12 and Alt+Enter still work. Not owned: it outlives
    // the frontend.
    KeySource* scriptedKeys = nullptr;
    // The window's first size in pixels; 0: a 4:3 picture 600 rows high, smaller
    // where the desktop is.
    int windowWidth = 0;
    int windowHeight = 0;
    // The window's first size as a whole number of 640x480 pictures (0: as above).
    int scale = 0;
    // Starts in full screen.
    bool fullScreen = false;
    // Told each time full screen is turned on or off, so the player can remember it.
    std::function<void(bool fullScreen)> onFullScreenChanged;
};

class WindowFrontend : public KeySource {
public:
    // Whether a display (X11 or Wayland) is there to open a window on.
    static bool available();

    // Opens the window. No display to open it on (or no renderer) is
    // std::runtime_error saying so.
    WindowFrontend(Machine& machine, WindowOptions options);
    ~WindowFrontend() override;
    WindowFrontend(const WindowFrontend&) = delete;
    WindowFrontend& operator=(const WindowFrontend&) = delete;

    // A program waits for a key: show the screen, handle the window's events
    // (a short wait), and press the keys they give. Closing the window or Ctrl-C
    // throws CourseInterrupted.
    void awaitKey(Keyboard& keyboard) override;

    // Shows the screen when it changed (and sounds a beep). Keys typed meanwhile
    // are kept as typeahead; a close or Ctrl-C is answered at the next key wait,
    // so this never throws.
    void present();

    // The window's own pixels as the renderer draws the screen now: the cursor
    // (which blinks) left out, or drawn lit where it shows.
    RgbImage windowPixels(bool withCursor = false);
    // The screen read back from the window's pixels at the picture's own size,
    // each pixel taken from the middle of where the window drew it: the same
    // picture as the screen's PNG whenever the window shows every pixel.
    RgbImage picture();

    // The SDL renderer that draws the window ("software", "opengl", ...).
    std::string rendererName() const;
    // What the title bar says now.
    std::string title() const { return title_; }

    // Full screen on or off; the window comes back at the size and place it had.
    void toggleFullScreen();
    bool fullScreen() const;
    // The window's size in whole 640x480 pictures (1 to 8), or 0 for its first size:
    // as opened, or as last stepped to.
    int scale() const { return scale_; }
    // The next larger (or smaller) of the sizes that fit the desktop: the first size
    // and 1 to 8 pictures. In full screen, the size the window comes back at.
    void stepSize(bool larger);
    // The title bar's text (UTF-8) while no message is shown; asked at every frame.
    void setTitleSource(std::function<std::string()> source) { titleSource_ = std::move(source); }
    // Types text as keys, one key at each of the course's key waits: only the
    // characters the course's keyboard has and that it reads as characters.
    void paste(std::string_view utf8);
    // Where the last screenshot went (empty: none yet).
    const std::filesystem::path& lastScreenshot() const { return lastScreenshot_; }
    // Saves the screen as a PNG and says where on the title bar, and over the picture
    // in full screen (where no title bar shows), for two seconds.
    void saveScreenshot();

private:
    void release();
    // Handles the window's events: waits up to `waitMs` for the first, then takes all that came.
    void pumpEvents(Keyboard& keyboard, int waitMs);
    void handle(const SDL_Event& event, Keyboard& keyboard);
    // Whether text input is the text of a keypad key pressed just before.
    bool takeKeypadText(const char* text, std::uint32_t timestamp);
    // Brings the window up to date: the title, the beep and, with `drawNow`, the texture
    // when the Display changed and the frame when anything shown changed.
    void refresh(bool drawNow = true);
    // Whether a frame's time has passed since the last frame was drawn.
    bool frameDue() const;
    void updateTexture();
    void draw(bool withCursor);
    // Whether the course's cursor is shown at all (text screens, and no menu over them),
    // and whether it is lit now as it blinks.
    bool courseCursorShown() const;
    bool cursorLit() const;
    void setTitle(const std::string& text, std::uint32_t forMs = 0);
    std::vector<OfferedSize> offeredSizes() const;
    // In full screen, the title bar's message over the picture too (as code page 437;
    // `shorter` where the message is too long for the notice or has characters the font lacks).
    void showNotice(const std::string& utf8, const std::string& shorter);

    Machine& machine_;
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool textureCurrent_ = false;
    std::uint64_t shownChanges_ = 0;
    bool frameDirty_ = true;
    bool cursorShown_ = false;
    std::uint32_t drawnAt_ = 0;  // the tick count of the last frame put on the screen (0: none yet)
    std::unique_ptr<WindowBeep> beep_;
    std::uint64_t beepsSounded_ = 0;
    // Without a sound device the beep is a flash of the border, as a visual bell:
    // the tick count it ends at (0: none shown).
    std::uint32_t flashUntil_ = 0;
    bool flashShown_ = false;
    bool silentLogged_ = false;
    bool interrupted_ = false;
    // The text the desktop may still type for keypad keys already pressed, and until when.
    struct KeypadText {
        char ch;
        std::uint32_t until;
    };
    std::vector<KeypadText> keypadTexts_;
    std::string title_;
    std::uint32_t titleUntil_ = 0;
    std::string notice_;  // shown over the picture until the title's message goes
    std::function<std::string()> titleSource_;
    std::uint64_t shownOverlay_ = 0;
    PasteQueue pasted_;
    // The window's size and place before full screen, to come back to.
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;
    std::filesystem::path lastScreenshot_;
    int scale_ = 0;
    WindowRect firstSize_;
};

}  // namespace sc
