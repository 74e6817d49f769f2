// The window frontend: where the picture and its border go in the window, and
// a real window on an X server of the test's own (Xvfb) showing each screen
// pixel for pixel, taking keys, saving screenshots and playing a course with a
// key script; and the window on SDL's dummy video driver, as on a CI machine
// without a display. The X server tests are skipped where Xvfb is not installed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <thread>

#include "course_fixture.hpp"
#include "display_images.hpp"
#include "scoped_environment.hpp"
#include "screen_script.hpp"
#include "x_typist.hpp"
#include "app/lesson_map.hpp"
#include "app/player_menu.hpp"
#include "app/player_session.hpp"
#include "frontends/pixels/overlay_image.hpp"
#include "frontends/pixels/png_writer.hpp"
#include "frontends/pixels/screen_image.hpp"
#include "frontends/window/window_frontend.hpp"
#include "frontends/window/window_geometry.hpp"
#include "frontends/window/window_screenshot.hpp"
#include "platform/cga_colours.hpp"
#include "platform/course_error.hpp"

namespace sc {
namespace {

using namespace sc::test;
namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(SALESCOURSE_SOURCE_DIR) / "tests" / "golden";
// The bundled demo course, as built from its sources beside the binary (or, in a
// tree whose demo is kept as record files, the folder itself).
const fs::path kDemoCourse = fs::exists(fs::path(SALESCOURSE_BINARY).parent_path() / "courses" / "demo")
                                 ? fs::path(SALESCOURSE_BINARY).parent_path() / "courses" / "demo"
                                 : fs::path(SALESCOURSE_SOURCE_DIR) / "courses" / "demo";

// ---------------------------------------------------------------------------
// The layout of the picture in the window.

struct LayoutCase {
    int windowWidth, windowHeight, pictureWidth, pictureHeight;
    ScreenShape shape;
    WindowRect picture;
    const char* what;
};

TEST(WindowGeometry, ThePictureIsAsLargeAsFitsWithItsBorderCentredInTheWindow) {
    const ScreenShape fourByThree{true, false};
    const ScreenShape integer{true, true};
    const ScreenShape square{false, false};
    const ScreenShape squareInteger{false, true};
    const LayoutCase table[] = {
        {860, 660, 640, 400, fourByThree, {30, 30, 800, 600}, "the first window: 800x600 and a 30-pixel border"},
        {860, 660, 320, 200, fourByThree, {30, 30, 800, 600}, "every screen is the same 4:3 picture"},
        {860, 660, 640, 200, fourByThree, {30, 30, 800, 600}, "80 columns of the 8x8 font too"},
        {1920, 1080, 640, 400, fourByThree, {305, 49, 1309, 982}, "full HD: bars left and right"},
        {800, 1000, 640, 400, fourByThree, {28, 221, 744, 558}, "a tall window: bars above and below"},
        // Integer scaling: a whole number of rows a row, the width 4:3 of the height.
        {1920, 1080, 640, 400, integer, {426, 140, 1067, 800}, "two rows a row"},
        {1920, 1080, 320, 200, integer, {426, 140, 1067, 800}, "four rows a row; five would not fit"},
        {1920, 1080, 640, 200, integer, {426, 140, 1067, 800}, "four rows a row of the 8x8 text"},
        {860, 660, 320, 200, integer, {30, 30, 800, 600}, "three rows a row fill the first window"},
        {850, 650, 320, 200, integer, {158, 125, 533, 400}, "a little smaller: two rows a row"},
        {860, 660, 640, 400, integer, {30, 30, 800, 600},
         "one row a row would squeeze 640 columns into 533: scaled to fit instead"},
        // Square pixels, as the aspect correction is off.
        {860, 660, 640, 400, square, {25, 77, 810, 506}, "640x400 keeps its 16:10"},
        {1920, 1080, 640, 200, squareInteger, {320, 340, 1280, 400}, "two whole pixels a pixel each way"},
        {1920, 1080, 320, 200, squareInteger, {320, 140, 1280, 800},
         "four whole pixels a pixel; five and the border would not fit"},
    };
    for (const LayoutCase& c : table) {
        const WindowLayout l = layoutWindow(c.windowWidth, c.windowHeight, c.pictureWidth, c.pictureHeight, c.shape);
        EXPECT_EQ(l.picture, c.picture) << c.what << ": got " << l.picture.x << "," << l.picture.y << " "
                                        << l.picture.w << "x" << l.picture.h;
        // The border: a frame of a twentieth of the picture's height on every side, inside the window.
        const int border = static_cast<int>(std::lround(l.picture.h / 20.0));
        EXPECT_EQ(l.screen, (WindowRect{l.picture.x - border, l.picture.y - border, l.picture.w + 2 * border,
                                        l.picture.h + 2 * border}))
            << c.what;
        EXPECT_GE(l.screen.x, 0) << c.what;
        EXPECT_GE(l.screen.y, 0) << c.what;
        EXPECT_LE(l.screen.x + l.screen.w, c.windowWidth) << c.what;
        EXPECT_LE(l.screen.y + l.screen.h, c.windowHeight) << c.what;
        // Centred: the bars on either side differ by a pixel at most.
        EXPECT_LE(std::abs(c.windowWidth - (l.screen.x + l.screen.w) - l.screen.x), 1) << c.what;
        EXPECT_LE(std::abs(c.windowHeight - (l.screen.y + l.screen.h) - l.screen.y), 1) << c.what;
    }
}

TEST(WindowGeometry, TheFirstWindowFitsTheDesktop) {
    EXPECT_EQ(defaultWindowSize(0, 0), (WindowRect{0, 0, 860, 660}));
    EXPECT_EQ(defaultWindowSize(1920, 1080), (WindowRect{0, 0, 860, 660}));
    const WindowRect small = defaultWindowSize(1024, 600);
    EXPECT_LE(small.h, 600);
    EXPECT_LE(small.w, 1024);
    EXPECT_EQ(layoutWindow(small.w, small.h, 640, 400, {}).screen, (WindowRect{0, 0, small.w, small.h}))
        << "the screen fills the first window";
    EXPECT_EQ(layoutWindow(0, 0, 640, 400, {}), WindowLayout{}) << "a window with no room shows nothing";
}

// ---------------------------------------------------------------------------
// The pictures folder.

TEST(WindowScreenshots, GoToTheLearnersPicturesFolder) {
    const TemporaryFolder homeFolder("salescourse-home", "for the test");
    const fs::path& home = homeFolder.path();
    {
        ScopedEnvironment env{{"HOME", home.c_str()}, {"XDG_PICTURES_DIR", nullptr}, {"XDG_CONFIG_HOME", nullptr}};
        EXPECT_EQ(picturesFolder(), home / "Pictures") << "no desktop setting";
        fs::create_directories(home / ".config");
        writeFile(home / ".config" / "user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                                       "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                       "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
        EXPECT_EQ(picturesFolder(), home / "Bilder") << "the desktop's own setting";
    }
    {
        ScopedEnvironment env{{"HOME", home.c_str()}, {"XDG_PICTURES_DIR", "/srv/pictures"}};
        EXPECT_EQ(picturesFolder(), fs::path("/srv/pictures"));
    }
    {
        ScopedEnvironment env{{"HOME", nullptr}, {"XDG_PICTURES_DIR", nullptr}};
        EXPECT_THROW(picturesFolder(), std::runtime_error);
    }
    // Two screenshots in one second do not overwrite each other; the folder is made.
    const RgbImage picture{2, 1, {1, 2, 3, 4, 5, 6}};
    const fs::path a = writeScreenshot(picture, home / "new" / "folder", 86400);
    const fs::path b = writeScreenshot(picture, home / "new" / "folder", 86400);
    EXPECT_NE(a, b);
    EXPECT_TRUE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
    EXPECT_EQ(a.filename().string().rfind("salescourse-1970-01-0", 0), 0u) << a;
    EXPECT_EQ(b.stem().string(), a.stem().string() + "-2");
}

// ---------------------------------------------------------------------------
// Screens to show.


std::uint32_t rgbAt(const RgbImage& image, int x, int y) {
    const auto* p = image.rgb.data() + (static_cast<std::size_t>(y) * image.width + x) * 3;
    return static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
}

// The first pixel where two pictures differ, for the failure message.
std::string firstDifference(const RgbImage& a, const RgbImage& b) {
    if (a.width != b.width || a.height != b.height) {
        return std::to_string(a.width) + "x" + std::to_string(a.height) + " against " + std::to_string(b.width) + "x" +
               std::to_string(b.height);
    }
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (rgbAt(a, x, y) != rgbAt(b, x, y)) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel %d,%d: %06X against %06X", x, y, rgbAt(a, x, y),
                              rgbAt(b, x, y));
                return text;
            }
        }
    }
    return "none";
}

