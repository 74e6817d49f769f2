// The browser's player: plays one course as `play` does, with the page as its
// frontend. The page puts the course's files in /course, mounts the learner's
// state folder (kept in the browser's IndexedDB) and passes both folders, and
// the learner's settings file when the site names one. In a learning-management
// system the page keeps the learner's work there instead (suspend data): it passes
// the saved work as a file, put into the state folder before the course starts, and
// reads the folder back as suspend data at every save.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/builtin_programs.hpp"
#include "app/host.hpp"
#include "app/snapshot.hpp"
#include "driver/lesson_place.hpp"
#include "frontends/web/web_frontend.hpp"
#include "platform/cp437.hpp"
#include "state/course_settings.hpp"
#include "state/course_startup.hpp"
#include "state/results_file.hpp"
#include "state/settings_reader.hpp"
#include "state/state_folder.hpp"
#include "state/suspend_data.hpp"

namespace {

// What the test handle's snapshot() reads while the course waits for a key.
struct Player {
    sc::Machine machine{/*virtualClock=*/false};
    sc::CourseState state;
    std::unique_ptr<sc::Host> host;
    std::unique_ptr<sc::WebFrontend> frontend;
    // How the run stands: waiting for keys until the course ends or stops.
    sc::RunResult result{sc::RunEnd::WaitingForKey, {}};
    std::string snapshot;
    sc::StateFolder* stateFolder = nullptr;
    std::string scriptCopy;  // the script copy's name in the state folder
    std::string savedWork;
};
Player* player = nullptr;

// The printer of the browser: the sheets panel when the learner prints, else none.
// A learner's other target (a file, a PDF, a queue) has no place in a browser.
std::unique_ptr<sc::Printer> browserPrinter(const sc::LearnerSettings& learner) {
    if (learner.printer == "none" || learner.outputMode != 2) return std::make_unique<sc::NoPrinter>();
    return std::make_unique<sc::WebSheetPrinter>();
}

// A learner's answer, for the learning-management system's reports: the id names
// the script record (and the questionnaire's item).
EM_JS(void, pageAnswer, (const char* id, const char* answer), {
    Module.page.answer(UTF8ToString(id), UTF8ToString(answer));
});

// The course has reached its end (the exit program): the page reports the course completed.
EM_JS(void, pageCompleted, (), { Module.page.completed(); });

std::string readWholeFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw std::runtime_error("cannot read " + path);
    std::string bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

int run(const std::string& courseDir, const std::string& stateDir, const std::string& learnerFile,
        const std::string& savedWorkFile, const std::string& bookmark) {
    player = new Player;  // lives as long as the page
    Player& p = *player;
    sc::CourseSettings course;
    sc::LearnerSettings learner;
    try {
        course = sc::loadCourseSettings(courseDir);
        learner = course.learner;
        if (!learnerFile.empty()) learner = sc::loadLearnerSettings(learnerFile, learner);
    } catch (const std::exception& e) {
        sc::WebFrontend::showStopped(e.what());
        return 1;
    }
    p.machine.folder = sc::CourseFolder(courseDir, course.courseDir);
    // As in `play`: a script that loops without a key wait would hang the page.
    p.machine.commandLimit = 1'000'000;
    p.machine.printer = browserPrinter(learner);
    p.host = std::make_unique<sc::Host>(p.machine, p.state, sc::builtinPrograms(), course.programs);
    p.frontend = std::make_unique<sc::WebFrontend>(p.machine);
    sc::WebFrontend& frontend = *p.frontend;
    frontend.setHighContrast(sc::WebFrontend::pageWantsHighContrast());
    p.machine.keyboard.setSource(&frontend);
    p.machine.onAnswer = [](const sc::LearnerAnswer& a) {
        std::string id = "record-" + std::to_string(a.record);
        if (a.item > 0) id += "-item-" + std::to_string(a.item);
        pageAnswer(id.c_str(), sc::cp437::toUtf8(a.answer).c_str());
    };
    p.machine.clock.setPresenter([&frontend] { frontend.present(); });

    // The state folder is the page's alone (the page holds a lock on it too). The
    // results are saved at every hand-over, before every bookmark and when the
    // course ends, as in `play`; the folder then goes to IndexedDB at the
    // hand-over and at each key wait that follows a change.
    std::optional<sc::StateFolder> stateFolder;
    try {
        stateFolder.emplace(stateDir);
    } catch (const std::exception& e) {
        sc::WebFrontend::showStopped(e.what());
        return 1;
    }
    try {
        p.scriptCopy = p.machine.folder.require(course.scriptFile).filename().string();
    } catch (const std::exception& e) {
        // The site was published without its lesson script: the learner's work is not to blame.
        sc::WebFrontend::showStopped(std::string("the site is incomplete: its course has no lesson script (") +
                                     e.what() + ")");
        return 1;
    }
    try {
        if (!savedWorkFile.empty() || !bookmark.empty()) {
            const sc::SavedWork work =
                savedWorkFile.empty() ? sc::SavedWork{} : sc::decodeSuspendData(readWholeFile(savedWorkFile));
            sc::restoreSavedWork(work, p.machine.folder.require(course.scriptFile), *stateFolder, p.scriptCopy,
                                 bookmark);
        }
    } catch (const std::exception& e) {
        // Nothing is saved from here on, so the learning-management system keeps the work it has.
        sc::WebFrontend::showStopped(std::string("the work saved for you cannot be read: ") + e.what());
        return 1;
    }
    p.stateFolder = &*stateFolder;
    sc::ResultsKeeper results(*stateFolder);
    p.host->onHandOver = [&] {
        results.save(p.state);
        frontend.saveOrStop();
    };
    sc::RunResult result;
    try {
        sc::startCourse(p.machine, p.state, course, learner, *stateFolder, false);
        results.markSaved(p.state);
        p.machine.files.setBeforeWrite(sc::kScriptFile, [&] { results.save(p.state); });
        result = p.host->run("driver");
        if (result.end != sc::RunEnd::SaveFailed) results.save(p.state);
    } catch (const sc::SaveFailed& e) {
        result = {sc::RunEnd::SaveFailed, e.what()};
    } catch (const std::exception& e) {
        // A course error, or a fault of the player itself: the learner is told either way.
        result = {sc::RunEnd::CourseError, e.what()};
    }
    frontend.present();
    p.result = result;
    if (result.end == sc::RunEnd::CourseEnded) pageCompleted();
    if (result.end == sc::RunEnd::SaveFailed) {
        sc::WebFrontend::showStopped("Your work could not be saved: " + result.error);
        return 3;
    }
    if (!frontend.saveState()) return 3;
    if (result.end == sc::RunEnd::CourseError) {
        sc::WebFrontend::showStopped("course error: " + result.error);
        return 2;
    }
    sc::WebFrontend::showStopped("");
    return 0;
}

}  // namespace

