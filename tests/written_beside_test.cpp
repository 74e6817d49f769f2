// A site or a zip is written beside what it replaces and put in its place whole.
#include <gtest/gtest.h>

#include "app/written_beside.hpp"
#include "course_fixture.hpp"

namespace sc::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Both ways of putting a folder in place: the swap, and moving the old one aside
// where the file system has no swap; a failure leaves the old folder where it was.
TEST(WrittenBeside, AFolderTakesTheOldOnesPlaceWholeOrNotAtAll) {
    for (const bool swap : {true, false}) {
        SCOPED_TRACE(swap ? "swapped" : "moved aside");
        const TemporaryFolder rootFolder("written-beside", "for the test");
        const fs::path& root = rootFolder.path();
        fs::create_directories(root / "site" / "course");
        writeFile(root / "site" / "course" / "OLD.DAT", "old");
        fs::create_directories(root / "fresh" / "course");
        writeFile(root / "fresh" / "course" / "NEW.DAT", "new");
        replaceFolder(root / "fresh", root / "site", swap);
        EXPECT_EQ(namesIn(root / "site" / "course"), std::vector<std::string>{"NEW.DAT"});
        EXPECT_EQ(namesIn(root), std::vector<std::string>{"site"});

        EXPECT_THROW(replaceFolder(root / "gone", root / "site", swap), std::runtime_error);
        EXPECT_EQ(namesIn(root / "site" / "course"), std::vector<std::string>{"NEW.DAT"});
        EXPECT_EQ(namesIn(root), std::vector<std::string>{"site"});
    }
}

// Given up before commit(), the new folder or file goes; committed, nothing is
// left beside the target.
TEST(WrittenBeside, WhatIsNotCommittedLeavesNothing) {
    const TemporaryFolder rootFolder("written-beside-given-up", "for the test");
    const fs::path& root = rootFolder.path();
    {
        FolderBeside folder(root / "site");
        FileBeside file(root / "course.zip");
        writeFile(folder.path() / "index.html", "half a site");
        writeFile(file.path(), "half a zip");
        EXPECT_EQ(namesIn(root).size(), 2u);
    }
    EXPECT_TRUE(namesIn(root).empty());
    {
        FolderBeside folder(root / "site");
        writeFile(folder.path() / "index.html", "a site");
        folder.commit();
        FileBeside file(root / "course.zip");
        writeFile(file.path(), "a zip");
        file.commit();
    }
    EXPECT_EQ(namesIn(root), (std::vector<std::string>{"course.zip", "site"}));
    EXPECT_EQ(readFile(root / "site" / "index.html"), "a site");
    writeFile(root / "file", "not a folder");
    EXPECT_THROW(FolderBeside{root / "file"}, std::runtime_error);
}

}  // namespace
}  // namespace sc::test
