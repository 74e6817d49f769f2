#include "frontends/web/web_frontend.hpp"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "frontends/pixels/overlay_image.hpp"
#include "frontends/pixels/screen_image.hpp"
#include "frontends/reading/menu_reading.hpp"
#include "frontends/reading/screen_reading.hpp"
#include "frontends/web/asked_keys.hpp"
#include "frontends/web/high_contrast.hpp"
#include "platform/cga_colours.hpp"
#include "platform/cp437.hpp"
#include "platform/font.hpp"

namespace sc {
namespace {

// The page's side (page/*.js) is reached through Module.page, which the page sets
// before the engine starts.

// The picture (RGBA, width x height) of which the rectangle x, y, w, h changed.
EM_JS(void, pageDraw, (const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h), {
    Module.page.draw(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height, x, y, w, h);
});
// The blinking cursor, drawn over the canvas (its pixels stay the picture's): the
// cell (0-based), the screen's columns and cell height, its colour; row -1 for none.
EM_JS(void, pageCursor, (int row, int column, int columns, int cellHeight, int rgb), {
    Module.page.cursor(row, column, columns, cellHeight, rgb);
});
EM_JS(void, pageBorder, (int rgb), { Module.page.border(rgb); });
EM_JS(void, pageBeep, (), { Module.page.beep(); });
EM_JS(void, pageStopped, (const char* text, int length), {
    Module.page.stopped(UTF8ToString(text, length));
});
EM_JS(void, pageSheet, (const char* bytes, int length), {
    Module.page.sheet(HEAPU8.slice(bytes, bytes + length));
});
// Lines for the page's live region, in UTF-8, each ending in a line break.
EM_JS(void, pageRead, (const char* text, int length), { Module.page.read(UTF8ToString(text, length)); });
// Where the learner is, in UTF-8, for the line under the screen.
EM_JS(void, pagePlace, (const char* text, int length), { Module.page.place(UTF8ToString(text, length)); });
// The keys the screen asks for (ASCII letters and digits), for the key bar.
EM_JS(void, pageAsked, (const char* keys), { Module.page.asked(UTF8ToString(keys)); });
// Whether the page wants the high-contrast screen.
EM_JS(int, pageHighContrast, (), { return Module.page.highContrast() ? 1 : 0; });
// The learner's state at a save: kept already (nothing changed, or the learning-management
// system took it at once), refused (the page has told the learner), or to be written to
// the browser's storage, which answers later. Most key waits change nothing: they cost
// no wait on the browser's event loop.
constexpr int kStateKept = 1;
constexpr int kStateToWrite = 2;
EM_JS(int, pageStateToSave, (), { return Module.page.stateToSave(); });
// The engine's two waits on the page: each gives a promise, which the engine waits for
// (engine_jspi.js, or ASYNCIFY in the build without it).
#ifdef SALESCOURSE_JSPI
#define PAGE_WAIT(name, call) EM_JS(int, name, (), { return call; })
#else
#define PAGE_WAIT(name, call) EM_ASYNC_JS(int, name, (), { return await call; })
#endif
// Writes the learner's state folder to the browser's storage; 0 when the browser refused it.
PAGE_WAIT(pageSaveState, Module.page.saveState());
// The next key: the character byte, or 0 and the scan code times 256; kKeypadFive
// for the keypad's 5.
constexpr int kKeypadFive = 0x10000;
PAGE_WAIT(pageNextKey, Module.page.nextKey());

void say(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    if (!text.empty()) pageRead(text.data(), static_cast<int>(text.size()));
}

}  // namespace

WebFrontend::WebFrontend(Machine& machine) : machine_(machine), beepsSounded_(machine.keyboard.beepCount()) {}

void WebFrontend::present() {
    const Display& display = machine_.display;
    if (display.border() != shownBorder_) {
        shownBorder_ = display.border();
        pageBorder(highContrast_ ? 0 : static_cast<int>(cgaColour(shownBorder_)));
    }
    if (!shown_ || display.changeCount() != shownChanges_ || machine_.player.changeCount() != shownOverlay_) draw();
    showCursor();
    const std::uint64_t beeps = machine_.keyboard.beepCount();
    if (beeps != beepsSounded_) {
        beepsSounded_ = beeps;
        pageBeep();
    }
}

void WebFrontend::draw() {
    const Display& d = machine_.display;
    shownChanges_ = d.changeCount();
    // The player's menu over the screen: the course's picture darkened, the box over it,
    // drawn whole (the course's screen stands still while it is open).
    const bool overlayChanged = machine_.player.changeCount() != shownOverlay_;
    shownOverlay_ = machine_.player.changeCount();
    if (const auto& overlay = machine_.player.overlay()) {
        if (!shown_ || d.mode() != shownMode_ || d.mode() == ScreenMode::Graphics || shownCells_ != d.page(d.visiblePage())) {
            picture_ = highContrast_ ? renderHighContrast(d) : renderScreen(d);
            shown_ = true;
            shownMode_ = d.mode();
            shownCells_ = d.page(d.visiblePage());
        }
        const RgbImage course = picture_;
        picture_ = pictureWithOverlay(course, *overlay);
        send(0, 0, picture_.width, picture_.height);
        picture_ = course;
        shownOverlayFrame_ = true;
        return;
    }
    if (overlayChanged && shownOverlayFrame_) {
        // The menu went: the course's screen as it was, whole.
        shownOverlayFrame_ = false;
        shown_ = false;
    }
    const Display::Page& page = d.page(d.visiblePage());
    if (!shown_ || d.mode() == ScreenMode::Graphics || d.mode() != shownMode_) {
        picture_ = highContrast_ ? renderHighContrast(d) : renderScreen(d);
        shown_ = true;
        shownMode_ = d.mode();
        shownCells_ = page;
        send(0, 0, picture_.width, picture_.height);
        return;
    }
    // A text screen of the same mode: only the cells that changed are drawn anew, and
    // only their rectangle goes to the canvas (typing changes one cell a key).
    const Font& font = Font::font8x16();
    int top = Display::kRows, bottom = -1, left = d.columns(), right = -1;
    for (int row = 0; row < Display::kRows; ++row) {
        for (int column = 0; column < d.columns(); ++column) {
            const auto at = static_cast<std::size_t>(row * Display::kMaxColumns + column);
            if (page[at] == shownCells_[at]) continue;
            shownCells_[at] = page[at];
            if (highContrast_) {
                renderHighContrastCell(picture_, row, column, page[at]);
            } else {
                renderTextCell(picture_, font, row, column, page[at]);
            }
            top = std::min(top, row);
            bottom = std::max(bottom, row);
            left = std::min(left, column);
            right = std::max(right, column);
        }
    }
    if (bottom < 0) return;
    send(left * Font::kWidth, top * font.height(), (right - left + 1) * Font::kWidth, (bottom - top + 1) * font.height());
}

void WebFrontend::send(int x, int y, int w, int h) {
    rgba_.resize(static_cast<std::size_t>(picture_.width) * picture_.height * 4);
    for (int row = y; row < y + h; ++row) {
        const std::size_t first = static_cast<std::size_t>(row) * picture_.width + x;
        const std::uint8_t* from = picture_.rgb.data() + first * 3;
        std::uint8_t* to = rgba_.data() + first * 4;
        for (int i = 0; i < w; ++i, from += 3, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 255;
        }
    }
    pageDraw(rgba_.data(), picture_.width, picture_.height, x, y, w, h);
}

void WebFrontend::showCursor() {
    const Display& d = machine_.display;
    CursorPlace place{-1, 0, 0, 0, 0};
    if (d.mode() != ScreenMode::Graphics && d.cursorVisible() && !machine_.player.overlay()) {
        // The PC's underline cursor in the cell's foreground colour, as the window draws it.
        const int row = std::clamp(d.cursorRow(), 1, Display::kRows) - 1;
        const int column = std::clamp(d.cursorColumn(), 1, d.columns()) - 1;
        const Cell cell = d.page(d.visiblePage())[static_cast<std::size_t>(row * Display::kMaxColumns + column)];
        const std::uint32_t rgb = highContrast_ ? highContrastColours(cell).foreground : cgaColour(cell.attr & 15);
        place = {row, column, d.columns(), Font::kMaxHeight, static_cast<int>(rgb)};
    }
    if (place == shownCursor_) return;
    shownCursor_ = place;
    pageCursor(place.row, place.column, place.columns, place.cellHeight, place.rgb);
}

void WebFrontend::setHighContrast(bool on) {
    if (on == highContrast_) return;
    highContrast_ = on;
    shown_ = false;
    shownBorder_ = -1;
    shownCursor_ = {-2, 0, 0, 0, 0};
    present();
}

bool WebFrontend::pageWantsHighContrast() { return pageHighContrast() != 0; }

void WebFrontend::readChanges() {
    if (machine_.player.changeCount() != readOverlay_) {
        readOverlay_ = machine_.player.changeCount();
        // The menu is read as its lines; the course's screen under it never changed.
        if (const auto& overlay = machine_.player.overlay()) {
            say(reading::readMenu(menuRead_, *overlay));
            menuRead_ = *overlay;
            return;
        }
        if (menuRead_) say({"Back to the course."});
        menuRead_.reset();
    }
    if (machine_.player.overlay()) return;
    say(listener_.readNext(machine_.display));
}

void WebFrontend::setPlaceSource(std::function<std::string()> source) {
    placeSource_ = std::move(source);
    tellPlace();
}

void WebFrontend::tellPlace() {
    const std::string place = placeSource_ ? cp437::toUtf8(placeSource_()) : std::string();
    if (place == toldPlace_) return;
    toldPlace_ = place;
    listener_.forgetHeading();
    pagePlace(place.data(), static_cast<int>(place.size()));
}

void WebFrontend::tellAskedKeys() {
    const std::string keys = askedKeys_.of(machine_.display, machine_.player.overlay());
    if (keys == toldAsked_) return;
    toldAsked_ = keys;
    pageAsked(keys.c_str());
}

bool WebFrontend::saveState() {
    const int state = pageStateToSave();
    if (state != kStateToWrite) return state == kStateKept;
    return pageSaveState() != 0;
}

void WebFrontend::saveOrStop() {
    if (saveState()) return;
    // The page has told the learner; nothing more happens, so the bookmark never
    // runs ahead of what was saved.
    for (;;) emscripten_sleep(60'000);
}

void WebFrontend::awaitKey(Keyboard& keyboard) {
    if (keyboard.hasKey()) return;
    present();
    // A new lesson's heading is read again: the place is told before its screen is read.
    tellPlace();
    readChanges();
    tellAskedKeys();
    saveOrStop();
    int code = pageNextKey();
    while (code == kReadAgainKey) {
        // Over the menu, the menu is read again whole.
        if (const auto& overlay = machine_.player.overlay()) {
            say(reading::readMenu(std::nullopt, *overlay));
        } else {
            say(reading::readAgain(reading::ScreenText::of(machine_.display)));
        }
        code = pageNextKey();
    }
    if (code == kMenuKey) {
        keyboard.press(Key::menu());
        return;
    }
    if (code == kKeypadFive) {
        // The PC's keypad 5 is no navigation key: a digit with NumLock on, nothing without.
        if (keyboard.numLock()) keyboard.press(Key::character('5'));
        return;
    }
    keyboard.press(Key{static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8)});
}

void WebFrontend::showStopped(std::string_view why) { pageStopped(why.data(), static_cast<int>(why.size())); }

void WebSheetPrinter::deliver(std::string_view sheet) { pageSheet(sheet.data(), static_cast<int>(sheet.size())); }

}  // namespace sc
