// `salescourse build` and `salescourse check` on a synthetic course of about
// 50,000 script records and 50,000 text records: 2,000 lessons of the demo's
// kind (their text opened, a layout, four pages, a set-screen, a bookmark: 25
// script records and 25 text records each), the texts in eight text files (a
// command names a text record with four digits, so one file holds no more than
// 9,999). Beside them, the floor: every record of the built files read through
// RecordFiles, as the driver reads them.
#include <fstream>

#include "authoring/course_builder.hpp"
#include "authoring/course_checker.hpp"
#include "bench_support.hpp"
#include "platform/record_files.hpp"
#include "state/course_startup.hpp"

namespace sc::bench {
namespace {
namespace fs = std::filesystem;

constexpr int kLessons = 2'000;
constexpr int kTextFiles = 8;
// The checker's goal: at least half the rate of reading every record through RecordFiles::read.
constexpr double kGoalShareOfReading = 0.5;

// The page every lesson shows four times, from the demo's narrow pages; prompt 1,
// the space bar alone, fits the 40-column page from column 39.
constexpr const char* kPage =
    "kind=B palette=F colours=14,3,15 background=1 border=1 clear=1,1,1,1 area=6,4,21,37 format=2,34 heading=I "
    "heading-at=2,5 prompt=1 prompt-at=24,39,Q prompt-colour=3 pause=0 layout=1";

// Four blocks a lesson, 25 text records.
const std::vector<std::vector<const char*>> kBlocks = {
    {"Welcome to the course.", "", "In the next few minutes you will", "  see how a sale is built from the",
     "  customer's {c1}objectives, the", " {c2}benefits that meet them and the", "  features that deliver them.", "",
     "You are selling &4, a &1,", "  to &7."},
    {"Which do you talk about first with", "  a customer?", "", "  A  the features of your &1",
     "  B  the customer's objectives", "  C  the price", "", "Your contact there is &9."},
    {"Not quite. Features and price mean", "  little until you know what the", "  customer wants to reach: start",
     "  with the objectives."},
    {"Right. Start with what the customer", "  wants to reach; the benefits and", "  the features follow from it."},
};

struct SyntheticCourse {
    TempDir dir{"salescourse-bench-scale"};
    fs::path sources = dir.path() / "sources";
    fs::path built = dir.path() / "course";
    long scriptRecords = 0;
    long textRecords = 0;

