#pragma once
// The course folder: where the course's files live. Names that the course forms
// ("LESN.DAT", courseDir + "OBJE.hlp") are found here ignoring case, as on the
// file system the course was written for, and never outside the folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sc {

class CourseFolder {
public:
    CourseFolder() = default;
    // `courseDir` is the prefix the course puts before its file names; it is
    // removed from a name before the name is looked up.
    CourseFolder(std::filesystem::path folder, std::string courseDir);

    const std::filesystem::path& path() const { return folder_; }

    // The file a course name stands for, or nullopt when the folder has none.
    // A name that would leave the folder (a path separator, "..") is a course error,
    // and so is a file that is a link to a file outside the folder.
    std::optional<std::filesystem::path> find(std::string_view courseName) const;

    // Like find, but a missing file is a course error naming it.
    std::filesystem::path require(std::string_view courseName) const;

    // The name with the course's prefix (courseDir, or a drive such as "B:") removed.
    std::string localName(std::string_view courseName) const;

private:
    std::filesystem::path insideFolder(const std::filesystem::path& file, const std::string& name) const;

    std::filesystem::path folder_;
    std::string courseDir_;
};

}  // namespace sc
