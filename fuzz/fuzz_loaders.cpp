// Fuzzes the loaders of outside input: memory-image files, settings files, key
// scripts, help boxes and the authoring converters. Bad input is a clear error,
// never a crash.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "authoring/authoring_error.hpp"
#include "authoring/helpbox_converter.hpp"
#include "authoring/image_converter.hpp"
#include "frontends/headless/key_script.hpp"
#include "platform/course_error.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/memory_image.hpp"
#include "state/course_settings.hpp"
#include "state/learner_settings.hpp"
#include "state/settings_reader.hpp"

namespace {

std::filesystem::path workDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("salescourse-fuzz-loaders-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// The first byte chooses the loader; the rest is its input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto dir = workDir();
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    switch (data[0] % 8) {
        case 0: {
            writeFile(dir / "IMAGE.SCR", input);
            try {
                const auto payload = sc::loadMemoryImage(dir / "IMAGE.SCR", "IMAGE.SCR", 7952);
                sc::GraphicsScreen screen;
                screen.put(input.empty() ? 0 : static_cast<unsigned char>(input[0]) % 320, 10, payload, 0);
            } catch (const sc::CourseError&) {
            }
            break;
        }
        case 1: {
            std::filesystem::create_directories(dir / "course");
            writeFile(dir / "course" / "course.toml", input);
            try {
                sc::loadCourseSettings(dir / "course");
            } catch (const sc::SettingsError&) {
            }
            break;
        }
        case 2: {
            writeFile(dir / "learner.toml", input);
            try {
                sc::loadLearnerSettings(dir / "learner.toml", {});
            } catch (const sc::SettingsError&) {
            }
            break;
        }
        case 3:
            try {
                sc::parseKeyScript(input, data[0] & 8);
            } catch (const sc::KeyScriptError&) {
            }
            break;
        case 4:
            // A help box: checked, and turned into its text art when it has no problems.
            try {
                if (sc::helpBoxProblems(bytes).empty()) (void)sc::helpTextFromHelpFile(bytes, "FUZZ.HLP");
            } catch (const std::exception&) {
            }
            break;
        case 5:
            try {
                (void)sc::helpFileFromHelpText(input, "fuzz.help");
            } catch (const std::exception&) {
            }
            break;
        case 6:
            try {
                (void)sc::screenImageFromPng(bytes, "fuzz.png");
            } catch (const std::exception&) {
            }
            break;
        default:
            try {
                (void)sc::pngFromScreenImage(bytes, "FUZZ.SCR");
            } catch (const std::exception&) {
            }
    }
    return 0;
}
