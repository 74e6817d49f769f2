/*
 * Converts a folder of sources to course files and back, wholly in memory before any result is
 * written. Both ways take the text files first, because they give the block names that the script
 * is then compiled or dumped with. Building refuses two results whose names differ by case alone;
 * dumping compiles each converted source again and falls back to a plain copy when the bytes
 * differ. buildCourse and dumpCourse write the finished map file by file through
 * writeFileAtomically.
 */
#include "authoring/course_builder.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>

#include "authoring/authoring_error.hpp"
#include "authoring/helpbox_converter.hpp"
#include "authoring/image_converter.hpp"
#include "authoring/script_compiler.hpp"
#include "authoring/script_dumper.hpp"
#include "authoring/source_names.hpp"
#include "authoring/text_source.hpp"
#include "authoring/text_uses.hpp"
#include "state/course_settings.hpp"
#include "state/settings_reader.hpp"

namespace sc {
namespace fs = std::filesystem;
namespace {

constexpr char kSettings[] = "course.toml";

std::string upper(std::string_view s) {
    std::string out(s);
    // The cast matters: std::toupper is undefined for a negative char, which a byte above 127 may
    // be.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The span only looks into the string, so the string must outlive it. A temporary passed straight
// to a converter call lasts until that call is done.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string stringOf(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The plain files of a folder by name, in name order; hidden files and folders are not course files.
std::vector<std::string> filesOf(const fs::path& dir, AuthoringReport& report) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw AuthoringError("is not a folder", dir.string());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        if (!entry.is_regular_file(ec)) {
            report.warnings.push_back((dir / name).string() + ": not a plain file, left out");
            continue;
        }
        names.push_back(name);
    }
    if (ec) throw AuthoringError("cannot be listed: " + ec.message(), dir.string());
    // A folder is listed in no fixed order; sorting makes the warnings, and which of two clashing
    // sources is named first, the same on each run.
    std::sort(names.begin(), names.end());
    return names;
}

CourseSettings settingsOf(const fs::path& dir) {
    try {
        return loadCourseSettings(dir);
    } catch (const SettingsError& e) {
        // No file is set on this error, which checkSources tells by file() being empty and then
        // shows what() alone.
        throw AuthoringError(e.what());
    }
}

// The name part before the extension, in upper case: the name an open-text command gives.
std::string textFileKey(std::string_view courseName) {
    const auto dot = courseName.rfind('.');
    // "LESN.DAT" gives "LESN"; a name without a dot is taken whole, since rfind then gives npos.
    return upper(courseName.substr(0, dot));
}

}  // namespace

std::string readWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AuthoringError(std::string("cannot be read: ") + std::strerror(errno), path.string());
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) throw AuthoringError("cannot be read", path.string());
    return bytes;
}

void writeFileAtomically(const fs::path& path, std::string_view bytes) {
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system, and the process id keeps two runs from writing the same one.
    const fs::path temporary = path.string() + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw AuthoringError(std::string("cannot be written: ") + std::strerror(errno), path.string());
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from `done` until all are
        // out; a call broken by a signal is simply made again.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The reason is read before close and unlink, which may set errno anew.
            const std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(temporary.c_str());
            throw AuthoringError("cannot be written: " + why, path.string());
        }
        done += static_cast<std::size_t>(n);
    }
    // close can still report a failed write, so it is tested before the rename; only a file that
    // closed well takes the target's place.
    if (::close(fd) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(temporary.c_str());
        throw AuthoringError("cannot be written: " + why, path.string());
    }
}

bool holdsCourseSources(const fs::path& dir) {
    std::error_code ec;
    // When the folder cannot be opened the iterator is at its end at once, and the answer is
    // false.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name[0] != '.' && courseFileOf(name).kind == SourceKind::Script) return true;
    }
    return false;
}

