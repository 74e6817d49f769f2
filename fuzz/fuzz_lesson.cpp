// Fuzzes the course driver (and every program a script launches) on arbitrary
// lesson scripts and text files with a short key script, and the course checker
// on the same files: any input may end in a course error or findings, none may
// crash, hang or corrupt memory.
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_files.hpp"
#include "app/builtin_programs.hpp"
#include "app/host.hpp"
#include "authoring/course_checker.hpp"
#include "frontends/headless/headless_keys.hpp"
#include "platform/machine.hpp"
#include "state/course_settings.hpp"
#include "state/course_startup.hpp"

using sc::fuzz::writeFile;

// Input: two length bytes of the script, the script, then 40-character text
// records, the last up to 32 bytes the keys (one byte a key).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t scriptLength = std::min<std::size_t>((data[0] | (data[1] << 8)) % 4096, size - 2);
    const std::string_view scriptBytes = all.substr(2, scriptLength);
    std::string_view rest = all.substr(2 + scriptLength);
    const std::size_t keyCount = std::min<std::size_t>(rest.size(), 32);
    const std::string_view keyBytes = rest.substr(rest.size() - keyCount);
    const std::string_view textBytes = rest.substr(0, rest.size() - keyCount);

    static const auto dir = [] {
        auto d = sc::fuzz::workDir("salescourse-fuzz");
        std::filesystem::create_directories(d / "course");
        return d;
    }();
    // Every script begins with headers and an entry record at 4, so inputs reach the commands.
    std::string script = std::string(19 * 2, ' ') + "ENTRY         0004 " + std::string(scriptBytes);
    writeFile(dir / "course" / "LESSON.SCR", script);
    writeFile(dir / "course" / "LESN.DAT", textBytes);
    std::filesystem::remove_all(dir / "state");

    sc::Machine machine(true);
    sc::CourseState state;
    sc::CourseSettings settings;
    machine.folder = sc::CourseFolder(dir / "course", "");
    machine.commandLimit = 2000;
    std::vector<sc::ScriptItem> keys;
    for (char k : keyBytes) keys.emplace_back(k == 0 ? sc::Key::extended(72) : sc::Key::character(static_cast<std::uint8_t>(k)));
    sc::HeadlessKeys source(std::move(keys), nullptr);
    machine.keyboard.setSource(&source);
    sc::Host host(machine, state, sc::builtinPrograms(), settings.programs);
    try {
        sc::startCourse(machine, state, settings, settings.learner, dir / "state", true);
        host.run("driver");
    } catch (const sc::CourseError&) {
    }
    try {
        (void)sc::checkCourse(dir / "course");
    } catch (const std::exception&) {
    }
    return 0;
}