// The test handle's snapshot: the headless snapshot's JSON of this moment.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sc_web_snapshot() {
    if (player == nullptr || !player->host) return "null";
    const auto json =
        sc::makeSnapshot(player->machine.display, player->state, player->host->currentProgram(),
                         player->result.end, player->result.error);
    player->snapshot = json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return player->snapshot.c_str();
}

// The screen's colours: high contrast (1) or the course's own (0), from the page's option.
extern "C" EMSCRIPTEN_KEEPALIVE void sc_web_set_high_contrast(int on) {
    if (player != nullptr && player->frontend) player->frontend->setHighContrast(on != 0);
}

// Where the learner is, for the screen's name on the page: the lesson times 65536
// and the script's lessons (driver/lesson_place.hpp); -1 before the course runs.
// The script is read again only when the driver's record moved (a page asks at each
// screen change, most of them keys typed into an exercise).
extern "C" EMSCRIPTEN_KEEPALIVE int sc_web_lesson() {
    if (player == nullptr || !player->host) return -1;
    static long askedAt = -1;
    static int answer = -1;
    const long record = sc::whole(player->state.scriptRecord);
    if (record == askedAt) return answer;
    try {
        const sc::LessonPlace place = sc::lessonPlace(player->machine, player->state);
        answer = place.lesson * 65536 + place.lessons;
    } catch (const std::exception&) {
        answer = -1;
    }
    askedAt = record;
    return answer;
}

// What the state folder holds now, for a learning-management system: the JSON
// {"location": bookmark, "suspendData": text}, or null when it cannot be read.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sc_web_saved_work() {
    if (player == nullptr || player->stateFolder == nullptr) return "null";
    try {
        const sc::SavedWork work = sc::savedWorkOf(*player->stateFolder, player->scriptCopy);
        nlohmann::ordered_json json;
        json["location"] = sc::cp437::toUtf8(sc::bookmarkOf(work.entryRecord));
        json["suspendData"] = sc::encodeSuspendData(work);
        player->savedWork = json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "salescourse player: %s\n", e.what());
        return "null";
    }
    return player->savedWork.c_str();
}

// The code page for the page's keys and printed sheets, from the engine's own table.
extern "C" EMSCRIPTEN_KEEPALIVE int sc_web_unicode_of(int byte) {
    return static_cast<int>(sc::cp437::toUnicode(static_cast<std::uint8_t>(byte)));
}
extern "C" EMSCRIPTEN_KEEPALIVE int sc_web_byte_of(int codePoint) {
    const auto byte = sc::cp437::fromUnicode(static_cast<char32_t>(codePoint));
    return byte ? *byte : -1;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "salescourse player: expected the course and state folders\n");
        return 1;
    }
    return run(argv[1], argv[2], argc > 3 ? argv[3] : "", argc > 4 ? argv[4] : "", argc > 5 ? argv[5] : "");
}
