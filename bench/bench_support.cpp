/*
 * Plays a course without a real keyboard and collects the screens it shows. HeadlessRun's
 * constructor loads the settings and makes the machine, state and keys; play then connects them to
 * a Host, runs the driver program and disconnects the keyboard and presenter again. demoScreens
 * chains it all: course folder, walkthrough keys, a run in a throw-away folder, and a callback
 * that keeps the changed screens.
 */
#include "bench_support.hpp"

#include <time.h>

#include <fstream>
#include <stdexcept>

#include "app/builtin_programs.hpp"
#include "frontends/headless/key_script.hpp"
#include "state/course_startup.hpp"
#include "state/results_file.hpp"

#ifndef SALESCOURSE_SOURCE_DIR
#define SALESCOURSE_SOURCE_DIR "."
#endif
#ifndef SALESCOURSE_BUILD_DIR
#define SALESCOURSE_BUILD_DIR "build"
#endif

namespace sc::bench {
namespace fs = std::filesystem;

fs::path demoCourseDir() {
    const fs::path built = fs::path(SALESCOURSE_BUILD_DIR) / "courses" / "demo";
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as absent instead of throwing.
    if (fs::exists(built / "LESSON.SCR", ec)) return built;
    return fs::path(SALESCOURSE_SOURCE_DIR) / "courses" / "demo";
}

std::string demoKeys() {
    std::string keys;
    // Reads 0.keys, 1.keys and so on up to the first number that does not open, so a gap ends the
    // script: with 0, 1 and 3 present, 3 is not read.
    for (int lesson = 0;; ++lesson) {
        std::ifstream in(fs::path(SALESCOURSE_SOURCE_DIR) / "tests" / "demo" / "screen" /
                         (std::to_string(lesson) + ".keys"), std::ios::binary);
        if (!in) break;
        keys.append(std::istreambuf_iterator<char>(in), {});
    }
    if (keys.empty()) throw std::runtime_error("no walkthrough keys in tests/demo/screen");
    return keys;
}

HeadlessRun::HeadlessRun(const fs::path& courseDir, const fs::path& stateDirectory, const std::string& keyScript)
    : stateDir(stateDirectory) {
    settings = loadCourseSettings(courseDir);
    machine = std::make_unique<Machine>(/*virtualClock=*/true);
    state = std::make_unique<CourseState>();
    machine->folder = CourseFolder(courseDir, settings.courseDir);
    machine->commandLimit = 1'000'000;
    keys = std::make_unique<HeadlessKeys>(parseKeyScript(keyScript), nullptr);
}

namespace {

// The headless keyboard, with an eye on the screen at every key wait.
class WatchedKeys : public KeySource {
public:
    WatchedKeys(HeadlessKeys& keys, const Display& display, std::function<void(const Display&)> onScreen)
        : keys_(keys), display_(display), onScreen_(std::move(onScreen)) {}
    void awaitKey(Keyboard& keyboard) override {
        // A key already in the keyboard needs no wait, so the screen is reported only when a key
        // still has to come.
        if (!keyboard.hasKey()) onScreen_(display_);
        keys_.awaitKey(keyboard);
    }

private:
    HeadlessKeys& keys_;
    const Display& display_;
    std::function<void(const Display&)> onScreen_;
};

}  // namespace

RunResult HeadlessRun::play(const std::function<void(const Display&)>& onScreen) {
    std::unique_ptr<WatchedKeys> watched;
    if (onScreen) {
        watched = std::make_unique<WatchedKeys>(*keys, machine->display, onScreen);
        machine->keyboard.setSource(watched.get());
        machine->clock.setPresenter([this, &onScreen] { onScreen(machine->display); });
    } else {
        machine->keyboard.setSource(keys.get());
    }
    Host host(*machine, *state, builtinPrograms(), settings.programs);
    // Stays false if startCourse throws, so a half-prepared state is not written to the results
    // file.
    bool started = false;
    const fs::path results = resultsPath(stateDir);
    auto save = [&] {
        if (started) saveResults(results, *state);
    };
    host.onHandOver = save;
    RunResult result;
    try {
        startCourse(*machine, *state, settings, settings.learner, stateDir, /*restart=*/true);
        started = true;
        result = host.run("driver");
    } catch (const CourseError& e) {
        result = {RunEnd::CourseError, e.what()};
    }
    save();
    if (onScreen) onScreen(machine->display);
    // The presenter refers to onScreen and the key source may be the local watched object, so
    // neither may stay installed after the return.
    machine->clock.setPresenter(nullptr);
    machine->keyboard.setSource(nullptr);
    return result;
}

std::vector<Display> demoScreens() {
    TempDir dir("salescourse-bench-screens");
    HeadlessRun run(demoCourseDir(), dir.path() / "state", demoKeys());
    std::vector<Display> screens;
    std::uint64_t last = 0;
    bool any = false;
    const RunResult result = run.play([&](const Display& d) {
        // One screen can be reported twice, at a key wait and again at the end. Change counts 0,
        // 0, 5 keep two screens; without the flag, the first would match the initial 0 and be
        // lost.
        if (any && d.changeCount() == last) return;
        screens.push_back(d);
        last = d.changeCount();
        any = true;
    });
    if (result.end != RunEnd::CourseEnded) {
        throw std::runtime_error("the demo walkthrough did not reach the end of the course: " + result.error);
    }
    return screens;
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void StretchTimer::start() {
    cpuStart_ = threadCpuSeconds();
    wallStart_ = std::chrono::steady_clock::now();
}

void StretchTimer::stop() {
    // Adds to the total, so several start and stop pairs sum up; without a start first, the
    // thread's whole CPU time would be counted.
    cpu_ += threadCpuSeconds() - cpuStart_;
    wall_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
}

}  // namespace sc::bench
