// The browser's player: plays one course as `play` does, with the page as its
// frontend. The page puts the course's files in /course, mounts the learner's
// state folder (kept in the browser's IndexedDB) and passes both folders, and
// the learner's settings file when the site names one. In a learning-management
// system the page keeps the learner's work there instead (suspend data): it passes
// the saved work as a file, put into the state folder before the course starts, and
// reads the folder back as suspend data at every save.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/course_session.hpp"
#include "app/player_session.hpp"
#include "app/snapshot.hpp"
#include "frontends/web/web_frontend.hpp"
#include "platform/cp437.hpp"
#include "state/state_folder.hpp"
#include "state/suspend_data.hpp"

namespace {

// What the test handle's snapshot() reads while the course waits for a key.
struct Player {
    sc::Machine machine{/*virtualClock=*/false};
    sc::CourseState state;
    std::unique_ptr<sc::CourseSession> session;
    std::unique_ptr<sc::WebFrontend> frontend;
    // How the run stands: waiting for keys until the course ends or stops.
    sc::RunResult result{sc::RunEnd::WaitingForKey, {}};
    std::string snapshot;
    sc::StateFolder* stateFolder = nullptr;
    std::string scriptCopy;  // the script copy's name in the state folder
    std::string savedWork;
    // The quiz's answers the learning-management system had at the start: only others are new to it.
    std::vector<sc::QuizAnswer> quizAtStart;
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

// The learner chose save and quit in the menu: the page says the work is kept and
// where the next visit resumes ("lesson 2").
EM_JS(void, pageQuit, (const char* resume), { Module.page.quit(UTF8ToString(resume)); });

// The course's title as the page has it (UTF-8), into `out` of `size` bytes.
EM_JS(void, pageCourseTitle, (char* out, int size), { stringToUTF8(Module.page.title(), out, size); });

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
        const std::string& savedWorkFile, const std::string& bookmark, const std::string& lmsLearnerName) {
    player = new Player;  // lives as long as the page
    Player& p = *player;
    try {
        p.session = std::make_unique<sc::CourseSession>(p.machine, p.state, courseDir, learnerFile);
    } catch (const sc::MissingScript& e) {
        // The site was published without its lesson script: the learner's work is not to blame.
        sc::WebFrontend::showStopped(std::string("the site is incomplete: its course has no lesson script (") +
                                     e.what() + ")");
        return 1;
    } catch (const std::exception& e) {
        sc::WebFrontend::showStopped(e.what());
        return 1;
    }
    sc::CourseSession& session = *p.session;
    // The learner's name as the learning-management system gives it, over the learner settings.
    session.useLmsLearnerName(lmsLearnerName);
    char title[256] = {};
    pageCourseTitle(title, sizeof title);
    session.useTitle(sc::cp437::fromUtf8(title).value_or(""));
    p.machine.printer = browserPrinter(session.learner());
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

    // The state folder is the page's alone (the page holds a lock on it too); it
    // goes to IndexedDB at each hand-over and at each key wait that follows a change.
    try {
        session.openStateFolder(stateDir);
    } catch (const std::exception& e) {
        sc::WebFrontend::showStopped(e.what());
        return 1;
    }
    try {
        p.scriptCopy = session.script().filename().string();
        if (!savedWorkFile.empty() || !bookmark.empty()) {
            const sc::SavedWork work =
                savedWorkFile.empty() ? sc::SavedWork{} : sc::decodeSuspendData(readWholeFile(savedWorkFile));
            sc::restoreSavedWork(work, session.script(), session.stateFolder(), p.scriptCopy, bookmark);
            p.quizAtStart = work.results.learnerRecord.quiz;
        }
    } catch (const sc::SuspendDataError& e) {
        // Nothing is saved unless the learner chooses to start again, so the
        // learning-management system keeps the work it has.
        if (!sc::askAboutUnusableWork(p.machine, e.what())) {
            sc::WebFrontend::showStopped(std::string("the work saved for you cannot be used by this course (") +
                                         e.what() + "). It is kept as it is.");
            return 1;
        }
    } catch (const std::exception& e) {
        // Nothing is saved from here on, so the learning-management system keeps the work it has.
        sc::WebFrontend::showStopped(std::string("the work saved for you cannot be read: ") + e.what());
        return 1;
    }
    p.stateFolder = &session.stateFolder();
    sc::RunResult result;
    try {
        // The line under the screen: where the learner is, as the screen shown says.
        const auto tellPlace = [&frontend](const sc::PlayerSession* shown) {
            if (shown) {
                frontend.setPlaceSource([shown] { return shown->inCourse() ? shown->place() : std::string(); });
            } else {
                frontend.setPlaceSource(nullptr);
            }
        };
        result = session.run(false, {"web", {}, tellPlace, [&frontend] { frontend.saveOrStop(); }});
    } catch (const std::exception& e) {
        sc::WebFrontend::showStopped(e.what());
        return 1;
    }
    frontend.present();
    p.result = result;
    if (result.end == sc::RunEnd::CourseEnded) pageCompleted();
    if (result.end == sc::RunEnd::SaveFailed) {
        sc::WebFrontend::showStopped("Your work could not be saved: " + result.error);
        return sc::exitStatusOf(result);
    }
    if (!frontend.saveState()) return 3;
    if (result.end == sc::RunEnd::CourseError) {
        sc::WebFrontend::showStopped("course error: " + result.error);
        return sc::exitStatusOf(result);
    }
    if (result.end == sc::RunEnd::Quit) {
        pageQuit(sc::cp437::toUtf8(session.resumesAt()).c_str());
        return 0;
    }
    sc::WebFrontend::showStopped("");
    return 0;
}

// What the learning-management system's own elements report of the learner's
// record: the quiz's answers it has not had (each with the answer key's), the score,
// the passing score (null: none) and each lesson's completion, lesson 1 first.
nlohmann::ordered_json lmsRecord(const sc::LearnerRecord& r, const std::vector<sc::QuizAnswer>& held, int passingScore) {
    nlohmann::ordered_json quiz = nlohmann::ordered_json::array();
    for (const sc::QuizAnswer& a : r.quiz) {
        if (std::find(held.begin(), held.end(), a) != held.end()) continue;
        quiz.push_back({{"statement", a.statement},
                        {"answer", std::string(1, a.answer)},
                        {"key", std::string(1, a.key)},
                        {"text", sc::cp437::toUtf8(a.text)}});
    }
    nlohmann::ordered_json lessons = nlohmann::ordered_json::array();
    for (int lesson = 1; lesson <= r.lessonCount; ++lesson) {
        const auto l = static_cast<std::size_t>(lesson);
        const bool finished = l < r.lessons.size() && !r.lessons[l].finished.empty();
        const bool begun = l < r.lessons.size() && r.lessons[l].seconds > 0;
        lessons.push_back(finished ? "completed" : begun ? "incomplete" : "not attempted");
    }
    nlohmann::ordered_json json = {{"quiz", quiz},
                                   {"statements", r.quizStatements},
                                   {"answered", r.quiz.size()},
                                   {"score", r.quizScore()},
                                   {"lessons", lessons}};
    json["passingScore"] = passingScore < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(passingScore);
    return json;
}

}  // namespace

