#include "app/play.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "app/builtin_programs.hpp"
#include "app/host.hpp"
#include "app/printable.hpp"
#include "app/snapshot.hpp"
#include "frontends/headless/headless_keys.hpp"
#include "frontends/headless/png_writer.hpp"
#include "frontends/terminal/terminal_frontend.hpp"
#include "frontends/text/text_frontend.hpp"
#include "frontends/window/window_frontend.hpp"
#include "platform/course_error.hpp"
#include "state/course_settings.hpp"
#include "state/course_startup.hpp"
#include "state/results_file.hpp"
#include "state/settings_reader.hpp"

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

fs::path defaultStateDir(const fs::path& courseDir) {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".local" / "state";
    } else {
        base = fs::temp_directory_path();
    }
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(courseDir, ec);
    if (ec) canonical = courseDir;
    std::string name = canonical.filename().string();
    if (name.empty()) name = "course";
    return base / "salescourse" / name;
}

std::vector<ScriptItem> loadKeys(const PlayOptions& o) {
    try {
        if (o.keys) return parseKeyScript(*o.keys);
        if (!o.keysFile.empty()) {
            std::ifstream in(o.keysFile, std::ios::binary);
            if (!in) throw UsageError("cannot read the key file " + o.keysFile);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            return parseKeyScript(text, true);
        }
    } catch (const KeyScriptError& e) {
        throw UsageError(e.what());
    }
    return {};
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
                                                   : "headless";
    }
    if (frontend == "terminal" && !TerminalFrontend::available()) {
        throw UsageError("the terminal frontend needs a terminal on standard input and output");
    }
    const std::optional<GraphicsChoice> graphics = graphicsChoiceNamed(o.graphics);
    if (!graphics) throw UsageError("--graphics must be auto, kitty, sixel or blocks, not " + o.graphics);
    const bool headless = frontend == "headless";
    if (frontend == "text" && scripted) throw UsageError("the text frontend takes its keys from standard input, not --keys");

    CourseSettings course;
    LearnerSettings learner;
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
    const fs::path stateDir = o.stateDir.empty() ? defaultStateDir(courseDir) : fs::path(o.stateDir);

    // Scripted runs, in a window too, keep virtual time: pauses take no real time.
    auto machine = std::make_unique<Machine>(/*virtualClock=*/headless || scripted ||
                                             (frontend == "text" && !TextFrontend::interactive()));
    auto state = std::make_unique<CourseState>();
    machine->folder = CourseFolder(courseDir, course.courseDir);
    // A script that loops without a key wait would hang the run: no key is read,
    // so not even Ctrl-C would reach it.
    machine->commandLimit = 1'000'000;
    if (!o.logFile.empty() && !machine->log.open(o.logFile)) throw UsageError("cannot write the log file " + o.logFile);
    machine->printer = makePrinter(printerTarget);

    Host host(*machine, *state, builtinPrograms(), course.programs);
    if (!o.snapDir.empty()) {
        fs::create_directories(o.snapDir, ec);
        if (ec) throw UsageError("cannot make the snapshot folder " + o.snapDir + ": " + ec.message());
    }
    const int fontHeight = o.font == "8x8" ? 8 : 16;
    HeadlessKeys source(std::move(keys), [&](const std::string& name) {
        if (o.snapDir.empty()) return;
        const auto snap = makeSnapshot(machine->display, *state, host.currentProgram(), RunEnd::WaitingForKey, {});
        if (!writeJsonFile(fs::path(o.snapDir) / (name + ".json"), snap)) {
            machine->log.warning("cannot write the snapshot " + name + ".json");
        }
        try {
            writePng(fs::path(o.snapDir) / (name + ".png"), renderScreen(machine->display, fontHeight));
        } catch (const std::exception& e) {
            machine->log.warning(e.what());
        }
    });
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
        if (scripted) options.scriptedKeys = &source;
        window = std::make_unique<WindowFrontend>(*machine, options);
        machine->keyboard.setSource(window.get());
        machine->clock.setPresenter([w = window.get()] { w->present(); });
    } else {
        machine->keyboard.setSource(&source);
    }

    // The learner's results are saved at every hand-over and when the run ends
    // (when they changed).
    bool started = false;
    ResultsKeeper results(resultsPath(stateDir));
    auto saveResultsNow = [&] {
        std::string problem;
        if (started && !results.save(*state, &problem)) machine->log.warning(problem);
    };
    host.onHandOver = saveResultsNow;
    RunResult result;
    try {
        startCourse(*machine, *state, course, learner, stateDir, o.restart);
        if (!o.restart) results.markSaved(*state);
        started = true;
        result = host.run("driver");
    } catch (const CourseError& e) {
        result = {RunEnd::CourseError, e.what()};
    }
    saveResultsNow();
    std::optional<RgbImage> windowPicture;  // --png-out of a window run: the window's own pixels
    if (terminal || window || text) {
        if (terminal) terminal->present();
        try {
            if (text) text->present();
        } catch (const CourseInterrupted&) {
            // Nobody reads the lines any more.
        }
        if (window) {
            window->present();
            if (!o.pngOut.empty()) {
                try {
                    windowPicture = window->picture();
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "salescourse: %s\n", printable(e.what()).c_str());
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

    if (!o.screenOut.empty()) {
        const auto snap = makeSnapshot(machine->display, *state, host.currentProgram(), result.end, result.error);
        if (!writeJsonFile(o.screenOut, snap)) std::fprintf(stderr, "salescourse: cannot write %s\n", o.screenOut.c_str());
    }
    if (!o.pngOut.empty() && (frontend != "window" || windowPicture)) {
        try {
            writePng(o.pngOut, windowPicture ? *windowPicture : renderScreen(machine->display, fontHeight));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "salescourse: %s\n", printable(e.what()).c_str());
        }
    }
    const int status = result.end == RunEnd::CourseError ? 2 : 0;
    if (status == 2) std::fprintf(stderr, "salescourse: course error: %s\n", printable(result.error).c_str());
    if (const auto files = machine->printer->sheetFiles(); !files.empty()) {
        std::string where;
        for (const auto& f : files) where += (where.empty() ? "" : ", ") + f.string();
        std::fprintf(stderr, "salescourse: the printed sheets are in %s\n", printable(where).c_str());
    }
    return status;
}

}  // namespace

// The demo course installed beside the program (PREFIX/share/salescourse/courses/demo
// for PREFIX/bin/salescourse), else the one the build made.
std::string bundledCourseDir() {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = program.parent_path().parent_path() / "share" / "salescourse" / "courses" / "demo";
        if (fs::exists(installed / "LESSON.SCR", ec)) return installed.string();
    }
    return SALESCOURSE_DEMO_COURSE;
}

int play(const PlayOptions& options) {
    try {
        return run(options);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "salescourse: %s\n", printable(e.what()).c_str());
        return 1;
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "salescourse: %s\n", printable(e.what()).c_str());
        return 1;
    } catch (const std::exception& e) {
        // The frontend could not be set up (a terminal that refuses raw mode, ...).
        std::fprintf(stderr, "salescourse: %s\n", printable(e.what()).c_str());
        return 1;
    }
}

}  // namespace sc
