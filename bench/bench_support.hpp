#pragma once
// What the benchmarks share: where the demo course is, throw-away folders, the
// keys that play the demo to its end, a headless run set up as `play` sets it
// up, and a timer of the thread's CPU and the wall clock around a benchmark loop.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/host.hpp"
#include "frontends/headless/headless_keys.hpp"
#include "platform/temporary_folder.hpp"
#include "platform/display.hpp"
#include "platform/machine.hpp"
#include "state/course_settings.hpp"
#include "state/course_state.hpp"

namespace sc::bench {

// The keys that play the demo course from its title screen to the launch of exit,
// with the results on the screen: the walkthrough of the tests (tests/demo/screen).
std::string demoKeys();

// The demo course: the one built from its sources in the build folder when there
// is one, else the record files in the source tree.
std::filesystem::path demoCourseDir();

// A folder under the system's temporary folder, removed with its contents when
// the object goes.
// A folder of the benchmark's own under the temporary folder, removed when done.
struct TempDir : TemporaryFolder {
    explicit TempDir(const std::string& stem) : TemporaryFolder(stem, "for the benchmark") {}
};

// A headless run of a course folder as `salescourse play --keys ... --restart`
// runs it: virtual clock, the loop guard, the learner's results saved at every
// hand-over and at the end. `onScreen`, when set, sees every screen the learner
// would see: at each key wait and at each presented animation frame.
struct HeadlessRun {
    HeadlessRun(const std::filesystem::path& courseDir, const std::filesystem::path& stateDir, const std::string& keys);

    RunResult play(const std::function<void(const Display&)>& onScreen = nullptr);

    std::filesystem::path stateDir;
    CourseSettings settings;
    std::unique_ptr<Machine> machine;
    std::unique_ptr<CourseState> state;
    std::unique_ptr<HeadlessKeys> keys;
};

// Every screen of the demo walkthrough, as the learner sees them one after the other.
std::vector<Display> demoScreens();

// The thread's CPU time and the wall time of a stretch of a benchmark.
class StretchTimer {
public:
    void start();
    void stop();
    double cpuSeconds() const { return cpu_; }
    double wallSeconds() const { return wall_; }

private:
    double cpuStart_ = 0, cpu_ = 0;
    std::chrono::steady_clock::time_point wallStart_{};
    double wall_ = 0;
};

// The CPU time this thread has used, in seconds.
double threadCpuSeconds();

// A goal as a counter: the measured value over the limit, so 1 or less meets the
// goal and 1.25 misses it by a quarter. For a goal that is a floor (at least so
// many a second), the limit over the measured value.
inline double vsCeiling(double measured, double limit) { return measured / limit; }
inline double vsFloor(double measured, double floor) { return measured > 0 ? floor / measured : 1e9; }

}  // namespace sc::bench
