// The demo course played headless from its title screen to its end, as
// `salescourse play --keys ... --restart` plays it, with the walkthrough of the
// tests: the settings read, the learner's script copy made, every page, question
// and questionnaire, and every program of the course, the results saved at each
// hand-over.
#include "bench_support.hpp"

namespace sc::bench {
namespace {

constexpr double kGoalCpuSeconds = 0.100;

void DemoWalkthrough(benchmark::State& bm) {
    TempDir dir("salescourse-bench-walkthrough");
    const auto course = demoCourseDir();
    const std::string keys = demoKeys();
    StretchTimer timer;
    double virtualSeconds = 0;
    timer.start();
    for (auto _ : bm) {
        HeadlessRun run(course, dir.path() / "state", keys);
        const RunResult result = run.play();
        if (result.end != RunEnd::CourseEnded || run.state->fillIns[4] != "Wayvane") {
            bm.SkipWithError(("the walkthrough did not play to the end of the course: " + result.error).c_str());
            break;
        }
        virtualSeconds = std::chrono::duration<double>(run.machine->clock.elapsed()).count();
    }
    timer.stop();
    const double n = static_cast<double>(bm.iterations());
    if (n == 0) return;
    bm.counters["cpu_ms"] = 1e3 * timer.cpuSeconds() / n;
    bm.counters["wall_ms"] = 1e3 * timer.wallSeconds() / n;
    bm.counters["virtual_clock_s"] = virtualSeconds;
    bm.counters["vs_goal"] = vsCeiling(timer.cpuSeconds() / n, kGoalCpuSeconds);
    bm.SetLabel("goal: CPU < 100 ms for the whole course; vs_goal = cpu/goal");
}
BENCHMARK(DemoWalkthrough)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sc::bench
