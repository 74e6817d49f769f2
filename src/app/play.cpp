#include "app/play.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "app/course_session.hpp"
#include "app/installed_data.hpp"
#include "app/player_session.hpp"
#include "app/printable.hpp"
#include "app/snapshot.hpp"
#include "frontends/headless/headless_keys.hpp"
#include "frontends/pixels/overlay_image.hpp"
#include "frontends/pixels/png_writer.hpp"
#include "frontends/terminal/terminal_frontend.hpp"
#include "frontends/text/text_frontend.hpp"
#include "frontends/window/window_frontend.hpp"
#include "platform/checked_file.hpp"
#include "platform/course_error.hpp"
#include "platform/cp437.hpp"
#include "state/window_choices.hpp"

#ifndef SALESCOURSE_DEMO_COURSE
#define SALESCOURSE_DEMO_COURSE "courses/demo"
#endif

namespace sc {
namespace fs = std::filesystem;

namespace {

// A usage or settings fault: reported, exit status 1.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A usage or settings fault; the run's own outcomes have theirs (exitStatusOf).
constexpr int kUsageStatus = 1;

// Tells the learner on the course's own screen that their work was not saved, and why.
void showNotSaved(Display& display, const std::string& reason, bool waitsForAKey) {
    display.setTextMode(80);
    display.setColours(15, 4);
    display.setBorder(4);
    display.clear();
    display.setCursorVisible(false);
    // Course screens are code page 437: anything but plain ASCII in the reason shows as "?".
    std::string shownReason;
    for (char c : printable(reason)) shownReason += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    std::vector<std::string> lines = {"Your work could not be saved.", ""};
    // The reason in lines of at most 76 characters, broken at blanks where it has them.
    std::string_view rest = shownReason;
    while (!rest.empty() && lines.size() < 12) {
        std::size_t cut = rest.size() <= 76 ? rest.size() : rest.rfind(' ', 76);
        if (cut == std::string_view::npos || cut == 0) cut = std::min<std::size_t>(76, rest.size());
        lines.emplace_back(rest.substr(0, cut));
        rest.remove_prefix(cut);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    lines.insert(lines.end(), {"", "The course stops here. Next time it resumes from the last point that was",
                               "saved. Make room on the disk, or make the folder writable, before then."});
    if (waitsForAKey) lines.insert(lines.end(), {"", "Press any key."});
    int row = 3;
    for (const auto& line : lines) {
        display.locate(row++, 3);
        display.print(line);
    }
}

// Waits for a key in a frontend that shows the screen to a person; the run ends
// after it, so any end of the wait (a closed window, Ctrl-C) will do.
void waitForAnyKey(Keyboard& keyboard) {
    try {
        while (!keyboard.poll()) {
        }
    } catch (...) {
    }
}

std::vector<ScriptItem> loadKeys(const PlayOptions& o) {
    try {
        if (o.keys) return parseKeyScript(*o.keys);
        if (!o.keysFile.empty()) return parseKeyScript(readKeyFile(o.keysFile), true);
    } catch (const KeyScriptError& e) {
        throw UsageError(e.what());
    }
    return {};
}

// Why no frontend could play: each one tried, and why it was not possible.
std::string noFrontendMessage() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    const std::string window = set("DISPLAY") || set("WAYLAND_DISPLAY")
                                   ? "no X11 or Wayland display answers at the DISPLAY or WAYLAND_DISPLAY given"
                                   : "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return "nothing to play the course on; tried: the window (" + window +
           "), the terminal (standard input and output are not both a terminal), headless (no keys to type: "
           "give --keys or --keys-file)";
}

int run(const PlayOptions& o) {
    const fs::path courseDir = o.courseDir.empty() ? fs::path(bundledCourseDir()) : fs::path(o.courseDir);
    std::error_code ec;
    if (!fs::is_directory(courseDir, ec)) throw UsageError("no course folder at " + courseDir.string());
    if (o.keys && !o.keysFile.empty()) throw UsageError("--keys and --keys-file cannot be given together");

    const bool scripted = o.keys || !o.keysFile.empty();
    std::string frontend = o.frontend;
    if (frontend.empty()) {
        frontend = scripted                        ? "headless"
                   : WindowFrontend::available()   ? "window"
                   : TerminalFrontend::available() ? "terminal"
                                                   : "";
        // Nothing to show the course on and no keys to play it with: say what was tried.
        if (frontend.empty()) throw UsageError(noFrontendMessage());
    }
    if (frontend == "terminal" && !TerminalFrontend::available()) {
        throw UsageError("the terminal frontend needs a terminal on standard input and output");
    }
    const std::optional<GraphicsChoice> graphics = graphicsChoiceNamed(o.graphics);
    if (!graphics) throw UsageError("--graphics must be auto, blocks, halves, quadrants, sextants, kitty or sixel, not " + o.graphics);
    const bool headless = frontend == "headless";
    if (frontend == "text" && scripted) throw UsageError("the text frontend takes its keys from standard input, not --keys");

    // Scripted runs, in a window too, keep virtual time: pauses take no real time.
    auto machine = std::make_unique<Machine>(/*virtualClock=*/headless || scripted ||
                                             (frontend == "text" && !TextFrontend::interactive()));
    auto state = std::make_unique<CourseState>();
    CourseSession session(*machine, *state, courseDir, o.learnerFile);
    const LearnerSettings& learner = session.learner();
    std::string printerTarget = !o.printer.empty() ? o.printer : learner.printer;
    // No printer named: a learner who prints gets a PDF of each sheet in the
    // documents folder; tests and automation never write there.
    if (printerTarget.empty()) printerTarget = headless ? "none" : defaultPrinterTarget(learner.outputMode);
    if (auto problem = printerTargetProblem(printerTarget); !problem.empty()) throw UsageError(problem);

    std::vector<ScriptItem> keys = loadKeys(o);
    session.openStateFolder(o.stateDir);
    if (!o.logFile.empty() && !machine->log.open(o.logFile)) throw UsageError(machine->log.failure());
    machine->printer = makePrinter(printerTarget);

    if (!o.snapDir.empty()) {
        fs::create_directories(o.snapDir, ec);
        if (ec) throw UsageError("cannot make the snapshot folder " + o.snapDir + ": " + ec.message());
    }
    const int fontHeight = o.font == "8x8" ? 8 : 16;
    std::string outputFailure;  // the first output file that could not be written
    auto outputFailed = [&](const std::string& why) {
        if (outputFailure.empty()) outputFailure = why;
    };
    HeadlessKeys source(std::move(keys), [&](const std::string& name) {
        if (o.snapDir.empty()) return;
        auto snap = makeSnapshot(machine->display, *state, session.host().currentProgram(), RunEnd::WaitingForKey, {});
        addPlayerMenu(snap, machine->player);
        std::string why;
        if (!writeJsonFile(fs::path(o.snapDir) / (name + ".json"), snap, &why)) outputFailed(why);
        try {
            RgbImage picture = renderScreen(machine->display, fontHeight);
            if (const auto& menu = machine->player.overlay()) picture = pictureWithOverlay(picture, *menu);
            writePng(fs::path(o.snapDir) / (name + ".png"), picture);
        } catch (const std::exception& e) {
            outputFailed(e.what());
        }
    });
    int chosenScale = 0;  // the window's scale as given or chosen (0: none), kept with full screen
    // The learner's choices for the window hold for their next runs too; a choice that cannot
    // be kept is no reason to stop the course.
    const auto keepWindowChoices = [&](bool fullScreen) {
        try {
            saveWindowChoices(session.stateFolder(), {chosenScale, fullScreen});
        } catch (const SaveFailed& e) {
            machine->log.warning(std::string("the window's settings are not kept: ") + e.what());
        }
    };
    std::unique_ptr<TerminalFrontend> terminal;
    std::unique_ptr<WindowFrontend> window;
    std::unique_ptr<TextFrontend> text;
    if (frontend == "text") {
        text = std::make_unique<TextFrontend>(*machine);
        text->setBrailleWidth(o.braille);
        machine->keyboard.setSource(text.get());
    } else if (frontend == "terminal") {
        terminal = std::make_unique<TerminalFrontend>(*machine, *graphics);
        machine->keyboard.setSource(terminal.get());
        machine->clock.setPresenter([t = terminal.get()] { t->present(); });
    } else if (frontend == "window") {
        WindowOptions options;
        options.textFontHeight = fontHeight;
        const WindowChoices remembered = loadWindowChoices(session.stateFolder());
        options.scale = chosenScale = o.scale > 0 ? o.scale : remembered.scale;
        options.fullScreen = o.fullScreen || remembered.fullScreen;
        // Alt+Enter and the menu's F both come here: full screen is kept however it was changed.
        options.onFullScreenChanged = [&](bool fullScreen) { keepWindowChoices(fullScreen); };
        if (scripted) options.scriptedKeys = &source;
        window = std::make_unique<WindowFrontend>(*machine, options);
        machine->keyboard.setSource(window.get());
        machine->clock.setPresenter([w = window.get()] { w->present(); });
    } else {
        machine->keyboard.setSource(&source);
    }

    SessionFrontend sessionFrontend{frontend, {}, {}, {}};
    if (window) {
        sessionFrontend.windowAction = [&, w = window.get()](MenuChoice choice) {
            switch (choice) {
                case MenuChoice::Screenshot: w->saveScreenshot(); break;
                // Kept as the window tells of the change, as after Alt+Enter.
                case MenuChoice::FullScreen: w->toggleFullScreen(); break;
                case MenuChoice::LargerWindow:
                case MenuChoice::SmallerWindow:
                    w->stepSize(choice == MenuChoice::LargerWindow);
                    chosenScale = w->scale();
                    keepWindowChoices(w->fullScreen());
                    break;
                default: break;
            }
        };
        // "<course title> - lesson 3 of 6" in the title bar, as the learner moves on.
        sessionFrontend.onPlayer = [w = window.get(), title = cp437::toUtf8(session.title())](const PlayerSession* p) {
            if (p) {
                w->setTitleSource([p, title] { return p->windowTitle(title); });
            } else {
                w->setTitleSource(nullptr);
            }
        };
    }
    if (text) {
        // Where the learner is, said as each lesson's first screen is read (the player's
        // own screens before the course are no lesson's).
        sessionFrontend.onPlayer = [t = text.get()](const PlayerSession* p) {
            if (p) {
                t->setPlaceSource([p] { return p->inCourse() ? p->place() : std::string(); });
            } else {
                t->setPlaceSource(nullptr);
            }
        };
    }
    RunResult result = session.run(o.restart, std::move(sessionFrontend));
    std::string quitMessage;
    if (!session.resumesAt().empty()) {
        quitMessage = "salescourse: your work is saved; you will resume at " + session.resumesAt() + " next time.";
    }
    if (result.end == RunEnd::SaveFailed) {
        showNotSaved(machine->display, result.error, terminal || window);
        if (terminal || window) {
            if (terminal) terminal->present();
            if (window) window->present();
            machine->keyboard.discardTypeahead();
            waitForAnyKey(machine->keyboard);
        }
    }
    std::optional<RgbImage> windowPicture;  // --png-out of a window run: the window's own pixels
    if (terminal || window || text) {
        if (terminal) terminal->present();
        try {
            if (text && result.end == RunEnd::CourseEnded) {
                text->sayClosing("The course has ended. Thank you for taking " + cp437::toUtf8(session.title()) + ".");
            } else if (text) {
                text->present();
            }
        } catch (const CourseInterrupted&) {
            // Nobody reads the lines any more.
        }
        if (text && !text->outputFailure().empty()) outputFailed(text->outputFailure());
        if (window) {
            window->present();
            if (!o.pngOut.empty()) {
                try {
                    windowPicture = window->picture();
                } catch (const std::exception& e) {
                    outputFailed(e.what());
                }
            }
        }
        machine->clock.setPresenter(nullptr);
        machine->keyboard.setSource(nullptr);
        terminal.reset();  // the terminal is restored before anything is printed
        text.reset();
        window.reset();
        if (result.end == RunEnd::Interrupted) {
            std::fprintf(stderr, "salescourse: the course stopped; it resumes at its last bookmark next time.\n");
        }
    }

    if (!quitMessage.empty()) std::fprintf(stderr, "%s\n", printable(quitMessage).c_str());
    if (!o.screenOut.empty()) {
        const auto snap = makeSnapshot(machine->display, *state, session.host().currentProgram(), result.end, result.error);
        std::string why;
        if (!writeJsonFile(o.screenOut, snap, &why)) outputFailed(why);
    }
    if (!o.pngOut.empty() && (frontend != "window" || windowPicture)) {
        try {
            writePng(o.pngOut, windowPicture ? *windowPicture : renderScreen(machine->display, fontHeight));
        } catch (const std::exception& e) {
            outputFailed(e.what());
        }
    }
    if (!machine->log.failure().empty()) outputFailed(machine->log.failure());

    int status = exitStatusOf(result);
    if (result.end == RunEnd::SaveFailed) {
        std::fprintf(stderr,
                     "salescourse: your work could not be saved: %s\n"
                     "salescourse: the course stopped; next time it resumes from the last point saved in %s\n",
                     printable(result.error).c_str(), printable(session.stateDir().string()).c_str());
    } else if (result.end == RunEnd::CourseError) {
        std::fprintf(stderr, "salescourse: course error: %s\n", printable(result.error).c_str());
    }
    if (!outputFailure.empty()) {
        std::fprintf(stderr, "salescourse: %s\n", printable(outputFailure).c_str());
        if (status == 0) status = kUsageStatus;
    }
    if (const auto files = machine->printer->sheetFiles(); !files.empty()) {
        std::string where;
        for (const auto& f : files) where += (where.empty() ? "" : ", ") + f.string();
        std::fprintf(stderr, "salescourse: the printed sheets are in %s\n", printable(where).c_str());
    }
    return status;
}

}  // namespace

// The demo course installed beside the program (PREFIX/share/salescourse/courses/demo
// for PREFIX/bin/salescourse), else the one this build made, else the one installed
// into the prefix the build was configured for.
std::string bundledCourseDir() {
    const fs::path found = findInstalled(fs::path("courses") / "demo", SALESCOURSE_DEMO_COURSE, "LESSON.SCR");
    return found.empty() ? std::string(SALESCOURSE_DEMO_COURSE) : found.string();
}

int play(const PlayOptions& options) {
#ifdef SIGXFSZ
    // A file grown past the size limit is a write that fails, reported as such,
    // not a signal that ends the run before it can tell the learner.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    try {
        return run(options);
    } catch (const SessionSetupError& e) {
        std::fprintf(stderr, "salescourse: %s\n", printable(e.what()).c_str());
        return kUsageStatus;
    } catch (const UsageError& e) {
        std::fprintf(stderr, "salescourse: %s\n", printable(e.what()).c_str());
        return kUsageStatus;
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "salescourse: %s\n", printable(e.what()).c_str());
        return kUsageStatus;
    } catch (const std::exception& e) {
        // The frontend could not be set up (a terminal that refuses raw mode, ...).
        std::fprintf(stderr, "salescourse: %s\n", printable(e.what()).c_str());
        return kUsageStatus;
    }
}

}  // namespace sc
