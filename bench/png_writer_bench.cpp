// A snapshot's PNG file (--snap-dir, --png-out): the time to write the picture of
// a screen of each mode from the demo walkthrough, as the player writes it, and
// the file's size.
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "bench_support.hpp"
#include "frontends/pixels/png_writer.hpp"
#include "frontends/pixels/screen_image.hpp"

namespace sc::bench {
namespace {

// The last screen of the walkthrough in this mode.
std::optional<Display> demoScreenIn(ScreenMode mode) {
    static const std::vector<Display> screens = demoScreens();
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        if (it->mode() == mode) return *it;
    }
    return std::nullopt;
}

void PngSnapshot(benchmark::State& bm, ScreenMode mode) {
    const std::optional<Display> display = demoScreenIn(mode);
    if (!display) {
        bm.SkipWithError("the demo walkthrough shows no screen in this mode");
        return;
    }
    const RgbImage picture = renderScreen(*display);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("salescourse-png-bench-" + std::to_string(::getpid()) + ".png");
    StretchTimer timer;
    timer.start();
    for (auto _ : bm) writePng(path, picture);
    timer.stop();
    const double n = static_cast<double>(bm.iterations());
    if (n > 0) bm.counters["cpu_ms"] = 1e3 * timer.cpuSeconds() / n;
    bm.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    bm.SetLabel(std::to_string(picture.width) + "x" + std::to_string(picture.height));
    std::filesystem::remove(path);
}

BENCHMARK_CAPTURE(PngSnapshot, text80, ScreenMode::Text80)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PngSnapshot, text40, ScreenMode::Text40)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PngSnapshot, graphics, ScreenMode::Graphics)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sc::bench
