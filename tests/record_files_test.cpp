// The course's files: numbered record files read and written by record, and the
// course folder that turns the names the course forms into files inside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/course_error.hpp"
#include "platform/course_folder.hpp"
#include "platform/record_files.hpp"
#include "platform/temporary_folder.hpp"

namespace sc {
namespace {

namespace fs = std::filesystem;

// A file of `bytes` in `folder`; its path.
fs::path writeIn(const TemporaryFolder& folder, const std::string& name, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed to whoever opens the file. Binary mode keeps line-end bytes as they are
    // given.
    const fs::path file = folder.path() / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

// Reads the file from the disk with a stream of its own, not through RecordFiles. A check made
// while a record file is still open therefore also proves that the write has already left its
// buffer.
std::string readIn(const TemporaryFolder& folder, const std::string& name) {
    std::ifstream in(folder.path() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Four records of four bytes, with bytes the course's files hold.
const std::string kLesson = "AAAA" + std::string("B\0B\xDB", 4) + "C  C" + "DD  ";

class RecordFilesTest : public ::testing::Test {
protected:
    // Each test gets a new fixture object, so it starts from a new 16-byte file and no test sees
    // what another one wrote.
    void SetUp() override { lesson = writeIn(folder, "lesn.dat", kLesson); }
    // Declared before files, and members are destroyed in reverse order: the record files go first
    // and the folder they lie in after them.
    const TemporaryFolder folder{"sc-record-files", "for the test"};
    fs::path lesson;
    RecordFiles files;
};

TEST_F(RecordFilesTest, ReadsRecordsByNumber) {
    files.open(1, lesson, "LESN.DAT", 4);
    EXPECT_TRUE(files.isOpen(1));
    EXPECT_EQ(files.name(1), "LESN.DAT");
    // 16 bytes in records of 4 make 4 records. They count from 1, so record 2 is bytes 5 to 8 of
    // the file.
    EXPECT_EQ(files.recordCount(1), 4);
    EXPECT_EQ(files.read(1, 1), "AAAA");
    // The length is given because the record holds a zero byte, at which a plain literal would end
    // after "B".
    EXPECT_EQ(files.read(1, 2), std::string("B\0B\xDB", 4));
    EXPECT_EQ(files.read(1, 3), "C  C");
    EXPECT_EQ(files.read(1, 4), "DD  ");
    EXPECT_EQ(files.read(1, 1), "AAAA") << "records are read in any order";
}

TEST_F(RecordFilesTest, ARecordOutsideTheFileIsACourseErrorNamingFileAndRecord) {
    files.open(1, lesson, "LESN.DAT", 4);
    // With four records, 0 is just below the valid range and 5 just past it; -1 and 1000 lie
    // further out.
    for (long record : {0L, -1L, 5L, 1000L}) {
        SCOPED_TRACE(record);
        try {
            (void)files.read(1, record);
            // Reached only when read returns. The failure is not fatal, so the remaining record
            // numbers are still tried.
            ADD_FAILURE() << "no error";
        } catch (const CourseError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("LESN.DAT"), std::string::npos) << what;
            EXPECT_NE(what.find("record " + std::to_string(record)), std::string::npos) << what;
            EXPECT_EQ(e.file(), "LESN.DAT");
            EXPECT_EQ(e.record(), record);
        }
    }
}

TEST_F(RecordFilesTest, ANumberThatIsNotOpenIsACourseErrorNamingItAndTheRecord) {
    files.open(1, lesson, "LESN.DAT", 4);
    // Record 3 exists in the file open as number 1, so only the file number can be at fault. 0 and
    // -2 are bad in themselves, yet the message must still name file number 7.
    for (long record : {3L, 0L, -2L}) {
        SCOPED_TRACE(record);
        try {
            (void)files.read(7, record);
            ADD_FAILURE() << "no error";
        } catch (const CourseError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("file number 7"), std::string::npos) << what;
            EXPECT_NE(what.find("record " + std::to_string(record)), std::string::npos) << what;
        }
        EXPECT_THROW(files.write(7, record, "XXXX"), CourseError);
    }
    EXPECT_THROW((void)files.recordCount(7), CourseError);
}

TEST_F(RecordFilesTest, AFileThatIsNotWholeRecordsIsACourseErrorNamingIt) {
    // 10 bytes are two records of 4 with 2 bytes left over.
    const auto broken = writeIn(folder, "BROKEN.DAT", "AAAABBBBCC");
    try {
        files.open(1, broken, "BROKEN.DAT", 4);
        ADD_FAILURE() << "no error";
    } catch (const CourseError& e) {
        EXPECT_EQ(e.file(), "BROKEN.DAT");
        EXPECT_NE(std::string(e.what()).find("10 bytes"), std::string::npos) << e.what();
    }
    // A failed open leaves the number closed, not half open.
    EXPECT_FALSE(files.isOpen(1));
}

TEST_F(RecordFilesTest, ClosingANumberThatIsNotOpenIsNoError) {
    // Nothing has been opened yet; the close further down repeats one that has already been done.
    EXPECT_NO_THROW(files.close(3));
    files.open(3, lesson, "LESN.DAT", 4);
    files.close(3);
    EXPECT_FALSE(files.isOpen(3));
    EXPECT_NO_THROW(files.close(3));
    EXPECT_THROW((void)files.read(3, 1), CourseError);
}

TEST_F(RecordFilesTest, WritingReplacesExactlyThatRecord) {
    // The last argument opens the file for writing. Without it the file is read-only and a write
    // is an error.
    files.open(2, lesson, "LESN.DAT", 4, true);
    files.write(2, 2, "xy");
    EXPECT_EQ(readIn(folder, "lesn.dat"), std::string("AAAA") + "xy  " + "C  C" + "DD  ") << "padded with blanks";
    files.write(2, 3, "123456");
    EXPECT_EQ(readIn(folder, "lesn.dat"), std::string("AAAA") + "xy  " + "1234" + "DD  ") << "cut to the record length";
    // A zero, a byte above 127 and a carriage return with line feed must reach the disk unchanged.
    // A text-mode stream could translate the line end on some platforms and shift the records
    // behind it.
    files.write(2, 1, std::string("\0\xFF\r\n", 4));
    EXPECT_EQ(readIn(folder, "lesn.dat"), std::string("\0\xFF\r\n", 4) + "xy  " + "1234" + "DD  ");
    EXPECT_EQ(files.read(2, 1), std::string("\0\xFF\r\n", 4)) << "read back through the same file";

    // A write replaces the last record; one past the end adds a record.
    files.write(2, 4, "EE");
    // Record 5 is the count plus one, the one number past the end that a write accepts. The file
    // grows from 16 to 20 bytes.
    files.write(2, 5, "FFFF");
    EXPECT_EQ(readIn(folder, "lesn.dat"), std::string("\0\xFF\r\n", 4) + "xy  " + "1234" + "EE  " + "FFFF");
    EXPECT_EQ(files.recordCount(2), 5);
}

TEST_F(RecordFilesTest, WritesThatWouldDamageTheFileAreCourseErrors) {
    files.open(1, lesson, "LESN.DAT", 4);
    try {
        // Record 2 exists and the data fits it, so read-only access is the only ground for the
        // error.
        files.write(1, 2, "XXXX");
        ADD_FAILURE() << "a read-only file took a write";
    } catch (const CourseError& e) {
        EXPECT_EQ(e.file(), "LESN.DAT");
        EXPECT_EQ(e.record(), 2);
    }

    files.open(2, lesson, "LESN.DAT", 4, true);
    // The file has 4 records, so 5 would be added at the end, but 7 would leave records 5 and 6
    // undefined.
    for (long record : {0L, -1L, 7L}) {
        SCOPED_TRACE(record);
        try {
            files.write(2, record, "XXXX");
            ADD_FAILURE() << "no error";
        } catch (const CourseError& e) {
            EXPECT_NE(std::string(e.what()).find("record " + std::to_string(record)), std::string::npos) << e.what();
            EXPECT_EQ(e.file(), "LESN.DAT");
        }
    }
    EXPECT_EQ(readIn(folder, "lesn.dat"), kLesson) << "the file is unchanged";
}

TEST_F(RecordFilesTest, FilesAreIndependentPerNumber) {
    // 20 bytes in records of 10, so record 2 begins at the letter a. The other file has records of
    // 4: the length belongs to the number, not to the whole set.
    const fs::path text = writeIn(folder, "text.dat", "0123456789abcdefghij");
    files.open(1, lesson, "LESN.DAT", 4, true);
    files.open(2, text, "TEXT.DAT", 10);
    EXPECT_EQ(files.read(2, 2), "abcdefghij");
    EXPECT_EQ(files.read(1, 2), std::string("B\0B\xDB", 4));
    files.write(1, 1, "zzzz");
    EXPECT_EQ(files.read(2, 1), "0123456789");
    files.close(1);
    EXPECT_EQ(files.read(2, 1), "0123456789") << "closing one number leaves the other open";

    // Opening a number again replaces what was open under it.
    files.open(2, lesson, "AGAIN.DAT", 2);
    // The name is the one passed to open, not taken from the path, which is still that of
    // lesn.dat. With records of 2 the same 16 bytes count as 8, and the first shows the "zzzz"
    // written under number 1.
    EXPECT_EQ(files.name(2), "AGAIN.DAT");
    EXPECT_EQ(files.read(2, 1), "zz");
    EXPECT_EQ(files.recordCount(2), 8);
}

TEST_F(RecordFilesTest, OpeningWhatCannotBeOpenedIsACourseErrorNamingTheFile) {
    try {
        files.open(1, folder.path() / "missing.dat", "MISSING.DAT", 4);
        ADD_FAILURE() << "no error";
    } catch (const CourseError& e) {
        EXPECT_EQ(e.file(), "MISSING.DAT");
    }
    EXPECT_FALSE(files.isOpen(1));
    // The file is a good one, so the record length of 0 alone is refused.
    EXPECT_THROW(files.open(1, lesson, "LESN.DAT", 0), CourseError);
}

class CourseFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(outer.path() / "course" / "sub");
        // The second argument is the drive and folder the course puts before its file names; the
        // real folder stands in its place.
        course = CourseFolder(outer.path() / "course", "B:\\SALES\\");
        std::ofstream(outer.path() / "course" / "LESN.DAT") << "lesson";
        std::ofstream(outer.path() / "course" / "obje.hlp") << "help";
        std::ofstream(outer.path() / "course" / "sub" / "INNER.DAT") << "inner";
        std::ofstream(outer.path() / "SECRET.DAT") << "outside the course";
        // A folder with a data file's name: a name that matches is not enough, it must be a file.
        fs::create_directories(outer.path() / "course" / "DIR.DAT");
    }
    const TemporaryFolder outer{"sc-course-folder", "for the test"};
    CourseFolder course;
};

TEST_F(CourseFolderTest, FindsNamesIgnoringCaseAfterThePrefix) {
    const fs::path lesson = outer.path() / "course" / "LESN.DAT";
    const fs::path help = outer.path() / "course" / "obje.hlp";
    const std::vector<std::pair<std::string, fs::path>> cases = {
        {"LESN.DAT", lesson},           {"lesn.dat", lesson},           {"LeSn.DaT", lesson},
        {"B:\\SALES\\LESN.DAT", lesson}, {"b:\\sales\\lesn.dat", lesson}, {"B:LESN.DAT", lesson},
        {"OBJE.hlp", help},             {"B:\\SALES\\OBJE.HLP", help},  {"a:obje.hlp", help},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        const auto found = course.find(name);
        ASSERT_TRUE(found.has_value());
        // Compares which file is meant, not how the path is spelled, so the case of the path found
        // does not matter.
        EXPECT_TRUE(fs::equivalent(*found, file)) << *found;
        EXPECT_TRUE(fs::equivalent(course.require(name), file));
    }
}

TEST_F(CourseFolderTest, AMissingFileIsNulloptOrACourseErrorNamingIt) {
    // DIR.DAT exists but is a folder, and INNER.DAT lies in sub, which is not searched.
    for (std::string name : {"NONE.DAT", "B:\\SALES\\NONE.DAT", "DIR.DAT", "INNER.DAT"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(course.find(name), std::nullopt);
        try {
            (void)course.require(name);
            ADD_FAILURE() << "no error";
        } catch (const CourseError& e) {
            // Without a backslash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole
            // name. In B:\SALES\NONE.DAT the last backslash is at 8, so the name starts at 9.
            const std::string local = name.substr(name.rfind('\\') + 1);
            EXPECT_NE(std::string(e.what()).find(local), std::string::npos) << e.what();
        }
    }
}

TEST_F(CourseFolderTest, ANameThatWouldLeaveTheFolderIsACourseError) {
    // Unlike a missing file, these make find itself throw. sub/INNER.DAT exists inside the folder
    // and is refused all the same, as a name may hold no further folder; "" and "B:" leave no name
    // at all.
    for (std::string name : {"..", ".", "../SECRET.DAT", "..\\SECRET.DAT", "B:..\\SECRET.DAT",
                             "B:\\SALES\\..\\SECRET.DAT", "sub/INNER.DAT", "sub\\INNER.DAT", "B:\\SALES\\..",
                             "/etc/passwd", "", "B:"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW((void)course.find(name), CourseError);
        EXPECT_THROW((void)course.require(name), CourseError);
    }
}

TEST_F(CourseFolderTest, ALinkMayNameAFileInsideTheFolderButNotOneOutsideIt) {
    const fs::path folder = outer.path() / "course";
    fs::create_symlink(folder / "sub" / "INNER.DAT", folder / "INSIDE.DAT");
    // A relative target is resolved from the link's own folder, so this one leads to SECRET.DAT
    // one level above the course.
    fs::create_symlink("../SECRET.DAT", folder / "OUTSIDE.DAT");
    fs::create_symlink("/etc/passwd", folder / "PASSWD.DAT");
    EXPECT_TRUE(fs::equivalent(course.require("INSIDE.DAT"), folder / "sub" / "INNER.DAT"));
    // The lower-case spelling shows that a link found by ignoring case is checked as well.
    for (std::string name : {"OUTSIDE.DAT", "outside.dat", "B:\\SALES\\PASSWD.DAT"}) {
        SCOPED_TRACE(name);
        try {
            (void)course.find(name);
            ADD_FAILURE() << "the link was followed out of the folder";
        } catch (const CourseError& e) {
            EXPECT_EQ(e.file(), course.localName(name)) << "the error names the file: " << e.what();
            EXPECT_NE(std::string(e.what()).find("outside the course folder"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace sc
