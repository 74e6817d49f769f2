// salescourse_bench: the performance goals measured. Every goal shows as a
// `vs_goal` counter (the measured value over the limit: 1 or less meets it) and
// in the label; docs/performance.md has the table of a run.
#include "bench_support.hpp"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::AddCustomContext("demo_course", sc::bench::demoCourseDir().string());
    benchmark::AddCustomContext("goal_walkthrough", "CPU < 100 ms for the whole demo course, headless");
    benchmark::AddCustomContext("goal_hand_over", "round trip driver -> namecopy -> driver < 20 us");
    benchmark::AddCustomContext("goal_terminal",
                                "bytes <= 0.55 x ncurses over the walkthrough (or within 5 % of the glyphs' floor) "
                                "and <= 0.9 x ncurses in every phase; CPU <= 0.5 x ncurses a frame");
    benchmark::AddCustomContext("goal_terminal_picture", "a full graphics screen in block symbols < 2 ms");
    benchmark::AddCustomContext("goal_window_frame", "Display to texture pixels < 0.5 ms in any mode");
    benchmark::AddCustomContext("goal_check", ">= 1,000,000 records a second");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
