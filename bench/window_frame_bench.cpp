// The window frontend's frame: the time to turn a Display into the pixels of the
// window's texture (renderScreen, as the window calls it before it updates the
// texture), for a screen of each mode from the demo walkthrough.
#include <optional>

#include "bench_support.hpp"
#include "frontends/pixels/screen_image.hpp"

namespace sc::bench {
namespace {

constexpr double kGoalSeconds = 0.5e-3;

// The last screen of the walkthrough in this mode.
std::optional<Display> demoScreenIn(ScreenMode mode) {
    static const std::vector<Display> screens = demoScreens();
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        if (it->mode() == mode) return *it;
    }
    return std::nullopt;
}

void WindowFrame(benchmark::State& bm, ScreenMode mode, int fontHeight) {
    const std::optional<Display> display = demoScreenIn(mode);
    if (!display) {
        bm.SkipWithError("the demo walkthrough shows no screen in this mode");
        return;
    }
    StretchTimer timer;
    timer.start();
    for (auto _ : bm) {
        RgbImage image = renderScreen(*display, fontHeight);
        benchmark::DoNotOptimize(image.rgb.data());
    }
    timer.stop();
    const double n = static_cast<double>(bm.iterations());
    if (n == 0) return;
    bm.counters["cpu_ms"] = 1e3 * timer.cpuSeconds() / n;
    bm.counters["vs_goal"] = vsCeiling(timer.cpuSeconds() / n, kGoalSeconds);
    const RgbImage image = renderScreen(*display, fontHeight);
    bm.SetLabel("goal: < 0.5 ms; " + std::to_string(image.width) + "x" + std::to_string(image.height));
}

BENCHMARK_CAPTURE(WindowFrame, text80, ScreenMode::Text80, 16)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WindowFrame, text40, ScreenMode::Text40, 16)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WindowFrame, graphics, ScreenMode::Graphics, 16)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WindowFrame, text80_font8x8, ScreenMode::Text80, 8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sc::bench
