/*
 * Gathers the checker's findings without repeats and opens a course's files by the names the
 * course uses. A finding goes in through Findings::add, which drops an equal one, and comes out
 * ordered by sorted. CheckedCourse turns a course name into the folder's own file name with find;
 * text and image then read the file, keep the outcome in a map and hand out pointers into that
 * map. The pointers stay good while the CheckedCourse lives, since a std::map does not move its
 * elements.
 */
#include "authoring/checked_course.hpp"

#include <filesystem>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "authoring/text_source.hpp"
#include "platform/course_error.hpp"
#include "platform/memory_image.hpp"

namespace sc {
namespace fs = std::filesystem;

// Without a source it gives "LESN.DAT, record 5: message"; with one, the source and its line come
// first and the course file and text lines follow in brackets.
std::string Finding::text() const {
    const std::string where = record > 0 ? file + ", record " + std::to_string(record) : file;
    if (source.empty()) return where.empty() ? message : where + ": " + message;
    const std::string at = line > 0 ? source + ":" + std::to_string(line) : source;
    // A file that is its own source (course.toml) is named once.
    std::string also = record > 0 || std::filesystem::path(source).filename() != file ? where : std::string();
    for (const auto& t : textLines) also += (also.empty() ? "" : "; ") + t;
    return at + ": " + message + (also.empty() ? "" : " (" + also + ")");
}

void Findings::add(const std::string& file, long record, const std::string& message) {
    if (seen_.emplace(file, record, message).second) list_.push_back({file, record, message});
}

std::vector<Finding> Findings::sorted(const std::string& scriptFile) const {
    // The settings first, then the script, then the other files by name.
    auto rank = [&](const Finding& f) { return f.file == "course.toml" ? 0 : f.file == scriptFile ? 1 : 2; };
    std::vector<Finding> out = list_;
    // The sort is stable, so findings on the same record keep the order in which the checks made
    // them.
    std::stable_sort(out.begin(), out.end(), [&](const Finding& a, const Finding& b) {
        return std::make_tuple(rank(a), a.file, a.record) < std::make_tuple(rank(b), b.file, b.record);
    });
    return out;
}

CheckedCourse::CheckedCourse(const fs::path& dir, CourseSettings settings, Findings& findings)
    : dir_(dir), settings_(std::move(settings)), findings_(findings), folder_(dir, settings_.courseDir) {
    // As namecopy makes them from the course's learner defaults.
    const LearnerSettings& l = settings_.learner;
    // The index is the digit that follows "&" in a text; entries not set below stay empty and show
    // as nothing.
    fillIns_.assign(31, std::string());
    fillIns_[1] = l.offeringKind;
    for (char c : l.offeringKind) fillIns_[2] += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    fillIns_[4] = l.offeringName;
    fillIns_[7] = l.customerName;
    fillIns_[8] = l.companyName;
    fillIns_[9] = l.contactFirstName + " " + l.contactLastName;
    fillIns_[3] = fillIns_[9];
}

std::optional<std::string> CheckedCourse::find(const std::string& courseName, const std::string& from, long record) {
    try {
        const auto path = folder_.find(courseName);
        if (!path) return std::nullopt;
        return path->filename().string();
    } catch (const CourseError& e) {
        findings_.add(from, record, e.what());
        return std::nullopt;
    }
}

const CourseText* CheckedCourse::text(const std::string& name) {
    auto it = texts_.find(name);
    if (it == texts_.end()) {
        std::ifstream in(dir_ / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::optional<CourseText> text;
        if (!in.bad()) {
            text = CourseText{name, {}};
            // Only whole records are taken, so a shorter tail at the end of the file is left out
            // of count().
            for (std::size_t at = 0; at + kTextRecord <= bytes.size(); at += kTextRecord)
                text->records.push_back(bytes.substr(at, kTextRecord));
        } else {
            findings_.add(name, 0, "cannot be read");
        }
        it = texts_.emplace(name, std::move(text)).first;
    }
    return it->second ? &*it->second : nullptr;
}

const CourseImage* CheckedCourse::image(const std::string& courseName, std::size_t capacity, const std::string& from,
                                        long record) {
    const auto name = find(courseName, from, record);
    if (!name) {
        findings_.add(from, record, "loads " + courseName + ", which the course folder does not have");
        return nullptr;
    }
    // The capacity is part of the key because one image may fit a large buffer and not a small
    // one; each case has its own outcome.
    const std::string key = *name + "/" + std::to_string(capacity);
    auto it = images_.find(key);
    if (it == images_.end()) {
        std::optional<CourseImage> image;
        try {
            const auto payload = loadMemoryImage(dir_ / *name, *name, capacity);
            if (payload.size() < 4)
                throw CourseError("holds no pixel block (" + std::to_string(payload.size()) + " bytes)", *name);
            // The block starts with two little-endian words, the row width in bits and the number
            // of rows, at two bits a pixel. With 320 bits and 10 rows the image is 160x10 pixels
            // and needs 4 + 40 * 10 = 404 bytes.
            const int bits = payload[0] | payload[1] << 8, rows = payload[2] | payload[3] << 8;
            const std::size_t needed = 4 + static_cast<std::size_t>((bits + 7) / 8) * static_cast<std::size_t>(rows);
            if (payload.size() < needed) {
                throw CourseError("holds a pixel block of " + std::to_string(bits / 2) + "x" + std::to_string(rows) +
                                      " pixels that needs " + std::to_string(needed) + " bytes, but only " +
                                      std::to_string(payload.size()),
                                  *name);
            }
            image = CourseImage{*name, bits / 2, rows, payload.size()};
        } catch (const CourseError& e) {
            findings_.add(from, record, e.what());
        }
        // A failure is kept too, as an empty optional, so a later load of the same file is not
        // tried again and its fault stands at the first command that met it.
        it = images_.emplace(key, image).first;
    }
    return it->second ? &*it->second : nullptr;
}

}  // namespace sc
