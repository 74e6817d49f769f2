#include "app/play.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "app/builtin_programs.hpp"
#include "app/frontend_keys.hpp"
#include "app/host.hpp"
#include "app/installed_data.hpp"
#include "app/lesson_map.hpp"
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
#include "state/course_settings.hpp"
#include "state/completion_record.hpp"
#include "state/course_startup.hpp"
#include "state/window_choices.hpp"
#include "state/results_file.hpp"
#include "state/settings_reader.hpp"
#include "state/state_folder.hpp"
#include "state/state_location.hpp"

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

// Exit statuses besides 0 (the course ended, or the keys ran out at a key wait).
constexpr int kUsageStatus = 1;
constexpr int kCourseErrorStatus = 2;
constexpr int kNotSavedStatus = 3;

// The course's own state folder under the user's, found again where an older
// version of the program kept it.
fs::path defaultStateDir(const fs::path& courseDir, const CourseSettings& course, const fs::path& script) {
    const fs::path base = stateFoldersBase();
    const fs::path folder = courseStateFolder(base, courseDir, course.id);
    adoptOldStateFolder(base, courseDir, folder, script, script.filename().string());
    return folder;
}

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

// The course's name as the player shows it: its `title`, else its folder's name
// (in code page 437; characters it lacks show as "?").
std::string courseTitleOf(const CourseSettings& course, const fs::path& courseDir) {
    return course.title.empty() ? titleFromFolder(courseDir) : course.title;
}