// Works in two passes over the sorted names: text sources fill `blocks`, then the rest is
// converted, with the scripts looking their block names up there. The settings are read before
// either pass because they shape the script format.
std::map<std::string, std::string> buildCourseFiles(const fs::path& sourceDir, AuthoringReport& report,
                                                    SourceMap* sources) {
    const auto names = filesOf(sourceDir, report);
    if (names.empty()) throw AuthoringError("holds no course sources: there is nothing to build", sourceDir.string());
    if (std::none_of(names.begin(), names.end(),
                     [](const std::string& n) { return courseFileOf(n).kind == SourceKind::Script; })) {
        report.warnings.push_back(sourceDir.string() +
                                  ": no lesson script source (NAME.script): the course built has no script of its own");
    }
    const CourseSettings settings = settingsOf(sourceDir);
    const ScriptFormat format(settings);
    std::map<std::string, std::string> out;
    std::map<std::string, std::string> madeFrom;  // upper-case course name to its source
    // Takes each finished file into `out` and, when asked, into the source map. `lines` stays
    // empty for images, help boxes and copies, which have no records to point back from.
    auto add = [&](const std::string& source, const std::string& courseName, std::string bytes,
                   std::vector<long> lines = {}) {
        // The course finds its files ignoring case, so two names may not differ by case alone.
        auto [it, fresh] = madeFrom.emplace(upper(courseName), source);
        if (!fresh)
            throw AuthoringError("makes " + courseName + ", as " + it->second + " does", (sourceDir / source).string());
        out[courseName] = std::move(bytes);
        if (sources) (*sources)[courseName] = {(sourceDir / source).string(), std::move(lines)};
    };

    // The text files first: the scripts name their blocks.
    TextBlockIndex blocks;
    for (const auto& name : names) {
        const SourceTarget target = courseFileOf(name);
        if (target.kind != SourceKind::Text) continue;
        CompiledText text = compileText(readWholeFile(sourceDir / name), (sourceDir / name).string());
        // The index is keyed as an open-text names the file, "LESN" for LESN.DAT, so a script
        // finds the blocks by the operand it already has.
        blocks[textFileKey(target.courseName)] = text.blocks;
        add(name, target.courseName, std::move(text.bytes), std::move(text.recordLines));
    }
    for (const auto& name : names) {
        const SourceTarget target = courseFileOf(name);
        const fs::path path = sourceDir / name;
        switch (target.kind) {
            case SourceKind::Text:
                break;
            case SourceKind::Script: {
                CompiledScript script = compileScript(readWholeFile(path), path.string(), format, blocks);
                add(name, target.courseName, std::move(script.bytes), std::move(script.recordLines));
                break;
            }
            case SourceKind::Image:
                add(name, target.courseName, stringOf(screenImageFromPng(bytesOf(readWholeFile(path)), path.string())));
                break;
            case SourceKind::HelpBox:
                add(name, target.courseName, stringOf(helpFileFromHelpText(readWholeFile(path), path.string())));
                break;
            case SourceKind::Copy:
                add(name, target.courseName, readWholeFile(path));
                break;
        }
    }
    return out;
}

AuthoringReport buildCourse(const fs::path& sourceDir, const fs::path& courseDir) {
    AuthoringReport report;
    // All sources are converted before the folder is made, so a fault in one leaves the course
    // folder untouched. A write that fails later leaves the files written before it in place.
    const auto files = buildCourseFiles(sourceDir, report);
    std::error_code ec;
    fs::create_directories(courseDir, ec);
    if (ec) throw AuthoringError("cannot be made: " + ec.message(), courseDir.string());
    for (const auto& [name, bytes] : files) {
        writeFileAtomically(courseDir / name, bytes);
        report.written.push_back(name);
    }
    return report;
}

