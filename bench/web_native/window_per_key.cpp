// The native window's side of the web bench's "a frame per key" (tests/web/bench.js):
// the demo walkthrough played in the window as `play --frontend window --keys ...
// --restart` plays it, but with a frame's time (16 ms) between keys, as the page gets
// one when it draws a frame after every key, so the window draws a frame at every key
// wait. Run on an X server (the bench starts an Xvfb); prints the process's CPU from
// getrusage (every thread, a software rasterizer's too): "cpu-seconds USER SYSTEM".
//   salescourse_window_per_key COURSE STATE-DIR KEY-FILE
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/builtin_programs.hpp"
#include "app/host.hpp"
#include "frontends/headless/headless_keys.hpp"
#include "frontends/window/window_frontend.hpp"
#include "platform/machine.hpp"
#include "state/course_settings.hpp"
#include "state/course_startup.hpp"
#include "state/course_state.hpp"
#include "state/results_file.hpp"

namespace {

// The script's keys, a frame's time apart: the window's next key wait finds a frame due.
class KeysAFrameApart : public sc::KeySource {
public:
    explicit KeysAFrameApart(sc::HeadlessKeys& keys) : keys_(keys) {}
    void awaitKey(sc::Keyboard& keyboard) override {
        if (!keyboard.hasKey()) std::this_thread::sleep_for(std::chrono::milliseconds(17));
        keys_.awaitKey(keyboard);
    }

private:
    sc::HeadlessKeys& keys_;
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: salescourse_window_per_key COURSE STATE-DIR KEY-FILE\n");
        return 1;
    }
    std::ifstream in(argv[3]);
    const std::string script((std::istreambuf_iterator<char>(in)), {});
    const std::filesystem::path stateDir = argv[2];
    const sc::CourseSettings settings = sc::loadCourseSettings(argv[1]);
    sc::Machine machine(/*virtualClock=*/true);
    sc::CourseState state;
    machine.folder = sc::CourseFolder(argv[1], settings.courseDir);
    sc::HeadlessKeys keys(sc::parseKeyScript(script), nullptr);
    KeysAFrameApart apart(keys);
    sc::WindowOptions options;
    options.scriptedKeys = &apart;
    sc::RunResult result;
    {
        sc::WindowFrontend window(machine, options);
        machine.keyboard.setSource(&window);
        machine.clock.setPresenter([&window] { window.present(); });
        sc::Host host(machine, state, sc::builtinPrograms(), settings.programs);
        host.onHandOver = [&] { sc::saveResults(sc::resultsPath(stateDir), state); };
        sc::startCourse(machine, state, settings, settings.learner, stateDir, /*restart=*/true);
        result = host.run("driver");
        window.present();
        machine.clock.setPresenter(nullptr);
        machine.keyboard.setSource(nullptr);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("cpu-seconds %.6f %.6f\n", seconds(usage.ru_utime), seconds(usage.ru_stime));
    if (result.end != sc::RunEnd::CourseEnded) {
        std::fprintf(stderr, "the walkthrough did not end the course: %s\n", result.error.c_str());
        return 2;
    }
    return 0;
}