#define EXPECT_SAME_PICTURE(shown, expected, what) \
    EXPECT_TRUE((shown).rgb == (expected).rgb && (shown).width == (expected).width) \
        << (what) << ": " << firstDifference(shown, expected)

// A text screen of every kind of cell: characters of the whole code page in changing
// colours, and two cells to look at: row 3 column 5 a blank on blue, row 10 column 20
// a full block in light red.
void drawTextScreen(Display& d, int columns) {
    d.setTextMode(columns);
    d.setBorder(4);
    for (int r = 1; r <= Display::kRows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            const auto ch = static_cast<std::uint8_t>((r * columns + c) % 256);
            const auto attr = static_cast<std::uint8_t>((r * 17 + c * 5) % 256);
            d.putCell(r, c, Cell{ch, attr});
        }
    }
    d.putCell(3, 5, Cell{' ', 0x1E});
    d.putCell(10, 20, Cell{219, 0x0C});
    d.locate(12, 12);
}

// A graphics screen: a blue background, palette 1, lines, boxes and text; the box
// around (120, 70) is magenta.
void drawGraphicsScreen(Display& d) {
    d.setGraphicsMode();
    d.setBorder(4);
    GraphicsScreen& g = d.graphics();
    g.setPalette(GraphicsPalette::Palette1);
    g.setBackground(1);
    for (int i = 0; i < 40; ++i) g.line(0, i * 5, 319, 199 - i * 5, 1 + i % 3);
    g.fillBox(100, 50, 139, 89, 2);
    g.box(10, 10, 309, 189, 3);
    for (int x = 0; x < 320; x += 2) g.setPixel(x, 150, 3);
    g.drawGlyph(24, 3, 'A', 3, Font::font8x8());
}

// ---------------------------------------------------------------------------
// An X server of the test's own.

class Xvfb {
public:
    // Starts Xvfb on a free display with a screen of `screen` (WxHxDepth); nullopt where
    // it is not installed or does not start.
    static std::optional<int> start(pid_t& pid, const char* screen = "1600x1200x24") {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return std::nullopt;
        int fds[2];
        if (::pipe(fds) != 0) return std::nullopt;
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            return std::nullopt;
        }
        // Xvfb writes its display number once it takes connections.
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        while (::poll(&ready, 1, 10000) > 0) {
            char c;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            stop(pid);
            return std::nullopt;
        }
        return std::stoi(number);
    }
    static void stop(pid_t& pid) {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = 0;
    }
};