// The test handle's snapshot: the headless snapshot's JSON of this moment.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sc_web_snapshot() {
    if (player == nullptr || !player->session) return "null";
    auto json =
        sc::makeSnapshot(player->machine.display, player->state, player->session->host().currentProgram(),
                         player->result.end, player->result.error);
    sc::addPlayerMenu(json, player->machine.player);
    player->snapshot = json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return player->snapshot.c_str();
}

// The screen's colours: high contrast (1) or the course's own (0), from the page's option.
extern "C" EMSCRIPTEN_KEEPALIVE void sc_web_set_high_contrast(int on) {
    if (player != nullptr && player->frontend) player->frontend->setHighContrast(on != 0);
}

// Where the learner is, for the screen's name on the page: the lesson of the screen
// shown times 65536 and the script's lessons; -1 while the course does not run.
extern "C" EMSCRIPTEN_KEEPALIVE int sc_web_lesson() {
    if (player == nullptr || !player->session) return -1;
    const sc::PlayerSession* shown = player->session->player();
    if (shown == nullptr) return -1;
    return shown->shownLesson() * 65536 + shown->lessons().lessons();
}

// What the state folder holds now, for a learning-management system: the JSON
// {"location": bookmark, "suspendData": text}, {"error": why} when it cannot be
// read, or null before the course has started (nothing to send yet).
extern "C" EMSCRIPTEN_KEEPALIVE const char* sc_web_saved_work() {
    if (player == nullptr || player->stateFolder == nullptr) return "null";
    try {
        const sc::SavedWork work = sc::savedWorkOf(*player->stateFolder, player->scriptCopy);
        nlohmann::ordered_json json;
        json["location"] = sc::cp437::toUtf8(sc::bookmarkOf(work.entryRecord));
        json["suspendData"] = sc::encodeSuspendData(work);
        json["record"] = lmsRecord(work.results.learnerRecord, player->quizAtStart, player->session->course().passingScore);
        player->savedWork = json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "salescourse player: %s\n", e.what());
        nlohmann::ordered_json json;
        json["error"] = sc::cp437::toUtf8(e.what());
        player->savedWork = json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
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
    return run(argv[1], argv[2], argc > 3 ? argv[3] : "", argc > 4 ? argv[4] : "", argc > 5 ? argv[5] : "",
               argc > 6 ? argv[6] : "");
}