    SyntheticCourse() {
        fs::create_directories(sources);
        std::ofstream(sources / "course.toml") << "scriptFile = \"LESSON.SCR\"\n";
        std::ofstream script(sources / "LESSON.script");
        script << "header1 text=\"SYNTHETIC COURSE\"\nheader2\nentry name=START to=start\n\nstart:\n";
        const int perFile = kLessons / kTextFiles;
        for (int file = 0; file < kTextFiles; ++file) {
            char name[8];
            std::snprintf(name, sizeof name, "T%03d", file);
            std::ofstream text(sources / (std::string(name) + ".text"));
            text << "SYNTHETIC COURSE\nText file " << name << "\n";
            for (int lesson = file * perFile; lesson < (file + 1) * perFile; ++lesson) {
                // A lesson may be where the course resumes: it opens its text and defines its layout.
                script << "open-text file=" << name << "\n";
                script << "define-layout slot=1 backdrop=2 boxes=1 style=D box1=2,2,32,38 box2=0,0,0,0 "
                          "hdivider=0,0,0 vdivider=0,0,0 picture=H picture-at=0,0\n";
                for (std::size_t b = 0; b < kBlocks.size(); ++b) {
                    text << "@block l" << lesson << "b" << b << "\n";
                    for (const char* line : kBlocks[b]) text << line << "\n";
                    script << "page text=l" << lesson << "b" << b << " " << kPage << "\n";
                }
                script << "set-screen kind=D palette=G colours=7,0,0 background=0 border=0\nno-op\nno-op\nbookmark\n";
            }
        }
        script << "launch text=0-0 program=EXIT\n";
        script.close();
        buildCourse(sources, built);
        scriptRecords = static_cast<long>(fs::file_size(built / "LESSON.SCR")) / kScriptRecordLength;
        for (const auto& entry : fs::directory_iterator(built)) {
            if (entry.path().extension() == ".DAT") {
                textRecords += static_cast<long>(fs::file_size(entry.path())) / kTextRecordLength;
            }
        }
    }
};

const SyntheticCourse& course() {
    static const SyntheticCourse c;
    return c;
}

// Every record of the built files read one by one, as the driver reads them.
void readEveryRecord(const SyntheticCourse& c) {
    RecordFiles files;
    files.open(kScriptFile, c.built / "LESSON.SCR", "LESSON.SCR", kScriptRecordLength);
    for (long r = 1; r <= c.scriptRecords; ++r) benchmark::DoNotOptimize(files.read(kScriptFile, r));
    for (int file = 0; file < kTextFiles; ++file) {
        char name[16];
        std::snprintf(name, sizeof name, "T%03d.DAT", file);
        files.open(kTextFile, c.built / name, name, kTextRecordLength);
        for (long r = 1, n = files.recordCount(kTextFile); r <= n; ++r) {
            benchmark::DoNotOptimize(files.read(kTextFile, r));
        }
    }
}

// The reading rate in records a second of CPU time, measured now, beside the check.
double readingRate(const SyntheticCourse& c) {
    constexpr int kPasses = 5;
    StretchTimer timer;
    timer.start();
    for (int i = 0; i < kPasses; ++i) readEveryRecord(c);
    timer.stop();
    return static_cast<double>(c.scriptRecords + c.textRecords) * kPasses / timer.cpuSeconds();
}

void report(benchmark::State& bm, const StretchTimer& timer) {
    const SyntheticCourse& c = course();
    const double n = static_cast<double>(bm.iterations());
    if (n == 0) return;
    const double records = static_cast<double>(c.scriptRecords + c.textRecords);
    bm.counters["script_records"] = static_cast<double>(c.scriptRecords);
    bm.counters["text_records"] = static_cast<double>(c.textRecords);
    bm.counters["records/s"] = records * n / timer.cpuSeconds();
    bm.counters["wall_records/s"] = records * n / timer.wallSeconds();
}

void CourseCheck(benchmark::State& bm) {
    const SyntheticCourse& c = course();
    std::size_t findings = 0;
    StretchTimer timer;
    timer.start();
    for (auto _ : bm) findings = checkCourse(c.built).size();
    timer.stop();
    if (findings != 0) {
        bm.SkipWithError(("the synthetic course has findings: " + checkCourse(c.built).front().text()).c_str());
        return;
    }
    report(bm, timer);
    const double rate = static_cast<double>(c.scriptRecords + c.textRecords) * static_cast<double>(bm.iterations()) /
                        timer.cpuSeconds();
    const double reading = readingRate(c);
    bm.counters["reading_records/s"] = reading;
    bm.counters["share_of_reading"] = rate / reading;
    bm.counters["vs_goal"] = vsFloor(rate / reading, kGoalShareOfReading);
    bm.SetLabel("goal: share_of_reading >= 0.5 (the rate of reading every record, in the same run); vs_goal = goal/share");
}
BENCHMARK(CourseCheck)->Unit(benchmark::kMillisecond);

void CourseBuild(benchmark::State& bm) {
    const SyntheticCourse& c = course();
    const fs::path out = c.dir.path() / "rebuilt";
    StretchTimer timer;
    timer.start();
    for (auto _ : bm) buildCourse(c.sources, out);
    timer.stop();
    report(bm, timer);
    bm.SetLabel("sources to record files, written; no goal");
}
BENCHMARK(CourseBuild)->Unit(benchmark::kMillisecond);

// The floor under both: every record of the built files read one by one.
void ReadEveryRecord(benchmark::State& bm) {
    const SyntheticCourse& c = course();
    StretchTimer timer;
    timer.start();
    for (auto _ : bm) readEveryRecord(c);
    timer.stop();
    report(bm, timer);
    bm.SetLabel("every record through RecordFiles::read, as the driver reads them; no goal");
}
BENCHMARK(ReadEveryRecord)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sc::bench
