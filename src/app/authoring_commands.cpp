/*
 * Turns each authoring command into calls on the authoring library and an exit status. Build,
 * dump, image and helpbox hand their work to one wrapper that reports an exception and gives 1,
 * while check and map catch for themselves. Messages for standard error pass through printable
 * first, as do the findings that check prints on standard output. Warnings are reported but leave
 * the status at 0.
 */
#include "app/authoring_commands.hpp"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <span>

#include "app/printable.hpp"
#include "authoring/authoring_error.hpp"
#include "authoring/course_builder.hpp"
#include "authoring/course_checker.hpp"
#include "authoring/course_map.hpp"
#include "authoring/helpbox_converter.hpp"
#include "authoring/image_converter.hpp"

namespace sc {
namespace fs = std::filesystem;
namespace {

void report(const std::string& line) { std::fprintf(stderr, "salescourse: %s\n", printable(line).c_str()); }

// Lower case, so LOGO.PNG and logo.png convert alike; a path without an extension gives an empty
// string, which matches no conversion. The inner cast is needed because tolower is undefined for
// negative chars.
std::string extensionOf(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// A view, not a copy: a temporary string passed here lasts only to the end of the full expression,
// so use the span within that same call and don't store it.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The work's own return value becomes the status; an exception becomes one reported line and 1.
template <typename Work>
int guarded(Work work) {
    try {
        return work();
    } catch (const AuthoringError& e) {
        report(e.what());
    } catch (const std::exception& e) {
        report(e.what());
    }
    return 1;
}

void warnAll(const AuthoringReport& r) {
    for (const auto& w : r.warnings) report("warning: " + w);
}

}  // namespace

int buildCommand(const std::string& sourceDir, const std::string& courseDir) {
    return guarded([&] {
        const auto r = buildCourse(sourceDir, courseDir);
        warnAll(r);
        return 0;
    });
}

int dumpCommand(const std::string& courseDir, const std::string& sourceDir) {
    return guarded([&] {
        const auto r = dumpCourse(courseDir, sourceDir);
        warnAll(r);
        return 0;
    });
}

int imageCommand(const std::string& in, const std::string& out) {
    return guarded([&] {
        const std::string from = extensionOf(in), to = extensionOf(out);
        std::vector<std::uint8_t> bytes;
        if (from == ".png" && to == ".scr") {
            bytes = screenImageFromPng(bytesOf(readWholeFile(in)), in);
        } else if (from == ".scr" && to == ".png") {
            bytes = pngFromScreenImage(bytesOf(readWholeFile(in)), in);
        } else {
            report("image converts a .png into a .scr or a .scr into a .png (by the files' extensions), not " + in +
                   " into " + out);
            return 1;
        }
        // Reached only after a conversion succeeded, so input that is refused leaves an existing
        // output file as it was.
        writeFileAtomically(out, std::string(bytes.begin(), bytes.end()));
        return 0;
    });
}

int helpboxCommand(const std::string& in, const std::string& out) {
    return guarded([&] {
        const std::string from = extensionOf(in), to = extensionOf(out);
        const bool textIn = from == ".help" || from == ".txt", textOut = to == ".help" || to == ".txt";
        if (textIn && to == ".hlp") {
            const auto bytes = helpFileFromHelpText(readWholeFile(in), in);
            writeFileAtomically(out, std::string(bytes.begin(), bytes.end()));
            // Checked after the file is written: problems in the box are warnings here, and the
            // command still gives 0.
            for (const auto& problem : helpBoxProblems(bytes)) report("warning: " + out + " " + problem);
        } else if (from == ".hlp" && textOut) {
            writeFileAtomically(out, helpTextFromHelpFile(bytesOf(readWholeFile(in)), in));
        } else {
            report(
                "helpbox converts text art (.help or .txt) into a .hlp or a .hlp into text art (by the files' "
                "extensions), not " +
                in + " into " + out);
            return 1;
        }
        return 0;
    });
}

bool refusedAsSources(const std::string& courseDir) {
    std::error_code ec;
    // The order matters: the sources test runs only on a folder that exists, and the error code
    // keeps is_directory from throwing, so a bad path just gives false.
    if (courseDir.empty() || !fs::is_directory(courseDir, ec) || !holdsCourseSources(courseDir)) return false;
    report(courseDir + " is a folder of course sources, not a course: build it first (salescourse build " + courseDir +
           " -o COURSE_DIR) and play COURSE_DIR");
    return true;
}

int checkCommand(const std::string& courseDir) {
    // Not run through guarded, whose 1 for an exception would look the same as a course with
    // findings.
    try {
        const auto findings = checkCourse(courseDir);
        for (const auto& f : findings) std::printf("%s\n", printable(f.text()).c_str());
        return findings.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        report(e.what());
        return 2;
    }
}

int mapCommand(const std::string& courseDir, const std::string& svgFile) {
    try {
        const CourseFlow flow = courseFlow(courseDir);
        // The picture is complete before the file is touched, so a failed drawing writes nothing.
        const std::string svg = drawCourseMapSvg(courseMapDot(flow));
        writeFileAtomically(svgFile, svg);
        return 0;
    } catch (const std::exception& e) {
        report(e.what());
        return 1;
    }
}

}  // namespace sc
