// The demo course played headless from its title page to its end, as
// `salescourse play --keys ... --restart` plays it: the settings read, the
// learner's script copy made, every page, the question, the questionnaire, the
// hand-overs to namecopy and exit with the results saved at each.
#include "bench_support.hpp"

namespace sc::bench {
namespace {

constexpr double kGoalCpuSeconds = 0.100;

void DemoWalkthrough(benchmark::State& bm) {
    TempDir dir("salescourse-bench-walkthrough");
    const auto course = demoCourseDir();
    StretchTimer timer;
    double virtualSeconds = 0;
    timer.start();
    for (auto _ : bm) {
        HeadlessRun run(course, dir.path() / "state", kDemoKeys);
        const RunResult result = run.play();
        if (result.end != RunEnd::CourseEnded || run.state->fillIns[4] != "FleetTrack") {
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