// Waits until `ready` holds, polling; the limit only caps a test that fails.
template <typename Ready>
bool eventually(Ready ready, std::chrono::seconds within = std::chrono::seconds(30)) {
    const auto limit = std::chrono::steady_clock::now() + within;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class WindowOnXvfb : public CourseFixture {
protected:
    static void SetUpTestSuite() { display_ = Xvfb::start(pid_); }
    static void TearDownTestSuite() { Xvfb::stop(pid_); }

    void SetUp() override {
        if (!display_) GTEST_SKIP() << "Xvfb is not installed (or did not start)";
        CourseFixture::SetUp();
        const std::string name = ":" + std::to_string(*display_);
        env_.emplace(std::initializer_list<std::pair<const char*, const char*>>{
            {"DISPLAY", name.c_str()}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", "x11"},
            {"SDL_AUDIODRIVER", "dummy"}, {"SDL_RENDER_DRIVER", nullptr}, {"SDL_FRAMEBUFFER_ACCELERATION", nullptr}});
    }
    void TearDown() override {
        window.reset();
        env_.reset();
        CourseFixture::TearDown();
    }

    WindowFrontend& open(WindowOptions options = {}) {
        if (!machine) machine = std::make_unique<Machine>(true);
        window = std::make_unique<WindowFrontend>(*machine, options);
        machine->keyboard.setSource(window.get());
        return *window;
    }

    // Pushes the events and returns every key the course then reads, until a wait finds none.
    std::vector<Key> typed(const std::vector<SDL_Event>& events) {
        for (SDL_Event e : events) SDL_PushEvent(&e);
        std::vector<Key> keys;
        while (auto k = machine->keyboard.poll()) keys.push_back(*k);
        return keys;
    }

    // Plays the course folder in the window with the key script to its first key wait
    // after the script, as `play --frontend window --keys` does; the window's picture then.
    RgbImage playInWindow(const std::string& keys, WindowOptions options = {}, RunEnd end = RunEnd::WaitingForKey) {
        machine = std::make_unique<Machine>(true);
        state = std::make_unique<CourseState>();
        settings = loadCourseSettings(courseDir);
        machine->folder = CourseFolder(courseDir, settings.courseDir);
        machine->commandLimit = 1'000'000;
        keySource = std::make_unique<HeadlessKeys>(parseKeyScript(keys), nullptr);
        options.scriptedKeys = keySource.get();
        open(options);
        machine->clock.setPresenter([w = window.get()] { w->present(); });
        host = std::make_unique<Host>(*machine, *state, builtinPrograms(), settings.programs);
        startCourse(*machine, *state, settings, settings.learner, stateDir, /*restart=*/true);
        const RunResult result = host->run("driver");
        EXPECT_EQ(result.end, end) << result.error;
        window->present();
        RgbImage shown = window->picture();
        machine->clock.setPresenter(nullptr);
        machine->keyboard.setSource(nullptr);
        return shown;
    }

    std::unique_ptr<WindowFrontend> window;
    // The test's X server, as DISPLAY names it.
    static std::string displayName() { return ":" + std::to_string(*display_); }

private:
    static inline std::optional<int> display_;
    static inline pid_t pid_ = 0;
    std::optional<ScopedEnvironment> env_;
};

SDL_Event keyDown(SDL_Scancode scancode, SDL_Keycode sym = SDLK_UNKNOWN, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym == SDLK_UNKNOWN ? SDL_SCANCODE_TO_KEYCODE(scancode) : sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event keyUp(SDL_Scancode scancode) {
    SDL_Event e = keyDown(scancode);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    return e;
}

SDL_Event textInput(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    return e;
}

// ---------------------------------------------------------------------------
// Pixel for pixel.

struct ScreenCase {
    ScreenMode mode;
    int fontHeight;
    int windowWidth, windowHeight;
    ScreenShape shape;
    const char* what;
};

TEST_F(WindowOnXvfb, EachScreenShowsPixelForPixelInsideItsBorder) {
    const ScreenCase table[] = {
        {ScreenMode::Text80, 16, 860, 660, {}, "80 columns, 8x16 font, the first window"},
        {ScreenMode::Text80, 8, 1000, 700, {}, "80 columns, 8x8 font, a wide window"},
        {ScreenMode::Text40, 16, 860, 660, {}, "40 columns, 8x16 font"},
        {ScreenMode::Text40, 8, 700, 900, {}, "40 columns, 8x8 font, a tall window"},
        {ScreenMode::Graphics, 16, 860, 660, {}, "graphics"},
        {ScreenMode::Graphics, 16, 1300, 1000, {true, true}, "graphics, integer scaling"},
        {ScreenMode::Text80, 16, 1400, 1000, {false, true}, "80 columns, square pixels, integer scaling"},
    };
    for (const ScreenCase& c : table) {
        SCOPED_TRACE(c.what);
        machine = std::make_unique<Machine>(true);
        Display& d = machine->display;
        if (c.mode == ScreenMode::Graphics) {
            drawGraphicsScreen(d);
        } else {
            drawTextScreen(d, c.mode == ScreenMode::Text80 ? 80 : 40);
        }
        WindowOptions options;
        options.textFontHeight = c.fontHeight;
        options.windowWidth = c.windowWidth;
        options.windowHeight = c.windowHeight;
        options.aspectCorrection = c.shape.aspectCorrection;
        options.integerScaling = c.shape.integerScaling;
        WindowFrontend& w = open(options);
        w.present();

        const RgbImage expected = renderScreen(d, c.fontHeight);
        EXPECT_SAME_PICTURE(w.picture(), expected, c.what);

        // The window's own pixels: the middle of a known cell, the border, the bars beyond.
        const RgbImage shown = w.windowPixels();
        ASSERT_EQ(shown.width, c.windowWidth);
        ASSERT_EQ(shown.height, c.windowHeight);
        const WindowLayout l = layoutWindow(shown.width, shown.height, expected.width, expected.height, c.shape);
        const auto at = [&](double sx, double sy) {
            return rgbAt(shown, l.picture.x + static_cast<int>(sx * l.picture.w / expected.width),
                         l.picture.y + static_cast<int>(sy * l.picture.h / expected.height));
        };
        if (c.mode == ScreenMode::Graphics) {
            EXPECT_EQ(at(120.5, 70.5), cgaColour(5)) << "the box in palette 1's colour 2, magenta";
        } else {
            const double cell = c.fontHeight;
            EXPECT_EQ(at(4.5 * 8, 2.5 * cell), cgaColour(1)) << "row 3 column 5: a blank on blue";
            EXPECT_EQ(at(19.5 * 8, 9.5 * cell), cgaColour(12)) << "row 10 column 20: a light red block";
        }
        EXPECT_EQ(rgbAt(shown, l.screen.x + 1, l.screen.y + 1), cgaColour(4)) << "the red border";
        EXPECT_EQ(rgbAt(shown, l.screen.x + l.screen.w - 2, l.picture.y + l.picture.h + 1), cgaColour(4));
        if (l.screen.x > 0) {
            EXPECT_EQ(rgbAt(shown, 0, shown.height / 2), 0u) << "black bars left and right";
        }
        if (l.screen.y > 0) {
            EXPECT_EQ(rgbAt(shown, shown.width / 2, 0), 0u) << "black bars above and below";
        }
        window.reset();
    }
}

// Xvfb has no GPU: its OpenGL is a rasterizer on the CPU, so the window draws with SDL's
// software renderer; a renderer the learner names is kept.
TEST_F(WindowOnXvfb, WithoutAGpuTheWindowDrawsWithTheSoftwareRenderer) {
    machine = std::make_unique<Machine>(true);
    EXPECT_EQ(open().rendererName(), "software");
    window.reset();
    ScopedEnvironment named{{"SDL_RENDER_DRIVER", "opengl"}};
    const std::string name = open().rendererName();
    EXPECT_TRUE(name == "opengl" || name == "software") << name << ": software only where OpenGL is missing";
}

TEST_F(WindowOnXvfb, AChangedScreenIsShownAtTheNextFrame) {
    machine = std::make_unique<Machine>(true);
    drawTextScreen(machine->display, 80);
    WindowFrontend& w = open();
    machine->display.putCell(3, 5, Cell{' ', 0x2E});
    machine->display.setBorder(9);
    w.present();
    const RgbImage shown = w.windowPixels();
    const WindowLayout l = layoutWindow(shown.width, shown.height, 640, 400, {});
    EXPECT_EQ(rgbAt(shown, l.picture.x + 36 * l.picture.w / 640, l.picture.y + 40 * l.picture.h / 400), cgaColour(2));
    EXPECT_EQ(rgbAt(shown, l.screen.x + 1, l.screen.y + 1), cgaColour(9));
    machine->display.setGraphicsMode();
    EXPECT_SAME_PICTURE(w.picture(), renderScreen(machine->display), "after the switch to graphics");
}

TEST_F(WindowOnXvfb, TheCursorIsAnUnderlineInTheForegroundColourOfItsCell) {
    machine = std::make_unique<Machine>(true);
    Display& d = machine->display;
    drawTextScreen(d, 80);
    d.putCell(12, 12, Cell{' ', 0x1E});
    d.locate(12, 12);
    WindowFrontend& w = open();
    const auto atCursorLine = [&](int line) {
        const RgbImage shown = w.windowPixels(true);
        const WindowLayout l = layoutWindow(shown.width, shown.height, 640, 400, {});
        return rgbAt(shown, l.picture.x + (11 * 8 + 4) * l.picture.w / 640,
                     l.picture.y + static_cast<int>((11 * 16 + line + 0.5) * l.picture.h / 400));
    };
    EXPECT_EQ(atCursorLine(13), cgaColour(14)) << "lines 13 and 14 of the 16 in yellow";
    EXPECT_EQ(atCursorLine(14), cgaColour(14));
    EXPECT_EQ(atCursorLine(12), cgaColour(1)) << "the cell's blue above it";
    EXPECT_EQ(atCursorLine(15), cgaColour(1)) << "and below it";
    d.setCursorVisible(false);
    EXPECT_EQ(atCursorLine(13), cgaColour(1)) << "a hidden cursor";
}

// ---------------------------------------------------------------------------
// Keys.

TEST_F(WindowOnXvfb, TheWindowsKeysArriveAsThePcKeys) {
    machine = std::make_unique<Machine>(true);
    open();
    EXPECT_EQ(typed({keyDown(SDL_SCANCODE_UP), keyDown(SDL_SCANCODE_RETURN), textInput("a"), textInput("\xC3\xA9"),
                     keyDown(SDL_SCANCODE_F1), keyDown(SDL_SCANCODE_ESCAPE)}),
              (std::vector<Key>{Key::extended(scan::Up), Key::character(13), Key::character('a'), Key::character(0x82),
                                Key::extended(scan::F1)}))
        << "Esc is the player's menu key, never a key of the course";
    // With the desktop's NumLock on the keypad sends a key press and its text: one key, also where
    // an input method sends the text after the key's release or after the next key's text, and
    // whether or not SDL knows of the NumLock.
    EXPECT_EQ(typed({keyDown(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), textInput("8"), textInput("x")}),
              (std::vector<Key>{Key::extended(scan::Up), Key::character('x')}));
    EXPECT_EQ(typed({keyDown(SDL_SCANCODE_KP_2, SDLK_KP_2), keyUp(SDL_SCANCODE_KP_2), keyDown(SDL_SCANCODE_X, SDLK_x),
                     textInput("x"), textInput("2")}),
              (std::vector<Key>{Key::extended(scan::Down), Key::character('x')}));
    EXPECT_EQ(typed({keyDown(SDL_SCANCODE_KP_PERIOD), textInput(","), textInput(",")}),
              (std::vector<Key>{Key::extended(scan::Del), Key::character(',')}))
        << "a layout's decimal comma is the keypad's text once";
    // Text that never came is not waited for: a digit typed later is typed.
    SDL_Event silentKeypad = keyDown(SDL_SCANCODE_KP_4, SDLK_KP_4);
    SDL_PushEvent(&silentKeypad);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(typed({textInput("4")}), (std::vector<Key>{Key::extended(scan::Left), Key::character('4')}));
    machine->keyboard.setNumLock(true);
    EXPECT_EQ(typed({keyDown(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), textInput("8"), keyDown(SDL_SCANCODE_PAGEUP)}),
              (std::vector<Key>{Key::character('8'), Key::character('9')}))
        << "the course's NumLock makes the keypad and the arrows digits";
}

TEST_F(WindowOnXvfb, ClosingTheWindowOrCtrlCEndsTheCourseAtTheKeyWait) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    const std::pair<SDL_Event, const char*> table[] = {
        {keyDown(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL), "Ctrl-C"},
        {quit, "the desktop asks the program to quit"},
        {SDL_Event{}, "the window's close button"},
    };
    for (auto [event, what] : table) {
        machine = std::make_unique<Machine>(true);
        WindowFrontend& w = open();
        if (event.type == 0) {
            event.type = SDL_WINDOWEVENT;
            event.window.event = SDL_WINDOWEVENT_CLOSE;
        }
        SDL_PushEvent(&event);
        w.present();  // a frame during a pause takes the event in but does not throw
        EXPECT_THROW(machine->keyboard.poll(), CourseInterrupted) << what;
        EXPECT_NO_THROW(w.present()) << what << ": the last frame after the run";
        window.reset();
    }
}

TEST_F(WindowOnXvfb, AKeyScriptTypesInPlaceOfTheLearner) {
    machine = std::make_unique<Machine>(true);
    HeadlessKeys script(parseKeyScript("a{Enter}"), nullptr);
    WindowOptions options;
    options.scriptedKeys = &script;
    open(options);
    SDL_Event text = textInput("x");
    SDL_PushEvent(&text);
    EXPECT_EQ(machine->keyboard.poll(), Key::character('a'));
    machine->keyboard.press(Key::character('z'));
    EXPECT_EQ(machine->keyboard.poll(), Key::character('z')) << "a waiting key is read before the script types";
    EXPECT_EQ(machine->keyboard.poll(), Key::character(13));
    EXPECT_THROW(machine->keyboard.poll(), KeysExhausted) << "the learner's x typed nothing";
}

TEST_F(WindowOnXvfb, F12SavesTheScreenAndSaysWhereOnTheTitleBarOrInFullScreenOverThePicture) {
    machine = std::make_unique<Machine>(true);
    drawTextScreen(machine->display, 40);
    WindowOptions options;
    options.screenshotDir = (root / "shots").string();
    WindowFrontend& w = open(options);
    EXPECT_EQ(w.title(), "salescourse");
    EXPECT_EQ(typed({keyDown(SDL_SCANCODE_F12)}), std::vector<Key>{}) << "F12 is no key of the course";
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(root / "shots")) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".png");
    // 4:3 and at least 1280x960 (the first window's picture is 800x600), each pixel a block.
    EXPECT_SAME_PICTURE(test::readPngImage(files[0]), scaleNearest(renderScreen(machine->display), 1280, 960),
                        "the screenshot");
    EXPECT_EQ(w.title(), "salescourse: screenshot saved to " + files[0].string());
    EXPECT_EQ(w.lastScreenshot(), files[0]);
    // The message goes after two seconds.
    const auto waitForTitle = [&](WindowFrontend& window) {
        eventually([&] {
            window.present();
            return window.title() == "salescourse";
        });
        EXPECT_EQ(window.title(), "salescourse");
    };
    waitForTitle(w);
    EXPECT_SAME_PICTURE(w.picture(), renderScreen(machine->display), "no notice over the picture in a window");

    // In full screen, where no title bar shows, the message shows over the picture as
    // long, and the screenshot is of the screen alone.
    w.toggleFullScreen();
    eventually([&] {
        w.present();
        return w.windowPixels().width == 1600;
    });
    EXPECT_EQ(typed({keyDown(SDL_SCANCODE_F12)}), std::vector<Key>{});
    ASSERT_NE(w.lastScreenshot(), files[0]);
    const RgbImage shot = test::readPngImage(w.lastScreenshot());
    EXPECT_SAME_PICTURE(shot, scaleNearest(renderScreen(machine->display), shot.width, shot.width * 3 / 4),
                        "the screenshot without the notice");
    // The whole path where it fits the notice, else the file's name.
    const std::string whole = "Screenshot saved to " + w.lastScreenshot().string();
    const std::string notice = whole.size() <= kLongestNotice
                                   ? whole
                                   : "Screenshot saved to .../" + w.lastScreenshot().filename().string();
    const RgbImage withNotice = w.picture();
    EXPECT_SAME_PICTURE(withNotice, pictureWithNotice(renderScreen(machine->display), notice), "the notice");
    const int columns = static_cast<int>(notice.size()) + 4;
    const int left = (80 - columns) / 2 * 8;
    EXPECT_EQ(rgbAt(withNotice, left + 12, kNoticeTop * 16 + 20), cgaColour(1))
        << "the box's blue inside its line, on row 22";
    EXPECT_EQ(rgbAt(withNotice, left + 3, kNoticeTop * 16 + 7), cgaColour(15)) << "its white frame";
    waitForTitle(w);
    EXPECT_SAME_PICTURE(w.picture(), renderScreen(machine->display), "the notice gone with the title's message");
    w.toggleFullScreen();

    // A folder that cannot be made: the title says so and the course goes on.
    writeFile(root / "file", "x");
    options.screenshotDir = (root / "file" / "shots").string();
    WindowFrontend& again = open(options);
    EXPECT_EQ(typed({keyDown(SDL_SCANCODE_F12), textInput("k")}), std::vector<Key>{Key::character('k')});
    EXPECT_EQ(again.title().rfind("salescourse: no screenshot: cannot make the folder", 0), 0u) << again.title();
}

