#pragma once
// A throw-away course folder for tests: a lesson script of 19-character records,
// text files of 40-character records, and a headless machine that runs it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/builtin_programs.hpp"
#include "app/host.hpp"
#include "frontends/headless/headless_keys.hpp"
#include "platform/machine.hpp"
#include "platform/temporary_folder.hpp"
#include "state/course_settings.hpp"
#include "state/course_startup.hpp"
#include "state/course_state.hpp"

namespace sc::test {

// Records padded (or cut) to a fixed length and joined, as a record file holds them.
inline std::string records(const std::vector<std::string>& lines, std::size_t length) {
    std::string out;
    for (auto line : lines) {
        line.resize(length, ' ');
        out += line;
    }
    return out;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A command's text with each field placed at its column (from 1), blanks
// between; it is cut into 19-character records by `records`.
inline std::string placed(std::initializer_list<std::pair<int, std::string>> fields) {
    std::string text;
    for (const auto& [column, value] : fields) {
        const auto at = static_cast<std::size_t>(column - 1);
        if (text.size() < at + value.size()) text.resize(at + value.size(), ' ');
        text.replace(at, value.size(), value);
    }
    return text;
}

// Splits a command text into its 19-character records.
inline std::vector<std::string> commandRecords(const std::string& text, std::size_t count) {
    std::vector<std::string> out;
    for (std::size_t r = 0; r < count; ++r) out.push_back(r * 19 < text.size() ? text.substr(r * 19, 19) : "");
    return out;
}

// A script whose records 1 and 2 are headers and record 3 the entry record
// pointing at `entry`; `commands` become records 4 onwards.
inline std::vector<std::string> script(long entry, std::vector<std::string> commands) {
    char entryRecord[32];
    std::snprintf(entryRecord, sizeof entryRecord, "ENTRY         %04ld ", entry);
    std::vector<std::string> lines = {"TEST SCRIPT", "", entryRecord};
    lines.insert(lines.end(), commands.begin(), commands.end());
    return lines;
}

class CourseFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.emplace("salescourse-test", "for the test");
        root = folder_->path();
        courseDir = root / "course";
        stateDir = root / "state";
        std::filesystem::create_directories(courseDir);
    }
    void TearDown() override { folder_.reset(); }

    void writeScript(const std::vector<std::string>& lines) {
        writeFile(courseDir / "LESSON.SCR", records(lines, kScriptRecordLength));
    }
    void writeText(const std::string& name, const std::vector<std::string>& lines) {
        writeFile(courseDir / name, records(lines, kTextRecordLength));
    }
    std::string courseLog() const { return readFile(root / "course.log"); }
    std::string learnerScript() const { return readFile(stateDir / "LESSON.SCR"); }

    // Starts the course as `play` does and runs it until it stops. `adjust` may
    // change the block after the start-up, before the driver starts.
    RunResult run(const std::string& keys = "", bool restart = false,
                  const std::function<void(CourseState&)>& adjust = nullptr) {
        machine = std::make_unique<Machine>(true);
        state = std::make_unique<CourseState>();
        settings = loadCourseSettings(courseDir);
        machine->folder = CourseFolder(courseDir, settings.courseDir);
        machine->log.open(root / "course.log");
        machine->commandLimit = 1'000'000;
        keySource = std::make_unique<HeadlessKeys>(parseKeyScript(keys), nullptr);
        machine->keyboard.setSource(keySource.get());
        host = std::make_unique<Host>(*machine, *state, builtinPrograms(), settings.programs);
        try {
            startCourse(*machine, *state, settings, settings.learner, stateDir, restart);
            if (adjust) adjust(*state);
        } catch (const CourseError& e) {
            return {RunEnd::CourseError, e.what()};
        }
        return host->run("driver");
    }

    std::string row(int r) const {
        std::string out;
        for (int c = 1; c <= machine->display.columns(); ++c) out += static_cast<char>(machine->display.charAt(r, c));
        return out;
    }

    std::optional<TemporaryFolder> folder_;  // made in SetUp, so a test skipped before it makes none
    std::filesystem::path root, courseDir, stateDir;
    CourseSettings settings;
    std::unique_ptr<Machine> machine;
    std::unique_ptr<CourseState> state;
    std::unique_ptr<HeadlessKeys> keySource;
    std::unique_ptr<Host> host;
};

}  // namespace sc::test
