// Fuzzes the loaders of outside input: memory-image files, settings files, key
// scripts, help boxes and the authoring converters. Bad input is a clear error,
// never a crash.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "fuzz_files.hpp"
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

using sc::fuzz::writeFile;

// The first byte chooses the loader; the rest is its input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no byte to choose a loader by, and size - 1 would wrap round to a huge
    // length.
    if (size < 1) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Made once per process, with the process id in its name; each input overwrites the file that
    // the last one for the same loader left there.
    static const auto dir = sc::fuzz::workDir("salescourse-fuzz-loaders");
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    // Cases 0 to 3 catch just one error type each, so any other exception escapes and the fuzzer
    // reports it as a crash; the remaining cases accept every std::exception.
    switch (data[0] % 8) {
        case 0: {
            writeFile(dir / "IMAGE.SCR", input);
            try {
                const auto payload = sc::loadMemoryImage(dir / "IMAGE.SCR", "IMAGE.SCR", 7952);
                sc::GraphicsScreen screen;
                // The cast keeps the value from going negative where char is signed: a first byte
                // of 0xC8 gives 200, not -56.
                screen.put(input.empty() ? 0 : static_cast<unsigned char>(input[0]) % 320, 10, payload, 0);
            } catch (const sc::CourseError&) {
            }
            break;
        }
        case 1: {
            // The loader is given the folder, not the file, so the input has to stand in it as
            // course.toml.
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
                // Bit 3 plays no part in the choice modulo 8, so it is free to set the flag: 3 and
                // 11 both come here, the first with false, the second with true.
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
        // Only a remainder of 7 gets here.
        default:
            try {
                (void)sc::pngFromScreenImage(bytes, "FUZZ.SCR");
            } catch (const std::exception&) {
            }
    }
    return 0;
}