void checkProgramTable(const CourseSettings& course, const fs::path& courseDir) {
    for (const auto& [launch, program] : course.programs) {
        if (!isCourseProgram(program)) {
            throw UsageError((courseDir / "course.toml").string() + ": key 'programs." + launch +
                             "': expected the name of a course program (\"" + program + "\" is none)");
        }
    }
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

    CourseSettings course;
    LearnerSettings learner;
    try {
        // course.toml is a file of the course folder like the others: a link out of it is refused.
        (void)CourseFolder(courseDir, "").find("course.toml");
    } catch (const CourseError& e) {
        throw UsageError((courseDir / "course.toml").string() + ": " + e.what());
    }
    try {
        course = loadCourseSettings(courseDir);
        learner = course.learner;
        if (!o.learnerFile.empty()) learner = loadLearnerSettings(o.learnerFile, learner);
    } catch (const SettingsError& e) {
        throw UsageError(e.what());
    }
    checkProgramTable(course, courseDir);
    std::string printerTarget = !o.printer.empty() ? o.printer : learner.printer;
    // No printer named: a learner who prints gets a PDF of each sheet in the
    // documents folder; tests and automation never write there.
    if (printerTarget.empty()) printerTarget = headless ? "none" : defaultPrinterTarget(learner.outputMode);
    if (auto problem = printerTargetProblem(printerTarget); !problem.empty()) throw UsageError(problem);

    std::vector<ScriptItem> keys = loadKeys(o);

    // Scripted runs, in a window too, keep virtual time: pauses take no real time.
    auto machine = std::make_unique<Machine>(/*virtualClock=*/headless || scripted ||
                                             (frontend == "text" && !TextFrontend::interactive()));
    auto state = std::make_unique<CourseState>();
    machine->folder = CourseFolder(courseDir, course.courseDir);
    // A script that loops without a key wait would hang the run: no key is read,
    // so not even Ctrl-C would reach it.
    machine->commandLimit = 1'000'000;
    std::optional<fs::path> script;
    try {
        script = machine->folder.find(course.scriptFile);
    } catch (const CourseError& e) {
        throw UsageError((courseDir / "course.toml").string() + ": key 'scriptFile': " + e.what());
    }
    if (!script) {
        throw UsageError((courseDir / "course.toml").string() + ": key 'scriptFile': the course folder " +
                         courseDir.string() + " has no file " + course.scriptFile);
    }

    // The state folder is the learner's alone for the whole run: a second run on it stops here.
    fs::path stateDir = o.stateDir;
    std::optional<StateFolder> stateFolder;
    try {
        if (stateDir.empty()) stateDir = defaultStateDir(courseDir, course, *script);
        stateFolder.emplace(stateDir);
    } catch (const StateFolderError& e) {
        throw UsageError(e.what());
    }
    if (!o.logFile.empty() && !machine->log.open(o.logFile)) throw UsageError(machine->log.failure());
    machine->printer = makePrinter(printerTarget);

    // The results are saved at every hand-over, before every bookmark (so the
    // bookmark is never ahead of the results it depends on) and when the run ends,
    // each time only when they changed. A save that fails stops the course.
    RunResult result;
    bool started = false;
    bool scriptChanged = false;
    ResultsKeeper results(*stateFolder);
    const auto begin = [&](bool restart) {
        startCourse(*machine, *state, course, learner, *stateFolder, restart, &scriptChanged);
        // A course started again, or one whose script changed, is no longer completed.
        if (restart || scriptChanged) forgetCompletion(*stateFolder);
        if (!restart) results.markSaved(*state);
        machine->files.setBeforeWrite(kScriptFile, [&] { results.save(*state); });
    };
    // Start again from the beginning, as --restart does: results dropped, a fresh copy of the script.
    const auto startAgain = [&] {
        machine->files.closeAll();
        *state = CourseState{};
        machine->keyboard.discardTypeahead();
        begin(true);
    };
    // Read before the course starts, as every file of the state folder is: one that is
    // not a regular file is the learner's folder at fault (exit 1), not the course.
    std::optional<std::string> completedOn;
    try {
        begin(o.restart);
        if (!scriptChanged) completedOn = completionDay(*stateFolder);
        started = true;
    } catch (const CourseError& e) {
        result = {RunEnd::CourseError, e.what()};
    } catch (const SaveFailed& e) {
        result = {RunEnd::SaveFailed, e.what()};
    } catch (const StateFolderError& e) {
        throw UsageError(e.what());
    }

    Host host(*machine, *state, builtinPrograms(), course.programs);
    host.onHandOver = [&] { results.save(*state); };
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
        auto snap = makeSnapshot(machine->display, *state, host.currentProgram(), RunEnd::WaitingForKey, {});
        // The player's menu, when it is open, beside the course's screen it is drawn over.
        if (const auto& menu = machine->player.overlay()) {
            nlohmann::ordered_json lines = nlohmann::ordered_json::array();
            for (const auto& line : menu->lines) lines.push_back(cp437::toUtf8(line));
            snap["menu"] = {{"heading", cp437::toUtf8(menu->heading)}, {"lines", lines},
                            {"highlighted", menu->highlighted}};
        }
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
            saveWindowChoices(*stateFolder, {chosenScale, fullScreen});
        } catch (const SaveFailed& e) {
            machine->log.warning(std::string("the window's settings are not kept: ") + e.what());
        }
    };
    std::unique_ptr<TerminalFrontend> terminal;
    std::unique_ptr<WindowFrontend> window;
    std::unique_ptr<TextFrontend> text;
    if (frontend == "text") {
        text = std::make_unique<TextFrontend>(*machine);
        machine->keyboard.setSource(text.get());
    } else if (frontend == "terminal") {
        terminal = std::make_unique<TerminalFrontend>(*machine, *graphics);
        machine->keyboard.setSource(terminal.get());
        machine->clock.setPresenter([t = terminal.get()] { t->present(); });
    } else if (frontend == "window") {
        WindowOptions options;
        options.textFontHeight = fontHeight;
        const WindowChoices remembered = loadWindowChoices(*stateFolder);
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

    std::string quitMessage;
    const std::string courseTitle = courseTitleOf(course, courseDir);
    if (started) {
        std::function<void(MenuChoice)> windowAction;
        if (window) {
            windowAction = [&, w = window.get()](MenuChoice choice) {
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
        }
        std::optional<PlayerSession> player;
        bool quitFromCompletion = false;  // nothing to resume: the course stays completed
        result = {RunEnd::Restart, {}};
        try {
            player.emplace(*machine, *state, LessonMap(*machine, *state, course.lessons), windowAction,
                           frontendKeys(frontend));
            if (window) {
                // "<course title> - lesson 3 of 6" in the title bar, as the learner moves on.
                window->setTitleSource(
                    [&, title = cp437::toUtf8(courseTitle)] { return player->windowTitle(title); });
            }
            // The player's own screens come before the course's first: a changed course says so, and a
            // completed one asks what the learner wants.
            tellResultsKeptAside(*machine, stateFolder->keptAside());
            if (scriptChanged) {
                tellCourseChanged(*machine, courseTitle);
            } else if (completedOn) {
                switch (askAfterCompletion(*machine, courseTitle, spokenDay(*completedOn), player->resumeLesson())) {
                    case CompletionChoice::StartAgain: startAgain(); break;
                    case CompletionChoice::GoBack: forgetCompletion(*stateFolder); break;
                    case CompletionChoice::Quit:
                        result = {RunEnd::Quit, {}};
                        quitFromCompletion = true;
                        break;
                }
            }
            while (result.end == RunEnd::Restart) {
                result = host.run("driver");
                if (result.end == RunEnd::Restart) startAgain();
            }
            if (result.end == RunEnd::CourseEnded) recordCompletion(*stateFolder, std::time(nullptr));
        } catch (const KeysExhausted&) {
            result = {RunEnd::WaitingForKey, {}};
        } catch (const CourseInterrupted&) {
            result = {RunEnd::Interrupted, {}};
        } catch (const PlayerQuit&) {
            result = {RunEnd::Quit, {}};
        } catch (const SaveFailed& e) {
            result = {RunEnd::SaveFailed, e.what()};
        } catch (const CourseError& e) {
            result = {RunEnd::CourseError, e.what()};
        } catch (const StateFolderError& e) {
            result = {RunEnd::CourseError, e.what()};
        }
        if (result.end == RunEnd::Quit && !quitFromCompletion) {
            quitMessage = "salescourse: your work is saved; you will resume at " +
                          (player ? player->lessons().resumeWords(player->resumeLesson()) : std::string("your bookmark")) +
                          " next time.";
        }
        if (window) window->setTitleSource(nullptr);
        player.reset();
        if (result.end != RunEnd::SaveFailed) {
            try {
                results.save(*state);
            } catch (const SaveFailed& e) {
                result = {RunEnd::SaveFailed, e.what()};
            }
        }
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
            if (text) text->present();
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
        const auto snap = makeSnapshot(machine->display, *state, host.currentProgram(), result.end, result.error);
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

    int status = 0;
    if (result.end == RunEnd::SaveFailed) {
        std::fprintf(stderr,
                     "salescourse: your work could not be saved: %s\n"
                     "salescourse: the course stopped; next time it resumes from the last point saved in %s\n",
                     printable(result.error).c_str(), printable(stateDir.string()).c_str());
        status = kNotSavedStatus;
    } else if (result.end == RunEnd::CourseError) {
        std::fprintf(stderr, "salescourse: course error: %s\n", printable(result.error).c_str());
        status = kCourseErrorStatus;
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