// Each file is converted to its source form, compiled back and compared; a file that fails, or has
// no source name, goes out as a copy with a warning. The order is script uses, then texts, then
// the rest.
std::map<std::string, std::string> dumpCourseFiles(const fs::path& courseDir, AuthoringReport& report) {
    const auto names = filesOf(courseDir, report);
    CourseSettings settings;
    try {
        // When the settings cannot be read the assignment does not happen, so `settings` keeps its
        // defaults and the dump goes on.
        settings = settingsOf(courseDir);
    } catch (const AuthoringError& e) {
        report.warnings.push_back(std::string(e.what()) + " (the script is read with the default command tables)");
    }
    const ScriptFormat format(settings);
    std::map<std::string, std::string> out;
    // The order of the tests counts: the script is known by the settings' name before the
    // extensions are looked at, so a script file named with .DAT is still dumped as a script.
    auto kindOf = [&](const std::string& name) {
        const std::string ext = upper(fs::path(name).extension().string());
        if (name == kSettings) return SourceKind::Copy;
        if (upper(name) == upper(settings.scriptFile)) return SourceKind::Script;
        if (ext == ".DAT") return SourceKind::Text;
        if (ext == ".SCR") return SourceKind::Image;
        if (ext == ".HLP") return SourceKind::HelpBox;
        return SourceKind::Copy;
    };
    // The ranges the script shows become blocks of the text sources, and the
    // script names them: the texts are dumped first, and their blocks go to the script.
    TextUses uses;
    // The script is read once ahead of the texts, since the record ranges it shows decide where
    // dumpText cuts its blocks.
    for (const auto& name : names) {
        if (kindOf(name) == SourceKind::Script) uses = textUsesOf(readWholeFile(courseDir / name), format);
    }
    TextBlockIndex blocks;
    std::vector<std::string> ordered;
    for (const auto& name : names)
        if (kindOf(name) == SourceKind::Text) ordered.push_back(name);
    for (const auto& name : names)
        if (kindOf(name) != SourceKind::Text) ordered.push_back(name);
    for (const auto& name : ordered) {
        const std::string bytes = readWholeFile(courseDir / name);
        const SourceKind kind = kindOf(name);
        // This may come back empty when no source name would lead to the same course name; the
        // file is then copied under copiedSourceName.
        std::optional<std::string> sourceName = sourceNameOf(name, kind);
        std::string source;
        if (kind != SourceKind::Copy && sourceName) {
            try {
                switch (kind) {
                    case SourceKind::Script:
                        source = dumpScript(bytes, format, name, blocks);
                        break;
                    case SourceKind::Text:
                        // For a text the script never shows, operator[] adds an empty entry, and
                        // the dump works without any ranges.
                        source = dumpText(bytes, uses[textFileKey(name)]);
                        break;
                    case SourceKind::Image:
                        source = stringOf(pngFromScreenImage(bytesOf(bytes), name));
                        break;
                    case SourceKind::HelpBox:
                        source = helpTextFromHelpFile(bytesOf(bytes), name);
                        break;
                    case SourceKind::Copy:
                        break;
                }
                // What goes out must build back into the same bytes.
                std::string back;
                // The source is compiled with the same format and blocks it was dumped with, so a
                // difference comes from the source form itself.
                switch (kind) {
                    case SourceKind::Script:
                        back = compileScript(source, name, format, blocks).bytes;
                        break;
                    case SourceKind::Text: {
                        CompiledText text = compileText(source, name);
                        back = std::move(text.bytes);
                        // Blocks are handed on only when the text came back whole. A text that
                        // ends up copied has no named blocks, so the script must not name any for
                        // it.
                        if (back == bytes) blocks[textFileKey(name)] = std::move(text.blocks);
                        break;
                    }
                    case SourceKind::Image:
                        back = stringOf(screenImageFromPng(bytesOf(source), name));
                        break;
                    case SourceKind::HelpBox:
                        back = stringOf(helpFileFromHelpText(source, name));
                        break;
                    case SourceKind::Copy:
                        break;
                }
                if (back != bytes) throw AuthoringError("its source would not build back into the same bytes", name);
            } catch (const AuthoringError& e) {
                report.warnings.push_back(std::string(e.what()) + "; copied as it is");
                // Clearing the name sends the file to the copy branch below, so the half-made
                // `source` is dropped.
                sourceName.reset();
            }
        } else if (kind != SourceKind::Copy) {
            report.warnings.push_back(name + ": no source name gives this name back; copied as it is");
        }
        if (!sourceName || kind == SourceKind::Copy) {
            out[copiedSourceName(name)] = bytes;
        } else {
            out[*sourceName] = std::move(source);
        }
    }
    return out;
}

AuthoringReport dumpCourse(const fs::path& courseDir, const fs::path& sourceDir) {
    AuthoringReport report;
    std::error_code ec;
    // A path that exists but is a plain file is refused here too, not only a folder with something
    // in it.
    if (fs::exists(sourceDir, ec) && !(fs::is_directory(sourceDir, ec) && fs::is_empty(sourceDir, ec))) {
        throw AuthoringError("already holds files; dump writes into a new or empty folder", sourceDir.string());
    }
    // The whole dump is made in memory before the folder is created, so a course that cannot be
    // read leaves no empty folder behind.
    const auto files = dumpCourseFiles(courseDir, report);
    fs::create_directories(sourceDir, ec);
    if (ec) throw AuthoringError("cannot be made: " + ec.message(), sourceDir.string());
    for (const auto& [name, bytes] : files) {
        writeFileAtomically(sourceDir / name, bytes);
        report.written.push_back(name);
    }
    return report;
}

}  // namespace sc