// ---------------------------------------------------------------------------
// The player around the course: its menu over the picture, the title, the
// window's size and full screen, paste.

TEST_F(WindowOnXvfb, TheMenuIsDrawnOverThePictureAndGoesWithoutATrace) {
    machine = std::make_unique<Machine>(true);
    drawTextScreen(machine->display, 40);
    WindowFrontend& w = open();
    const RgbImage before = w.picture();
    EXPECT_SAME_PICTURE(before, renderScreen(machine->display), "the course's screen");

    const PlayerOverlay menu = PlayerMenu({"Lesson 3 of 6", "lesson 3", true}).view();
    machine->player.show(menu);
    w.present();
    const RgbImage shown = w.picture();
    EXPECT_SAME_PICTURE(shown, pictureWithOverlay(renderScreen(machine->display), menu), "the menu over it");
    writePng(root / "menu-overlay.png", shown);

    machine->player.hide();
    w.present();
    EXPECT_SAME_PICTURE(w.picture(), before, "the course's screen again");

    // A question waits on row 24, outside the box: while the menu is open the course's
    // cursor does not show there (the menu takes the keys), and it comes back with the course.
    machine->display.locate(24, 1);
    machine->display.print("Type A, B or C:");
    machine->display.setCursorVisible(true);
    const RgbImage question = w.windowPixels(false);
    EXPECT_FALSE(w.windowPixels(true).rgb == question.rgb) << "the course's cursor on row 24";
    machine->player.show(menu);
    const RgbImage underMenu = w.windowPixels(false);
    EXPECT_SAME_PICTURE(w.windowPixels(true), underMenu, "the menu over a waiting question: no cursor of the course");
    machine->player.hide();
    EXPECT_FALSE(w.windowPixels(true).rgb == w.windowPixels(false).rgb) << "the cursor back with the course";

    // Esc opens the menu, whose keys then come from the window: Q saves and quits.
    const CourseState courseState;
    PlayerSession session(*machine, courseState, LessonMap(), [](MenuChoice) {});
    SDL_Event esc = keyDown(SDL_SCANCODE_ESCAPE);
    SDL_Event q = textInput("q");
    SDL_PushEvent(&esc);
    SDL_PushEvent(&q);
    EXPECT_THROW(
        {
            while (!machine->keyboard.poll()) {
            }
        },
        PlayerQuit);
    EXPECT_FALSE(machine->player.overlay());
}

