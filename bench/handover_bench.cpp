// Per operation: the hand-over round trip driver -> namecopy -> driver (a lesson
// script that launches NAME and jumps back to the launch), and a text page
// command (the demo's 80-column page, shown and left with the space bar).
#include <filesystem>
#include <fstream>

#include "app/builtin_programs.hpp"
#include "bench_support.hpp"
#include "platform/course_error.hpp"
#include "state/course_startup.hpp"
#include "state/results_file.hpp"

namespace sc::bench {
namespace {
namespace fs = std::filesystem;

constexpr double kGoalRoundTripSeconds = 20e-6;
constexpr long kBatch = 200;

// A command's text with each field placed at its column (from 1).
std::string placed(std::initializer_list<std::pair<int, std::string>> fields) {
    std::string text;
    for (const auto& [column, value] : fields) {
        const auto at = static_cast<std::size_t>(column - 1);
        if (text.size() < at + value.size()) text.resize(at + value.size(), ' ');
        text.replace(at, value.size(), value);
    }
    return text;
}

// A course folder with the demo's settings and texts and a lesson script of the
// given commands (each padded to whole records), entered at record 4.
class TinyCourse {
public:
    explicit TinyCourse(const std::vector<std::string>& commands) : dir_("salescourse-bench-course") {
        fs::create_directories(course());
        for (const char* name : {"course.toml", "DEMO.DAT"}) fs::copy_file(demoCourseDir() / name, course() / name);
        std::string script;
        auto add = [&script](std::string record) {
            record.resize(((record.size() + 18) / 19) * 19, ' ');
            script += record;
        };
        add("BENCH SCRIPT");
        add(std::string(19, ' '));
        add("ENTRY         0004");
        for (const auto& c : commands) add(c);
        std::ofstream(course() / "LESSON.SCR", std::ios::binary) << script;
    }
    fs::path course() const { return dir_.path() / "course"; }
    fs::path state() const { return dir_.path() / "state"; }

private:
    TempDir dir_;
};

// Launch NAME (two records, 4 and 5), then a jump back to it.
const std::vector<std::string> kRoundTripScript = {
    placed({{1, "01"}, {3, "00000000"}, {18, "00"}, {20, "NAME"}, {24, " "}}),
    placed({{1, "03"}, {5, "0004"}}),
};

// Ends a host run after so many hand-overs: the end of a batch.
struct BatchEnd {
    long left = 0;
    bool saveResults = false;
    fs::path results;
    const CourseState* state = nullptr;
    void operator()() {
        if (saveResults) sc::saveResults(results, *state);
        if (--left <= 0) throw KeysExhausted();
    }
};

void roundTrips(benchmark::State& bm, bool withResultsSave) {
    TinyCourse course(kRoundTripScript);
    HeadlessRun run(course.course(), course.state(), "");
    run.machine->commandLimit = 0;  // the script never waits for a key, by design
    startCourse(*run.machine, *run.state, run.settings, run.settings.learner, course.state(), true);
    Host host(*run.machine, *run.state, builtinPrograms(), run.settings.programs);
    BatchEnd end{0, withResultsSave, resultsPath(course.state()), run.state.get()};
    host.onHandOver = [&end] { end(); };
    StretchTimer timer;
    timer.start();
    while (bm.KeepRunningBatch(kBatch)) {
        end.left = 2 * kBatch;  // two hand-overs a round trip
        const RunResult result = host.run("driver");
        if (result.end != RunEnd::WaitingForKey || host.currentProgram() != "namecopy") {
            bm.SkipWithError(("the round trips stopped: " + result.error).c_str());
            break;
        }
    }
    timer.stop();
    const double n = static_cast<double>(bm.iterations());
    if (n == 0) return;
    bm.counters["cpu_us"] = 1e6 * timer.cpuSeconds() / n;
    bm.counters["wall_us"] = 1e6 * timer.wallSeconds() / n;
    bm.counters["vs_goal"] = vsCeiling(timer.cpuSeconds() / n, kGoalRoundTripSeconds);
    bm.SetLabel(withResultsSave ? "goal: < 20 us; with the results saved (synced) at both hand-overs, as play does when they changed"
                                : "goal: < 20 us; the host's hand-over alone");
}

void HandOverRoundTrip(benchmark::State& bm) { roundTrips(bm, false); }
void HandOverRoundTripSavingResults(benchmark::State& bm) { roundTrips(bm, true); }
BENCHMARK(HandOverRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(HandOverRoundTripSavingResults)->Unit(benchmark::kMicrosecond);

// Presses the space bar at every key wait, so many times, then ends the run.
class Spaces : public KeySource {
public:
    long left = 0;
    void awaitKey(Keyboard& keyboard) override {
        if (--left < 0) throw KeysExhausted();
        keyboard.press(Key::character(' '));
    }
};

// The demo's 80-column page (text records 30 to 53, kind C) with the space-bar
// prompt, then a jump back to it: one page a key.
const std::vector<std::string> kTextPageScript = {
    placed({{1, "08"}, {11, "DEMO"}}),
    placed({{1, "06"}, {3, "00300053"}, {18, "C"}, {19, "F"}, {20, "140315"}, {26, "01"}, {28, "01"},
            {30, "01010101"}, {38, "01012580"}, {46, "0000"}, {50, "H"}, {51, "0101"}, {55, "3"},
            {56, "2479Q"}, {61, "3"}, {62, "00"}, {64, "0"}, {65, " "}}),
    placed({{1, "03"}, {5, "0005"}}),
};

void TextPageCommand(benchmark::State& bm) {
    TinyCourse course(kTextPageScript);
    HeadlessRun run(course.course(), course.state(), "");
    startCourse(*run.machine, *run.state, run.settings, run.settings.learner, course.state(), true);
    Spaces spaces;
    run.machine->keyboard.setSource(&spaces);
    Host host(*run.machine, *run.state, builtinPrograms(), run.settings.programs);
    StretchTimer timer;
    timer.start();
    while (bm.KeepRunningBatch(kBatch)) {
        spaces.left = kBatch;
        const RunResult result = host.run("driver");
        if (result.end != RunEnd::WaitingForKey) {
            bm.SkipWithError(("the pages stopped: " + result.error).c_str());
            break;
        }
    }
    timer.stop();
    const double n = static_cast<double>(bm.iterations());
    if (n == 0) return;
    bm.counters["cpu_us"] = 1e6 * timer.cpuSeconds() / n;
    bm.SetLabel("a page of 20 records on the 80-column screen, its prompt and the space bar; no goal");
}
BENCHMARK(TextPageCommand)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sc::bench
