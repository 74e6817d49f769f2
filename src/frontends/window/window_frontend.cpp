#include "frontends/window/window_frontend.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "frontends/pixels/overlay_image.hpp"
#include "frontends/window/window_beep.hpp"
#include "frontends/window/window_geometry.hpp"
#include "frontends/window/window_keys.hpp"
#include "frontends/window/window_screenshot.hpp"
#include "platform/cga_colours.hpp"
#include "platform/course_error.hpp"
#include "platform/cp437.hpp"

namespace sc {
namespace {

constexpr const char* kTitle = "salescourse";
constexpr std::uint32_t kFlashMilliseconds = 150;  // the visual bell, a flash of the border
// The longest wait for the window's events before the caller polls the keyboard again: one frame.
constexpr int kFrameWaitMs = 16;
// The cursor is lit for 8 of the adapter's 60 frames a second and dark for the next 8.
constexpr std::uint32_t kCursorBlinkMs = 133;
// How long after a keypad key its text may come: an input method (IBus) sends it a little later.
constexpr std::uint32_t kKeypadTextMs = 100;
// How long the title bar tells where a screenshot went.
constexpr std::uint32_t kTitleMessageMs = 2000;
// A screenshot is at least this wide (and 4:3, so 960 rows high).
constexpr int kSmallestScreenshotWidth = 1280;

bool set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

std::string environment(const char* name) { return set(name) ? std::getenv(name) : ""; }

// Where no display answers, SDL falls back to drivers whose windows nobody sees. Such a
// window is taken only when asked for by name (SDL_VIDEODRIVER, as tests and CI machines do).
bool unseenFallback() {
    if (set("SDL_VIDEODRIVER")) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    return name == "offscreen" || name == "dummy" || name == "evdev";
}

bool displayNamed() { return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER"); }

// SDL tries only the desktops the environment names (X11 before Wayland, as SDL orders them), so a
// display that does not answer is an error, not a fallback; SDL_VIDEODRIVER still overrides.
void preferNamedDisplays() {
    if (set("SDL_VIDEODRIVER")) return;
    const bool x11 = set("DISPLAY");
    const bool wayland = set("WAYLAND_DISPLAY");
    if (x11 || wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
}

// Ends SDL once nothing of it is in use any more.
void quitSdlIfUnused() {
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

void setDrawColour(SDL_Renderer* renderer, std::uint32_t rgb) {
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                           static_cast<Uint8>(rgb), 255);
}

SDL_Rect sdlRect(const WindowRect& r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

// Whether the renderer draws through OpenGL that a rasterizer on the CPU carries out
// (Mesa's llvmpipe, softpipe or swrast: no GPU, as under Xvfb or on many remote desktops).
bool drawsOnTheCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    const std::string name = info.name;
    if (name.rfind("opengl", 0) != 0 || !SDL_GL_GetCurrentContext()) return false;
    constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    if (!text) return false;
    const std::string rasterizer = reinterpret_cast<const char*>(text);
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (rasterizer.find(software) != std::string::npos) return true;
    }
    return false;
}

// The renderer the desktop offers, except that where its "acceleration" is a rasterizer
// on the CPU, SDL's own software renderer takes its place: it copies the picture into
// the window directly, for a fraction of the CPU. A renderer named by the learner
// (SDL_RENDER_DRIVER) is taken as it is.
SDL_Renderer* createRenderer(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer && !set(SDL_HINT_RENDER_DRIVER) && drawsOnTheCpu(renderer)) {
        SDL_DestroyRenderer(renderer);
        // The software renderer's window surface would otherwise be put on the screen
        // through OpenGL again (SDL's "framebuffer acceleration"): the X server's own
        // shared-memory images instead. An SDL_FRAMEBUFFER_ACCELERATION set outside wins.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}

}  // namespace

bool WindowFrontend::available() {
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) return false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    preferNamedDisplays();
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (ok) {
        ok = !unseenFallback();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    quitSdlIfUnused();
    return ok;
}

WindowFrontend::WindowFrontend(Machine& machine, WindowOptions options)
    : machine_(machine), options_(std::move(options)), beep_(std::make_unique<WindowBeep>()) {
    // A course is read, not watched: the desktop's screen saver still works.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, kTitle);
    if (!displayNamed()) {
        throw std::runtime_error("the window frontend needs an X11 or Wayland display, and neither DISPLAY nor "
                                 "WAYLAND_DISPLAY is set");
    }
    preferNamedDisplays();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || unseenFallback()) {
        const std::string why =
            SDL_WasInit(SDL_INIT_VIDEO) ? std::string("SDL offers only a window off the screen") : SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        quitSdlIfUnused();
        std::string where;
        if (set("DISPLAY")) where += " DISPLAY=" + environment("DISPLAY");
        if (set("WAYLAND_DISPLAY")) where += " WAYLAND_DISPLAY=" + environment("WAYLAND_DISPLAY");
        if (set("SDL_VIDEODRIVER")) where += " SDL_VIDEODRIVER=" + environment("SDL_VIDEODRIVER");
        throw std::runtime_error("the window frontend cannot open a window: no X11 or Wayland display answers at" +
                                 where + " (" + why + ")");
    }
    try {
        SDL_Rect desktop{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) desktop = {};
        // Room for the window's own frame and title bar.
        firstSize_ = defaultWindowSize(desktop.w * 9 / 10, desktop.h * 9 / 10);
        int width = options_.windowWidth;
        int height = options_.windowHeight;
        if (options_.scale > 0 && (width <= 0 || height <= 0)) {
            // A scale given (or kept from a larger screen) that the desktop cannot hold
            // gives way to the largest size that fits.
            const std::vector<OfferedSize> sizes =
                desktop.w > 0 ? offeredWindowSizes(firstSize_, desktop.w, desktop.h)
                              : std::vector<OfferedSize>{{options_.scale, scaledWindowSize(options_.scale)}};
            const OfferedSize* fits = &sizes.front();
            for (const OfferedSize& s : sizes) {
                if (s.size.h <= scaledWindowSize(options_.scale).h) fits = &s;
            }
            scale_ = fits->scale;
            width = fits->size.w;
            height = fits->size.h;
        }
        if (width <= 0 || height <= 0) {
            width = firstSize_.w;
            height = firstSize_.h;
        }
        window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            throw std::runtime_error(std::string("the window frontend cannot open a window: ") + SDL_GetError());
        }
        SDL_SetWindowMinimumSize(window_, 320, 240);
        renderer_ = createRenderer(window_);
        if (!renderer_) {
            throw std::runtime_error(std::string("the window frontend cannot draw in its window: ") + SDL_GetError());
        }
    } catch (...) {
        release();
        throw;
    }
    title_ = kTitle;
    SDL_StartTextInput();
    beepsSounded_ = machine_.keyboard.beepCount();
    if (options_.fullScreen) {
        const auto told = std::move(options_.onFullScreenChanged);
        toggleFullScreen();
        options_.onFullScreenChanged = told;
    }
    present();
}

WindowFrontend::~WindowFrontend() { release(); }

void WindowFrontend::release() {
    beep_.reset();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    quitSdlIfUnused();
}

void WindowFrontend::awaitKey(Keyboard& keyboard) {
    if (interrupted_) throw CourseInterrupted();
    // The learner sees every screen they wait at; a script, which types at once, is shown
    // at the pace of frames as an animation is.
    refresh(!options_.scriptedKeys || frameDue());
    // A script types at once; the learner is given a frame's time to type.
    pumpEvents(keyboard, options_.scriptedKeys ? 0 : kFrameWaitMs);
    if (interrupted_) throw CourseInterrupted();
    if (options_.scriptedKeys) {
        options_.scriptedKeys->awaitKey(keyboard);
        return;
    }
    // A paste types on at the course's own pace: one key at each wait for one, and waits
    // while the player's menu is open (it is text for the course, not choices of the menu).
    pasted_.typeNext(keyboard, machine_.player.overlay().has_value());
}

void WindowFrontend::paste(std::string_view utf8) {
    for (const Key& key : textKeys(utf8)) pasted_.add(key);
}

void WindowFrontend::present() {
    pumpEvents(machine_.keyboard, 0);
    // A frame at most every kFrameWaitMs: where pauses take no real time (a key script's
    // virtual clock) every step of an animation would be drawn, faster than any screen
    // shows them. The next key wait draws whatever the last skipped frame held.
    refresh(frameDue());
}

bool WindowFrontend::frameDue() const {
    return drawnAt_ == 0 || SDL_TICKS_PASSED(SDL_GetTicks(), drawnAt_ + kFrameWaitMs);
}

void WindowFrontend::pumpEvents(Keyboard& keyboard, int waitMs) {
    SDL_Event event;
    bool got = waitMs > 0 ? SDL_WaitEventTimeout(&event, waitMs) != 0 : SDL_PollEvent(&event) != 0;
    while (got) {
        handle(event, keyboard);
        got = SDL_PollEvent(&event) != 0;
    }
}

void WindowFrontend::handle(const SDL_Event& event, Keyboard& keyboard) {
    const bool learnerTypes = options_.scriptedKeys == nullptr;
    switch (event.type) {
        case SDL_QUIT:
            interrupted_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) interrupted_ = true;
            frameDirty_ = true;  // shown, exposed, resized, restored: draw the frame anew
            break;
        case SDL_RENDER_DEVICE_RESET:
            // The renderer lost its textures: the screen's is made again.
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = nullptr;
            textureCurrent_ = false;
            break;
        case SDL_RENDER_TARGETS_RESET:
            frameDirty_ = true;
            break;
        case SDL_KEYDOWN: {
            const WindowKey key = windowKeyDown(event.key.keysym, keyboard.numLock());
            if (key.keypadText != 0) {
                takeKeypadText("", event.key.timestamp);  // forgets the text that never came
                if (keypadTexts_.size() < 16) {
                    keypadTexts_.push_back({key.keypadText, event.key.timestamp + kKeypadTextMs});
                }
            }
            switch (key.kind) {
                case WindowKey::Kind::Key:
                    if (learnerTypes) keyboard.press(key.key);
                    break;
                case WindowKey::Kind::Interrupt:
                    interrupted_ = true;
                    break;
                case WindowKey::Kind::ToggleFullScreen:
                    if (!event.key.repeat) toggleFullScreen();
                    break;
                case WindowKey::Kind::Screenshot:
                    if (!event.key.repeat) saveScreenshot();
                    break;
                case WindowKey::Kind::Paste:
                    if (!event.key.repeat && learnerTypes && SDL_HasClipboardText()) {
                        char* text = SDL_GetClipboardText();
                        if (text) paste(text);
                        SDL_free(text);
                    }
                    break;
                case WindowKey::Kind::None:
                    break;
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (takeKeypadText(event.text.text, event.text.timestamp) || !learnerTypes) break;
            for (const Key& k : textKeys(event.text.text)) keyboard.press(k);
            break;
        default:
            break;
    }
}

bool WindowFrontend::takeKeypadText(const char* text, std::uint32_t timestamp) {
    std::erase_if(keypadTexts_, [&](const KeypadText& k) { return SDL_TICKS_PASSED(timestamp, k.until); });
    if (text[0] == '\0' || text[1] != '\0') return false;
    // The keypad's decimal point types a comma on some layouts.
    const auto match = std::find_if(keypadTexts_.begin(), keypadTexts_.end(), [&](const KeypadText& k) {
        return k.ch == text[0] || (k.ch == '.' && text[0] == ',');
    });
    if (match == keypadTexts_.end()) return false;
    keypadTexts_.erase(match);
    return true;
}

void WindowFrontend::refresh(bool drawNow) {
    if (titleUntil_ != 0 && SDL_TICKS_PASSED(SDL_GetTicks(), titleUntil_)) setTitle(kTitle);
    if (titleUntil_ == 0) {
        const std::string wanted = titleSource_ ? titleSource_() : std::string(kTitle);
        if (wanted != title_) setTitle(wanted);
    }
    const std::uint64_t beeps = machine_.keyboard.beepCount();
    if (beeps != beepsSounded_) {
        beepsSounded_ = beeps;
        if (!beep_->beep()) {
            if (!silentLogged_) {
                machine_.log.warning("no sound device (" + beep_->failure() + "): the beep flashes the border");
                silentLogged_ = true;
            }
            flashUntil_ = std::max<std::uint32_t>(SDL_GetTicks() + kFlashMilliseconds, 1);
        }
    }
    if (flashUntil_ != 0 && SDL_TICKS_PASSED(SDL_GetTicks(), flashUntil_)) flashUntil_ = 0;
    if (!notice_.empty() && (titleUntil_ == 0 || !fullScreen())) {
        // The notice goes with the title bar's message, or as the title bar shows again.
        notice_.clear();
        textureCurrent_ = false;
    }
    if (!drawNow) return;
    if (!textureCurrent_ || machine_.display.changeCount() != shownChanges_ ||
        machine_.player.changeCount() != shownOverlay_) {
        updateTexture();
        frameDirty_ = true;
    }
    const bool lit = cursorLit();
    if (lit != cursorShown_) frameDirty_ = true;
    if ((flashUntil_ != 0) != flashShown_) frameDirty_ = true;
    // Nothing shown changed: the window keeps the frame it has.
    if (!frameDirty_) return;
    draw(lit);
    SDL_RenderPresent(renderer_);
    cursorShown_ = lit;
    flashShown_ = flashUntil_ != 0;
    frameDirty_ = false;
    drawnAt_ = std::max<std::uint32_t>(SDL_GetTicks(), 1);
}

void WindowFrontend::updateTexture() {
    RgbImage image = renderScreen(machine_.display, options_.textFontHeight);
    // The player's menu is drawn over the picture, and the course's screen itself is never touched.
    if (const auto& overlay = machine_.player.overlay()) image = pictureWithOverlay(image, *overlay);
    // A notice is the window's own, over everything, and never in a screenshot (taken of the screen).
    if (!notice_.empty()) image = pictureWithNotice(image, notice_);
    shownChanges_ = machine_.display.changeCount();
    shownOverlay_ = machine_.player.changeCount();
    if (!texture_ || image.width != textureWidth_ || image.height != textureHeight_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, image.width,
                                     image.height);
        textureWidth_ = image.width;
        textureHeight_ = image.height;
    }
    textureCurrent_ = texture_ && SDL_UpdateTexture(texture_, nullptr, image.rgb.data(), image.width * 3) == 0;
}

bool WindowFrontend::courseCursorShown() const {
    // The player's menu is drawn over the course's screen and takes the keys: the
    // course's cursor, wherever it is, is not where the learner types then.
    const Display& d = machine_.display;
    return d.mode() != ScreenMode::Graphics && d.cursorVisible() && !machine_.player.overlay();
}

bool WindowFrontend::cursorLit() const {
    return courseCursorShown() && (SDL_GetTicks() / kCursorBlinkMs) % 2 == 0;
}

void WindowFrontend::draw(bool withCursor) {
    const Display& d = machine_.display;
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const WindowLayout layout = layoutWindow(outputWidth, outputHeight, textureWidth_, textureHeight_,
                                             {options_.aspectCorrection, options_.integerScaling});
    setDrawColour(renderer_, 0x000000);
    SDL_RenderClear(renderer_);
    const SDL_Rect screen = sdlRect(layout.screen);
    const SDL_Rect picture = sdlRect(layout.picture);
    // The visual bell: the border in bright white (black where it is white already).
    const int border = flashUntil_ == 0 ? d.border() : d.border() == 15 ? 0 : 15;
    setDrawColour(renderer_, cgaColour(border));
    SDL_RenderFillRect(renderer_, &screen);
    if (!texture_ || !textureCurrent_) return;
    // Whole pixels while the picture is enlarged; a smoothed picture where the window is too small for every pixel.
    const bool enlarged = picture.w >= textureWidth_ && picture.h >= textureHeight_;
    SDL_SetTextureScaleMode(texture_, enlarged ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_RenderCopy(renderer_, texture_, nullptr, &picture);

    if (!withCursor) return;
    // The PC's underline cursor in the cell's foreground colour: lines 6-7 of an 8-line
    // cell as on the colour adapter, lines 13-14 of a 16-line one.
    // Placed by the screen's own cells, whatever size the picture has (a notice draws it at 640x400).
    const int cellHeight = options_.textFontHeight == 8 ? 8 : 16;
    const int row = std::clamp(d.cursorRow(), 1, Display::kRows) - 1;
    const int column = std::clamp(d.cursorColumn(), 1, d.columns()) - 1;
    const Cell cell = d.page(d.visiblePage())[static_cast<std::size_t>(row * Display::kMaxColumns + column)];
    const int top = row * cellHeight + (cellHeight == 8 ? 6 : 13);
    const int left = column * Font::kWidth;
    const int sourceWidth = d.columns() * Font::kWidth, sourceHeight = Display::kRows * cellHeight;
    const auto x = [&](int source) { return picture.x + source * picture.w / sourceWidth; };
    const auto y = [&](int source) { return picture.y + source * picture.h / sourceHeight; };
    const SDL_Rect cursor{x(left), y(top), x(left + Font::kWidth) - x(left), y(top + 2) - y(top)};
    setDrawColour(renderer_, cgaColour(cell.attr & 15));
    SDL_RenderFillRect(renderer_, &cursor);
}

RgbImage WindowFrontend::windowPixels(bool withCursor) {
    refresh();
    draw(withCursor && courseCursorShown());
    // The next frame is drawn anew, with the cursor as it blinks.
    frameDirty_ = true;
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    RgbImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, image.rgb.data(), width * 3) != 0) {
        throw std::runtime_error(std::string("cannot read the window's pixels: ") + SDL_GetError());
    }
    return image;
}