TEST_F(WindowOnXvfb, TheTitleScaleAndFullScreenToggledTwice) {
    machine = std::make_unique<Machine>(true);
    drawTextScreen(machine->display, 80);
    WindowOptions options;
    options.scale = 2;
    std::vector<bool> told;
    options.onFullScreenChanged = [&](bool full) { told.push_back(full); };
    WindowFrontend& w = open(options);
    const WindowRect expected = scaledWindowSize(2);
    const RgbImage before = w.windowPixels();
    EXPECT_EQ(before.width, expected.w);
    EXPECT_EQ(before.height, expected.h);
    EXPECT_EQ(layoutWindow(before.width, before.height, 640, 400, {}).picture.w, 1280) << "--scale 2: 1280x960";

    std::string place = "lesson 3 of 6";
    w.setTitleSource([&] { return "OBF Selling - " + place; });
    w.present();
    EXPECT_EQ(w.title(), "OBF Selling - lesson 3 of 6");
    place = "lesson 4 of 6";
    w.present();
    EXPECT_EQ(w.title(), "OBF Selling - lesson 4 of 6");

    // No window manager runs on this X server: the window must find its own way back.
    w.toggleFullScreen();
    for (int i = 0; i < 10; ++i) w.present();
    EXPECT_TRUE(w.fullScreen());
    const RgbImage full = w.windowPixels();
    EXPECT_EQ(full.width, 1600) << "the whole screen";
    w.toggleFullScreen();
    for (int i = 0; i < 10; ++i) w.present();
    EXPECT_FALSE(w.fullScreen());
    const RgbImage after = w.windowPixels();
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    EXPECT_TRUE(after.rgb == before.rgb) << "the same picture as before full screen";
    EXPECT_EQ(told, (std::vector<bool>{true, false}));

    // The menu's smaller window: the next size down is the first window's.
    EXPECT_EQ(w.scale(), 2);
    w.stepSize(false);
    for (int i = 0; i < 10; ++i) w.present();
    const RgbImage smaller = w.windowPixels();
    EXPECT_EQ(smaller.width, 860);
    EXPECT_EQ(smaller.height, 660);
    EXPECT_EQ(w.scale(), 0);
}

