// The conversion of a full graphics screen for the terminal: into block symbols
// (the quadrants, the sextants, the half blocks), and into kitty's and a sixel
// image. Two screens of a busy picture take turns, so every conversion has new
// pixels. All of it runs on the calling thread: its CPU clock sees all the work.
#include <array>

#include "bench_support.hpp"
#include "frontends/pixels/screen_image.hpp"
#include "frontends/terminal/terminal_image.hpp"
#include "frontends/terminal/terminal_symbols.hpp"
#include "platform/graphics_screen.hpp"

namespace sc::bench {
namespace {

constexpr double kGoalConversionSeconds = 2e-3;

// A screen full of picture: boxes, lines and a fan of diagonals in the three
// colours over the background, shifted by `offset` pixels.
GraphicsScreen busyScreen(int offset) {
    GraphicsScreen g;
    g.setBackground(1);
    for (int i = 0; i < 16; ++i) {
        g.fillBox(i * 20 + offset, 10 + i * 3, i * 20 + 12 + offset, 60 + i * 5, 1 + i % 3);
        g.box(5 + i * 19, 120 - i * 2, 20 + i * 19 + offset, 190, 3 - i % 3);
    }
    for (int x = 0; x < 320; x += 9) g.line(160 + offset, 100, x, 199, 2);
    return g;
}

void TerminalPictureSymbols(benchmark::State& bm, PictureSymbols symbols) {
    const std::array<GraphicsScreen, 2> screens = {busyScreen(0), busyScreen(3)};
    StretchTimer timer;
    std::size_t n = 0;
    timer.start();
    for (auto _ : bm) benchmark::DoNotOptimize(symbolCells(screens[n++ % 2], symbols).data());
    timer.stop();
    const double perConversion = timer.cpuSeconds() / static_cast<double>(bm.iterations());
    bm.counters["cpu_ms/screen"] = 1e3 * perConversion;
    bm.counters["wall_ms/screen"] = 1e3 * timer.wallSeconds() / static_cast<double>(bm.iterations());
    bm.counters["vs_goal"] = vsCeiling(timer.wallSeconds() / static_cast<double>(bm.iterations()),
                                       kGoalConversionSeconds);
    bm.SetLabel("goal: a full graphics screen in symbols < 2 ms");
}

void TerminalPictureImage(benchmark::State& bm, GraphicsOutput output) {
    const ImageConverter converter(output, {10, 20});
    const std::array<RgbImage, 2> screens = {renderGraphics(busyScreen(0)), renderGraphics(busyScreen(3))};
    std::size_t n = 0, bytes = 0;
    StretchTimer timer;
    timer.start();
    for (auto _ : bm) bytes += converter.convert(screens[n++ % 2]).size();
    timer.stop();
    bm.counters["bytes/screen"] = static_cast<double>(bytes) / static_cast<double>(bm.iterations());
    bm.counters["cpu_ms/screen"] = 1e3 * timer.cpuSeconds() / static_cast<double>(bm.iterations());
    bm.SetLabel("no goal, for scale: 80x25 cells of 10x20 pixels");
}

BENCHMARK_CAPTURE(TerminalPictureSymbols, quadrants, PictureSymbols::Quadrants)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TerminalPictureSymbols, sextants, PictureSymbols::Sextants)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TerminalPictureSymbols, halves, PictureSymbols::Halves)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TerminalPictureImage, kitty, GraphicsOutput::Kitty)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TerminalPictureImage, sixel, GraphicsOutput::Sixel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sc::bench
