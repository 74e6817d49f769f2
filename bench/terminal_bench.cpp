// Our terminal renderer beside ncurses and a full repaint, in one run, on the
// same screens: bytes and CPU a frame for each, the ratios the goals name, and
// the floor: the bytes of the glyphs alone that must be sent.
// Each renderer starts a phase from the phase's first screen drawn in full (not
// measured) and then draws its frames one by one into the counting sink; only
// those frames are timed, on the thread's CPU clock.
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "frontends/pixels/screen_image.hpp"
#include "frontends/terminal/terminal_image.hpp"
#include "screen_phases.hpp"
#include "terminal_picture.hpp"
#include "terminal_renderers.hpp"

namespace sc::bench {
namespace {

constexpr double kGoalBytesWalkthrough = 0.55;  // of ncurses, over the whole walkthrough ...
constexpr double kGoalNearFloor = 1.05;         // ... or within 5 % of the floor where that is more
constexpr double kGoalBytesAnyPhase = 0.9;      // of ncurses, in every phase
constexpr double kGoalCpu = 0.5;                // of ncurses, a frame

const std::vector<ScreenPhase>& phases() {
    static const std::vector<ScreenPhase> all = allPhases();
    return all;
}

struct Contestant {
    std::string name;
    std::unique_ptr<Renderer> renderer;
    std::vector<std::vector<std::size_t>> frameBytes;  // a phase, a frame: from the sizing pass
    StretchTimer timer;
    std::size_t bytes = 0;
};

// One pass of the phases: each drawn in full from its start (untimed), then its
// frames timed, with the pipe drained (untimed) before it could fill.
void pass(Contestant& c, CountingSink& sink, const std::vector<const ScreenPhase*>& list, bool sizing) {
    for (std::size_t p = 0; p < list.size(); ++p) {
        const ScreenPhase& phase = *list[p];
        c.renderer->redraw(phase.start);
        sink.drain();
        if (sizing) {
            std::vector<std::size_t> sizes;
            for (const Display& frame : phase.frames) {
                c.renderer->frame(frame);
                sizes.push_back(sink.drain());
            }
            c.frameBytes.push_back(std::move(sizes));
            continue;
        }
        std::size_t pending = 0;
        c.timer.start();
        for (std::size_t f = 0; f < phase.frames.size(); ++f) {
            if (pending + c.frameBytes[p][f] > sink.capacity() / 2) {
                c.timer.stop();
                c.bytes += sink.drain();
                pending = 0;
                c.timer.start();
            }
            c.renderer->frame(phase.frames[f]);
            pending += c.frameBytes[p][f];
        }
        c.timer.stop();
        c.bytes += sink.drain();
    }
}

// The floor under every renderer: the bytes of the glyphs alone that the frames
// must send, every cell that changed and shows a character (not a blank, which
// an erase may make) as its UTF-8.
std::size_t glyphFloor(const std::vector<const ScreenPhase*>& list) {
    std::size_t bytes = 0;
    for (const ScreenPhase* phase : list) {
        TerminalPicture before = pictureOf(phase->start);
        for (const Display& frame : phase->frames) {
            const TerminalPicture after = pictureOf(frame);
            for (std::size_t i = 0; i < after.cells.size(); ++i) {
                const auto &a = before.cells[i], &b = after.cells[i];
                if (b.glyph == U' ') continue;
                if (a.glyph == b.glyph && a.foreground == b.foreground && a.background == b.background &&
                    a.blink == b.blink) {
                    continue;
                }
                std::string utf8;
                cp437::appendUtf8(utf8, b.glyph);
                bytes += utf8.size();
            }
            before = after;
        }
    }
    return bytes;
}

void compare(benchmark::State& bm, const std::vector<const ScreenPhase*>& list, double bytesGoal,
             bool nearFloorMeets = false) {
    CountingSink sink;
    std::vector<Contestant> contestants;
    contestants.push_back({"ours", makeOurRenderer(sink), {}, {}, 0});
    contestants.push_back({"ncurses", makeNcursesRenderer(sink), {}, {}, 0});
    contestants.push_back({"full", makeFullRepaintRenderer(sink), {}, {}, 0});
    sink.drain();
    for (auto& c : contestants) pass(c, sink, list, true);

    for (auto _ : bm) {
        for (auto& c : contestants) pass(c, sink, list, false);
    }

    std::size_t framesPerPass = 0;
    for (const ScreenPhase* phase : list) framesPerPass += phase->frames.size();
    const double frames = static_cast<double>(framesPerPass) * static_cast<double>(bm.iterations());
    if (frames == 0) return;
    // The drains were placed by the sizing pass: every pass must send the same bytes.
    for (const auto& c : contestants) {
        std::size_t perPass = 0;
        for (const auto& phase : c.frameBytes) {
            for (const std::size_t bytes : phase) perPass += bytes;
        }
        if (c.bytes != perPass * static_cast<std::size_t>(bm.iterations())) {
            bm.SkipWithError((c.name + " sent other bytes than in its sizing pass").c_str());
            return;
        }
    }
    auto bytesPerFrame = [&](const Contestant& c) { return static_cast<double>(c.bytes) / frames; };
    auto cpuPerFrame = [&](const Contestant& c) { return c.timer.cpuSeconds() / frames; };
    const Contestant &ours = contestants[0], &curses = contestants[1], &full = contestants[2];
    bm.counters["frames"] = static_cast<double>(framesPerPass);
    for (const auto& c : contestants) {
        bm.counters[c.name + "_B/frame"] = bytesPerFrame(c);
        bm.counters[c.name + "_us/frame"] = 1e6 * cpuPerFrame(c);
    }
    const double bytesRatio = bytesPerFrame(ours) / bytesPerFrame(curses);
    const double cpuRatio = cpuPerFrame(ours) / cpuPerFrame(curses);
    const double floor = static_cast<double>(glyphFloor(list)) / static_cast<double>(framesPerPass);
    bm.counters["floor_B/frame"] = floor;
    bm.counters["bytes_ours/floor"] = bytesPerFrame(ours) / floor;
    bm.counters["bytes_floor/ncurses"] = floor / bytesPerFrame(curses);
    bm.counters["bytes_ours/ncurses"] = bytesRatio;
    bm.counters["bytes_ours/full"] = bytesPerFrame(ours) / bytesPerFrame(full);
    bm.counters["cpu_ours/ncurses"] = cpuRatio;
    bm.counters["cpu_ours/full"] = cpuPerFrame(ours) / cpuPerFrame(full);
    // Where the floor itself is above the goal, coming within 5 % of it meets the goal.
    const double limit = std::max(bytesGoal * bytesPerFrame(curses), nearFloorMeets ? kGoalNearFloor * floor : 0.0);
    bm.counters["bytes_vs_goal"] = vsCeiling(bytesPerFrame(ours), limit);
    bm.counters["cpu_vs_goal"] = vsCeiling(cpuRatio, kGoalCpu);
    char label[200];
    std::snprintf(label, sizeof label, "goal: bytes <= %.2f x ncurses%s, CPU <= %.1f x ncurses a frame", bytesGoal,
                  nearFloorMeets ? " (or <= 1.05 x the floor)" : "", kGoalCpu);
    bm.SetLabel(label);
}

void TerminalPhase(benchmark::State& bm, int index) {
    const ScreenPhase& phase = phases()[static_cast<std::size_t>(index)];
    const bool walkthrough = phase.name == "walkthrough";
    compare(bm, {&phase}, walkthrough ? kGoalBytesWalkthrough : kGoalBytesAnyPhase, walkthrough);
}

// Every phase one after the other: the figures a frame pooled over all of them.
void TerminalAllPhases(benchmark::State& bm) {
    std::vector<const ScreenPhase*> list;
    for (const auto& phase : phases()) list.push_back(&phase);
    compare(bm, list, kGoalBytesAnyPhase);
}

// The graphics screens' kitty images beside the terminal frontend's first
// encoder of them (git history: zlib of the 24-bit RGB at level 1, in base64
// chunks of 4096): the goal is at most 8 kB for any graphics screen of the demo
// walkthrough and at most 1.2 x that encoder's bytes over them all.
constexpr double kGoalKittyBytes = 8000;
constexpr double kGoalKittyOfEarlier = 1.2;


// The earlier encoder's bytes for a picture, as it sent them.
std::size_t earlierKittyBytes(const RgbImage& picture) {
    uLongf size = compressBound(static_cast<uLong>(picture.rgb.size()));
    std::vector<unsigned char> packed(size);
    if (compress2(packed.data(), &size, picture.rgb.data(), static_cast<uLong>(picture.rgb.size()), 1) != Z_OK) {
        throw std::runtime_error("zlib failed");
    }
    packed.resize(size);
    const std::size_t data = base64Text(packed).size();
    const std::size_t chunks = (data + kKittyChunk - 1) / kKittyChunk;
    // Its keys: "a=T,f=24,s=320,v=200,o=z,i=437,p=1,c=80,r=25,C=1," once, "ESC _ G q=2,m=1; ... ESC \\" a chunk.
    return data + 49 + chunks * 13;
}

void TerminalKittyImages(benchmark::State& bm) {
    // Every graphics screen of the walkthrough, each picture once.
    std::vector<RgbImage> pictures;
    for (const Display& d : phases()[0].frames) {
        if (d.mode() != ScreenMode::Graphics) continue;
        RgbImage picture = renderGraphics(d.graphics());
        if (!pictures.empty() && pictures.back().rgb == picture.rgb) continue;
        pictures.push_back(std::move(picture));
    }
    if (pictures.empty()) {
        bm.SkipWithError("the walkthrough shows no graphics screen");
        return;
    }
    std::size_t ours = 0, most = 0, earlier = 0;
    for (const RgbImage& p : pictures) {
        const std::size_t bytes = kittyImage(p, 80, 25).size();
        ours += bytes;
        most = std::max(most, bytes);
        earlier += earlierKittyBytes(p);
    }
    StretchTimer timer;
    std::size_t n = 0;
    timer.start();
    for (auto _ : bm) benchmark::DoNotOptimize(kittyImage(pictures[n++ % pictures.size()], 80, 25).data());
    timer.stop();
    const double count = static_cast<double>(pictures.size());
    bm.counters["pictures"] = count;
    bm.counters["ours_B/picture"] = static_cast<double>(ours) / count;
    bm.counters["earlier_B/picture"] = static_cast<double>(earlier) / count;
    bm.counters["most_B"] = static_cast<double>(most);
    bm.counters["ours/earlier"] = static_cast<double>(ours) / static_cast<double>(earlier);
    bm.counters["cpu_ms/picture"] = 1e3 * timer.cpuSeconds() / static_cast<double>(bm.iterations());
    bm.counters["most_vs_goal"] = vsCeiling(static_cast<double>(most), kGoalKittyBytes);
    bm.counters["earlier_vs_goal"] =
        vsCeiling(static_cast<double>(ours) / static_cast<double>(earlier), kGoalKittyOfEarlier);
    bm.SetLabel("goal: a graphics screen's kitty image <= 8 kB, <= 1.2 x the earlier zlib encoder's bytes");
}

// The phases in the order allPhases() gives them.
BENCHMARK_CAPTURE(TerminalPhase, walkthrough, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TerminalPhase, typing, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TerminalPhase, page_flips, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TerminalPhase, chart_scrolls, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(TerminalAllPhases)->Unit(benchmark::kMillisecond);
BENCHMARK(TerminalKittyImages)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sc::bench