TEST(WindowGeometry, TheSizesOfferedAreTheFirstAndThoseThatFit) {
    const WindowRect first{0, 0, 860, 660};
    const auto scales = [](const std::vector<OfferedSize>& sizes) {
        std::vector<int> out;
        for (const OfferedSize& s : sizes) out.push_back(s.scale);
        return out;
    };
    // 688x528 a picture and its border, 1376x1056 two, 2064x1584 three.
    EXPECT_EQ(scales(offeredWindowSizes(first, 1600, 1200)), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(scales(offeredWindowSizes(first, 1280, 1024)), (std::vector<int>{1, 0})) << "two pictures are too tall";
    EXPECT_EQ(scales(offeredWindowSizes(first, 1376, 1056)), (std::vector<int>{1, 0, 2})) << "to the pixel";
    EXPECT_EQ(scales(offeredWindowSizes({0, 0, 600, 460}, 640, 480)), (std::vector<int>{0}))
        << "a small desktop: the first size, which was made to fit it";
    EXPECT_EQ(scales(offeredWindowSizes(scaledWindowSize(1), 1600, 1200)), (std::vector<int>{0, 2}))
        << "a first size that is one picture is offered once";
    const std::vector<OfferedSize> sizes = offeredWindowSizes(first, 1280, 1024);
    EXPECT_EQ(nextOfferedSize(sizes, 660, true), nullptr) << "nothing larger fits";
    EXPECT_EQ(nextOfferedSize(sizes, 660, false)->scale, 1);
    EXPECT_EQ(nextOfferedSize(sizes, 528, true)->scale, 0) << "the first size comes back";
    EXPECT_EQ(nextOfferedSize(sizes, 528, false), nullptr);
    EXPECT_EQ(nextOfferedSize(sizes, 1000, false)->scale, 0) << "a window made larger by hand steps down into the list";
}

// "+" and "-" in the window on a 1280x1024 screen of the test's own: the window never
// grows past the screen, and its first size is one of the steps.
TEST_F(WindowOnXvfb, LargerAndSmallerStepThroughTheSizesThatFitTheScreen) {
    pid_t pid = 0;
    const std::optional<int> small = Xvfb::start(pid, "1280x1024x24");
    ASSERT_TRUE(small) << "a second Xvfb did not start";
    const std::string name = ":" + std::to_string(*small);
    ScopedEnvironment env{{"DISPLAY", name.c_str()}};
    machine = std::make_unique<Machine>(true);
    drawTextScreen(machine->display, 80);
    const auto size = [&] {
        for (int i = 0; i < 10; ++i) window->present();
        const RgbImage shown = window->windowPixels();
        return std::make_pair(shown.width, shown.height);
    };
    WindowFrontend& w = open();
    EXPECT_EQ(size(), std::make_pair(860, 660)) << "the first window";
    const struct {
        bool larger;
        std::pair<int, int> size;
        int scale;
        const char* what;
    } steps[] = {
        {true, {860, 660}, 0, "no larger size fits the screen: the window stays"},
        {false, {688, 528}, 1, "one picture"},
        {false, {688, 528}, 1, "the smallest"},
        {true, {860, 660}, 0, "the first size again"},
    };
    for (const auto& step : steps) {
        w.stepSize(step.larger);
        EXPECT_EQ(size(), step.size) << step.what;
        EXPECT_EQ(w.scale(), step.scale) << step.what;
    }
    // A scale kept from a larger screen opens at the largest size that fits this one.
    WindowOptions kept;
    kept.scale = 2;
    open(kept);
    EXPECT_EQ(size(), std::make_pair(860, 660));
    EXPECT_EQ(window->scale(), 0);
    window.reset();
    Xvfb::stop(pid);
}

// Full screen chosen in the player's menu is the learner's for their next runs: the next
// run opens in full screen, so the same choice there turns it off.
TEST_F(WindowOnXvfb, FullScreenFromTheMenuIsKeptForTheLearnersNextRun) {
    const auto play = [&](const std::string& more, const std::string& keys = "{Menu}f{Esc}") {
        const std::string command = "env SDL_AUDIODRIVER=dummy timeout -s KILL 20 " + std::string(SALESCOURSE_BINARY) +
                                    " play '" + kDemoCourse.string() + "' --frontend window --state-dir '" +
                                    stateDir.string() + "' --keys '" + keys + "' " + more + " >'" +
                                    (root / "out.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(play("--restart --scale 2"), 0) << readFile(root / "out.txt");
    EXPECT_EQ(nlohmann::json::parse(readFile(stateDir / "window.json")),
              nlohmann::json::parse(R"({"fullScreen": true, "scale": 2})"));
    ASSERT_EQ(play(""), 0) << readFile(root / "out.txt");
    EXPECT_EQ(nlohmann::json::parse(readFile(stateDir / "window.json")),
              nlohmann::json::parse(R"({"fullScreen": false, "scale": 2})"))
        << "the run began in full screen, as the learner had left it";
    ASSERT_EQ(play("", "{Menu}-{Esc}"), 0) << readFile(root / "out.txt");
    EXPECT_EQ(nlohmann::json::parse(readFile(stateDir / "window.json")),
              nlohmann::json::parse(R"({"fullScreen": false})"))
        << "the window's size chosen in the menu: one smaller than the 2 it opened at, the first size";
}

// The key help in the window lists the window's own keys after the course's.
TEST_F(WindowOnXvfb, TheKeyHelpInTheWindowListsTheWindowsKeys) {
    const std::string command = "env SDL_AUDIODRIVER=dummy timeout -s KILL 20 " + std::string(SALESCOURSE_BINARY) +
                                " play '" + kDemoCourse.string() + "' --frontend window --state-dir '" +
                                stateDir.string() + "' --snap-dir '" + (root / "snaps").string() +
                                "' --keys '{Menu}k{snap:course} {snap:window}' >'" + (root / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(root / "out.txt");
    const auto menuOf = [&](const char* name) {
        return nlohmann::json::parse(readFile(root / "snaps" / (std::string(name) + ".json")))["menu"];
    };
    EXPECT_EQ(menuOf("course")["heading"], "How to use the keys");
    const auto window = menuOf("window");
    EXPECT_EQ(window["heading"], "Keys of the window");
    std::string lines = "\n";
    for (const auto& line : window["lines"]) lines += line.get<std::string>() + "\n";
    for (const char* key : {"Alt+Enter", "F12", "Ctrl+V, Shift+Ins"}) {
        EXPECT_NE(lines.find(std::string("\n") + key + "  "), std::string::npos) << key << " in\n" << lines;
    }
}


// Alt+Enter typed by the learner is kept like the menu's F: after F in one run, Alt+Enter
// in the next takes the window out of full screen, and window.json says so for the run after.
TEST_F(WindowOnXvfb, AltEnterIsKeptForTheLearnersNextRunAsTheMenusFIs) {
    const auto fullScreenKept = [&] {
        const auto text = readFile(stateDir / "window.json");
        const auto json = nlohmann::json::parse(text, nullptr, false);
        return json.is_object() && json.value("fullScreen", false);
    };
    const std::string out = (root / "out.txt").string();
    const std::string menuF = "env SDL_AUDIODRIVER=dummy timeout -s KILL 20 " + std::string(SALESCOURSE_BINARY) +
                              " play '" + kDemoCourse.string() + "' --frontend window --state-dir '" +
                              stateDir.string() + "' --restart --keys '{Menu}f{Esc}' >'" + out + "' 2>&1";
    ASSERT_EQ(std::system(menuF.c_str()), 0) << readFile(out);
    ASSERT_TRUE(fullScreenKept());

    // The learner's own run, keys typed into its window as the desktop types them.
    const pid_t player = ::fork();
    ASSERT_GE(player, 0);
    if (player == 0) {
        const int log = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        ::execl(SALESCOURSE_BINARY, SALESCOURSE_BINARY, "play", kDemoCourse.c_str(), "--frontend", "window",
                "--state-dir", stateDir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    XTypist typist(displayName());
    ASSERT_TRUE(typist.connected());
    const bool found = eventually([&] { return typist.findWindow("Selling with Objectives"); });
    EXPECT_TRUE(found) << "the course's window";
    // Alt+Enter until window.json says `kept`. While the window goes into or out of full
    // screen, the X server may move the keyboard's focus and SDL then forgets a held
    // Alt: a key typed then is a plain Enter for the course, and the learner types
    // Alt+Enter again, as the test does when nothing changed within a few seconds.
    const auto altEnterUntil = [&](bool kept) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            typist.type("Return", /*alt=*/true);
            if (eventually([&] { return fullScreenKept() == kept; }, std::chrono::seconds(10))) return true;
        }
        return false;
    };
    if (found) {
        EXPECT_TRUE(altEnterUntil(false)) << readFile(stateDir / "window.json");
        EXPECT_TRUE(altEnterUntil(true)) << "and back again";
        EXPECT_TRUE(altEnterUntil(false));
        typist.type("c", false, /*ctrl=*/true);
    }
    int status = 0;
    if (!found) ::kill(player, SIGKILL);
    ::waitpid(player, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(out);
    EXPECT_EQ(nlohmann::json::parse(readFile(stateDir / "window.json")), nlohmann::json::parse(R"({"fullScreen": false})"))
        << "the next run opens in the window, its completion screen too";
}

TEST_F(WindowOnXvfb, APasteTypesOneKeyAtEachWait) {
    machine = std::make_unique<Machine>(true);
    WindowFrontend& w = open();
    w.paste("Ab\n\t\xC3\xA9\xE2\x82\xAC!");  // a line break, a tab, e acute, the euro sign (not in code page 437)
    std::vector<Key> keys;
    while (auto k = machine->keyboard.poll()) {
        keys.push_back(*k);
        EXPECT_FALSE(machine->keyboard.hasKey()) << "one key a wait: nothing typed ahead";
    }
    EXPECT_EQ(keys, (std::vector<Key>{Key::character('A'), Key::character('b'), Key::character(0x82),
                                      Key::character('!')}));

    // While the player's menu is open the paste waits: it is text for the course.
    w.paste("z");
    machine->player.show(PlayerOverlay{});
    EXPECT_EQ(machine->keyboard.pollForPlayer(), std::nullopt);
    machine->player.hide();
    EXPECT_EQ(machine->keyboard.poll(), Key::character('z'));

    // A paste that begins with a line break or a tab types only its text: no blank before it.
    const std::pair<const char*, const char*> clips[] = {
        {"\nDunmarrow", "Dunmarrow"},    {"\tDunmarrow", "Dunmarrow"},
        {"\r\nDunmarrow", "Dunmarrow"}, {"\n\t Dunmarrow", " Dunmarrow"},  // the clipboard's own blank
    };
    for (const auto& [clip, text] : clips) {
        ASSERT_EQ(SDL_SetClipboardText(clip), 0) << SDL_GetError();
        std::string got;
        for (const Key& k : typed({keyDown(SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL)})) got += static_cast<char>(k.ch);
        EXPECT_EQ(got, text);
    }

    // Into a field of 20 characters, which beeps at a key that does not fit: the 21st key
    // beeps once and the rest of the paste is dropped; the next paste types again.
    const auto intoField = [&](const std::string& clip) {
        w.paste(clip);
        std::string field;
        while (auto k = machine->keyboard.poll()) {
            if (field.size() < 20) {
                field += static_cast<char>(k->ch);
            } else {
                machine->keyboard.beep();
            }
        }
        return field;
    };
    const std::uint64_t before = machine->keyboard.beepCount();
    EXPECT_EQ(intoField("Dunmarrow Freight and Storage"), "Dunmarrow Freight an");
    EXPECT_EQ(machine->keyboard.beepCount(), before + 1) << "one beep for the part that does not fit";
    EXPECT_EQ(intoField("Ltd"), "Ltd");
    EXPECT_EQ(machine->keyboard.beepCount(), before + 1);

    // Ctrl+V and Shift+Ins paste the clipboard.
    ASSERT_EQ(SDL_SetClipboardText("hi"), 0) << SDL_GetError();
    EXPECT_EQ(typed({keyDown(SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL)}),
              (std::vector<Key>{Key::character('h'), Key::character('i')}));
    EXPECT_EQ(typed({keyDown(SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LSHIFT)}),
              (std::vector<Key>{Key::character('h'), Key::character('i')}));
}

// A machine without a sound card: alsa-lib's complaints never reach stderr, the
// course log says once why the beep is not heard, and the beep flashes the border.
TEST_F(WindowOnXvfb, WithoutASoundCardTheBeepFlashesTheBorderAndStderrStaysQuiet) {
    // A card of a name no machine has: alsa-lib says so on stderr as it does for a missing card 0.
    writeFile(root / "asound.conf", "pcm.!default { type hw card NoSuchCard }\n");
    const std::string config = (root / "asound.conf").string();
    ScopedEnvironment noCard{{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CONFIG_PATH", config.c_str()}};
    machine = std::make_unique<Machine>(true);
    ASSERT_TRUE(machine->log.open(root / "course.log"));
    drawTextScreen(machine->display, 80);
    machine->display.setBorder(1);
    WindowFrontend& w = open();
    w.present();
    const RgbImage before = w.windowPixels();
    const auto cornerOf = [](const RgbImage& image) {  // a pixel of the border, inside the frame's 4:3 area
        const std::size_t at = (static_cast<std::size_t>(image.height / 2) * image.width + 2) * 3;
        return std::uint32_t{image.rgb[at]} << 16 | std::uint32_t{image.rgb[at + 1]} << 8 | image.rgb[at + 2];
    };
    ASSERT_EQ(cornerOf(before), 0x0000AAu) << "the blue border";

    // stderr into a file while the sound device is opened at the first beep.
    fflush(stderr);
    const int savedStderr = ::dup(2);
    const int file = ::open((root / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, 2);
    machine->keyboard.beep();
    w.present();
    fflush(stderr);
    ::dup2(savedStderr, 2);
    ::close(savedStderr);
    ::close(file);
    EXPECT_EQ(readFile(root / "stderr.txt"), "") << "alsa-lib's faults stay off the learner's terminal";
    const std::string log = readFile(root / "course.log");
    EXPECT_NE(log.find("no sound device"), std::string::npos) << log;
    EXPECT_EQ(cornerOf(w.windowPixels()), 0xFFFFFFu) << "the visual bell: the border flashes bright white";

    machine->keyboard.beep();
    w.present();
    EXPECT_EQ(readFile(root / "course.log"), log) << "said once";
    // The flash ends by itself; the limit only bounds a failing test.
    eventually([&] {
        w.present();
        return cornerOf(w.windowPixels()) == 0x0000AAu;
    });
    EXPECT_EQ(cornerOf(w.windowPixels()), 0x0000AAu) << "the border's own colour back after the flash";
}

TEST_F(WindowOnXvfb, ABeepWithoutASoundDeviceIsSilent) {
    ScopedEnvironment noSound{{"SDL_AUDIODRIVER", "no-such-driver"}};
    machine = std::make_unique<Machine>(true);
    WindowFrontend& w = open();
    machine->keyboard.beep();
    EXPECT_NO_THROW(w.present());
    machine->keyboard.beep();
    EXPECT_EQ(typed({textInput("q")}), std::vector<Key>{Key::character('q')});
}

// ---------------------------------------------------------------------------
// A course played in the window.

TEST_F(WindowOnXvfb, TheDemoCourseInTheWindowMatchesTheHeadlessPictures) {
    courseDir = kDemoCourse;
    for (const char* keys : {"", "  "}) {  // the graphics title screen, then a 40-column page
        SCOPED_TRACE(std::string("keys '") + keys + "'");
        ASSERT_EQ(run(keys, /*restart=*/true).end, RunEnd::WaitingForKey);
        const RgbImage headless = renderScreen(machine->display);
        const RgbImage shown = playInWindow(keys);
        EXPECT_SAME_PICTURE(shown, headless, "the window against the headless run");
    }
}

// The layout screens of the golden pictures (checked by eye against the layout rules),
// drawn by the driver in the window: its pixels are the goldens'.
TEST_F(WindowOnXvfb, TheGoldenLayoutScreensShowInTheWindowPixelForPixel) {
    writeText("LESN.DAT", {"H1", "H2", "Our &1 helps your", "team sell more."});
    Page graphics;
    graphics.kind = "A";
    graphics.palette = "F";
    graphics.background = "01";
    graphics.slot = "1";
    graphics.records = "00030004";
    graphics.textArea = "13172035";
    graphics.format = "0119";
    Page text80;
    text80.kind = "C";
    text80.colours = "140315";
    text80.background = "01";
    text80.slot = "1";
    text80.records = "00030004";
    text80.textArea = "07121468";
    text80.format = "0156";
    const struct {
        std::string layout;
        Page page;
        const char* golden;
    } table[] = {
        // Backdrop, two boxes (rows 3-9 columns 3-18; rows 12-20 columns 16-36).
        {std::string("02D") + "03030918" + "12162036" + "000000" + "000000" + "H" + "000000", graphics,
         "layout-graphics.png"},
        // Backdrop pattern 1, a box at rows 5-15 columns 10-70.
        {std::string("11D") + "05101570" + "00000000" + "000000" + "000000" + "H" + "000000", text80,
         "layout-text80.png"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.golden);
        writeScript(lesson({openText("LESN"), defineLayout(1, c.layout), textPage(c.page), stop()}));
        const RgbImage golden = test::readPngImage(kGoldenDir / c.golden);
        ASSERT_FALSE(golden.rgb.empty());
        EXPECT_SAME_PICTURE(playInWindow("", {}, RunEnd::CourseError), golden, c.golden);
    }
}

// `salescourse play --frontend window --keys ... --png-out`: the PNG is the window's own
// pixels scaled back, and matches the headless PNG of the same key script. `environment`
// goes before the command (the X server's DISPLAY, or SDL's dummy video driver).
void expectWindowRunMatchesHeadless(const fs::path& root, const std::string& environment) {
    const auto play = [&](const std::string& frontend, const std::string& keys, const fs::path& png) {
        // A window that never gets its keys would wait for the learner: the time limit ends it.
        const std::string command = "env " + environment + " timeout -s KILL 20 " + SALESCOURSE_BINARY + " play '" +
                                    kDemoCourse.string() + "' --restart --frontend " + frontend + " --state-dir '" +
                                    (root / ("state-" + frontend)).string() + "' --keys '" + keys + "' --png-out '" +
                                    png.string() + "' >'" + (root / "out.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    for (const char* keys : {"", "  "}) {  // the graphics title screen, then a 40-column page
        SCOPED_TRACE(std::string("keys '") + keys + "'");
        ASSERT_EQ(play("headless", keys, root / "headless.png"), 0) << readFile(root / "out.txt");
        ASSERT_EQ(play("window", keys, root / "window.png"), 0)
            << "(137: the window waited for the learner's keys)\n" << readFile(root / "out.txt");
        const RgbImage headless = test::readPngImage(root / "headless.png");
        ASSERT_FALSE(headless.rgb.empty());
        EXPECT_SAME_PICTURE(test::readPngImage(root / "window.png"), headless, "--png-out of the window");
    }
}

TEST_F(WindowOnXvfb, PlayingInTheWindowWithAKeyScriptWritesTheWindowsPicture) {
    expectWindowRunMatchesHeadless(root, "SDL_AUDIODRIVER=dummy");
}

// ---------------------------------------------------------------------------
// Without a display.

class WindowOnDummyDriver : public CourseFixture {};

TEST_F(WindowOnDummyDriver, TheCoursePlaysInTheWindowAsOnACiMachine) {
    expectWindowRunMatchesHeadless(root, "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
}

TEST(WindowWithoutDisplay, TheDummyVideoDriverRunsTheCourseAsCiDoes) {
    ScopedEnvironment env{{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", "dummy"},
                          {"SDL_AUDIODRIVER", "dummy"}};
    EXPECT_FALSE(WindowFrontend::available()) << "no display to offer a window on";
    Machine machine(true);
    drawGraphicsScreen(machine.display);
    WindowFrontend w(machine, {});
    machine.keyboard.beep();
    w.present();
    EXPECT_SAME_PICTURE(w.picture(), renderScreen(machine.display), "graphics on the dummy driver");
    drawTextScreen(machine.display, 80);
    EXPECT_SAME_PICTURE(w.picture(), renderScreen(machine.display), "text on the dummy driver");
}

TEST(WindowWithoutDisplay, NoDisplayIsAClearErrorNotAnUnseenWindow) {
    // A display number nobody serves: SDL would fall back to a window off the screen.
    int number = 90;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    const std::string name = ":" + std::to_string(number);
    const struct {
        const char* display;
        std::string message;
    } table[] = {
        {name.c_str(), "no X11 or Wayland display answers at DISPLAY=" + name},
        {nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
    };
    for (const auto& c : table) {
        ScopedEnvironment env{{"DISPLAY", c.display}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}};
        EXPECT_FALSE(WindowFrontend::available()) << c.message;
        Machine machine(true);
        try {
            WindowFrontend w(machine, {});
            ADD_FAILURE() << "a window without a display: " << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("X11 or Wayland display"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace sc