RgbImage WindowFrontend::picture() {
    const RgbImage shown = windowPixels();
    const WindowRect at = layoutWindow(shown.width, shown.height, textureWidth_, textureHeight_,
                                       {options_.aspectCorrection, options_.integerScaling})
                              .picture;
    RgbImage image{textureWidth_, textureHeight_,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(textureWidth_) * textureHeight_ * 3)};
    for (int y = 0; y < textureHeight_; ++y) {
        const int wy = std::clamp(at.y + (2 * y + 1) * at.h / (2 * textureHeight_), 0, shown.height - 1);
        for (int x = 0; x < textureWidth_; ++x) {
            const int wx = std::clamp(at.x + (2 * x + 1) * at.w / (2 * textureWidth_), 0, shown.width - 1);
            const auto* from = shown.rgb.data() + (static_cast<std::size_t>(wy) * shown.width + wx) * 3;
            auto* to = image.rgb.data() + (static_cast<std::size_t>(y) * textureWidth_ + x) * 3;
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return image;
}

std::string WindowFrontend::rendererName() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "";
}

bool WindowFrontend::fullScreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void WindowFrontend::toggleFullScreen() {
    const bool full = fullScreen();
    if (!full) {
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    }
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (full && windowedW_ > 0) {
        // Without a window manager nobody gives the window its old size back: the
        // picture would stay laid out for the whole desktop, cut off by the window.
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    }
    // The mouse has nothing to do in the course; in full screen its pointer is hidden.
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    frameDirty_ = true;
    if (options_.onFullScreenChanged) options_.onFullScreenChanged(!full);
}

std::vector<OfferedSize> WindowFrontend::offeredSizes() const {
    SDL_Rect usable{0, 0, 0, 0};
    const int index = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetDisplayUsableBounds(index < 0 ? 0 : index, &usable) != 0) return offeredWindowSizes(firstSize_, 0, 0);
    // The window's frame and title bar (none without a window manager) take room of the desktop too.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    return offeredWindowSizes(firstSize_, usable.w - left - right, usable.h - top - bottom);
}

void WindowFrontend::stepSize(bool larger) {
    int height = windowedH_;
    if (!fullScreen()) SDL_GetWindowSize(window_, nullptr, &height);
    const std::vector<OfferedSize> sizes = offeredSizes();
    const OfferedSize* next = nextOfferedSize(sizes, height, larger);
    if (!next) return;
    scale_ = next->scale;
    if (fullScreen()) {
        windowedW_ = next->size.w;
        windowedH_ = next->size.h;
        return;
    }
    SDL_SetWindowSize(window_, next->size.w, next->size.h);
    frameDirty_ = true;
}

void WindowFrontend::saveScreenshot() {
    try {
        const std::filesystem::path folder =
            options_.screenshotDir.empty() ? picturesFolder() : std::filesystem::path(options_.screenshotDir);
        // The picture as the window shows it, 4:3, never smaller than 1280x960: each pixel
        // of the screen a block of whole window pixels (nearest neighbour, no smoothing).
        int outputWidth = 0, outputHeight = 0;
        SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
        const RgbImage screen = renderScreen(machine_.display, options_.textFontHeight);
        const WindowRect shown = layoutWindow(outputWidth, outputHeight, screen.width, screen.height,
                                              {options_.aspectCorrection, options_.integerScaling})
                                     .picture;
        const int width = std::max(kSmallestScreenshotWidth, shown.w / 4 * 4);
        lastScreenshot_ = writeScreenshot(scaleNearest(screen, width, width * 3 / 4), folder, std::time(nullptr));
        setTitle(std::string(kTitle) + ": screenshot saved to " + lastScreenshot_.string(), kTitleMessageMs);
        showNotice("Screenshot saved to " + lastScreenshot_.string(),
                   "Screenshot saved to .../" + lastScreenshot_.filename().string());
    } catch (const std::exception& e) {
        setTitle(std::string(kTitle) + ": no screenshot: " + e.what(), kTitleMessageMs);
        showNotice(std::string("No screenshot: ") + e.what(), "No screenshot");
    }
}

void WindowFrontend::showNotice(const std::string& utf8, const std::string& shorter) {
    // Full screen hides the title bar: the message shows over the picture for as long.
    if (!fullScreen()) return;
    const auto full = cp437::fromUtf8(utf8);
    notice_ = full && full->size() <= kLongestNotice ? *full : cp437::fromUtf8(shorter).value_or("Screenshot");
    textureCurrent_ = false;
}

void WindowFrontend::setTitle(const std::string& text, std::uint32_t forMs) {
    title_ = text;
    SDL_SetWindowTitle(window_, title_.c_str());
    // 0 means no message to take back; a tick count that happens to be 0 is moved on by one.
    titleUntil_ = forMs == 0 ? 0 : std::max<std::uint32_t>(SDL_GetTicks() + forMs, 1);
}

}  // namespace sc
