// What the program says when something is wrong says what is wrong: the reason
// and the file, whole, never cut short by a NUL byte, and in words a learner
// knows (a full disk says so); course bytes never reach the log raw; a course
// folder's name shows on the player's screens in what code page 437 has.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include "course_fixture.hpp"
#include "play_runner.hpp"
#include "platform/checked_file.hpp"
#include "platform/course_error.hpp"
#include "platform/course_log.hpp"
#include "platform/temporary_folder.hpp"
#include "scoped_environment.hpp"
#include "screen_script.hpp"
#include "state/course_settings.hpp"

namespace sc {
namespace {

using namespace sc::test;
namespace fs = std::filesystem;

// Runs the player as a separate process on a course in the fixture's folder and reads its exit
// status and stderr.
class NativeMessages : public CourseFixture {
protected:
    // The state folder is always named, so these runs don't depend on the environment to find one.
    std::vector<std::string> args(std::vector<std::string> more = {}) const {
        std::vector<std::string> all = {courseDir.string(), "--frontend", "headless", "--state-dir", stateDir.string()};
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }
};

TEST_F(NativeMessages, EachFaultOfARunIsSaidWholeWithItsReason) {
    writeScript(script(4, {"16", stop()}));
    const fs::path toml = courseDir / "course.toml";
    const fs::path keys = root / "keys";
    struct Case {
        const char* what;
        std::function<void()> setUp;       // after the course.toml and the key file are taken away
        std::vector<std::string> more;     // arguments after the course's own
        // In these cases a bad settings or key file ends with 1, and a fault met in the course's
        // own script with 2.
        int status;
        std::string said;                  // a part of stderr
        PlayLimits limits = {};
    };
    // Most expected texts end with the line break, so a message that was cut short or ran on would
    // not match. The file name with the NUL is checked only up to the character after it, which is
    // enough to show that the NUL didn't end the text.
    const std::vector<Case> cases = {
        {"a title of 10 MB",
         [&] { writeFile(toml, "title = \"" + std::string(10u << 20, 'x') + "\"\n"); }, {}, 1,
         toml.string() + ": key 'title': expected a text of at most 60 characters\n"},
        {"a title of blanks", [&] { writeFile(toml, "title = \"   \"\n"); }, {}, 1,
         toml.string() + ": key 'title': expected one line of 1 to 60 characters, not only blanks\n"},
        {"a NUL in a key", [&] { writeFile(toml, "\"learner\\u0000x\" = 1\n"); }, {}, 1,
         toml.string() + ": unknown key 'learner\\0x'\n"},
        {"course.toml a folder", [&] { fs::create_directories(toml); }, {}, 1,
         toml.string() + ": a folder, not a settings file\n"},
        {"course.toml a FIFO", [&] { ASSERT_EQ(::mkfifo(toml.c_str(), 0600), 0); }, {}, 1,
         toml.string() + ": not a regular file (a settings file is a text file)\n"},
        {"a NUL in a course file name",
         [&] { writeScript(script(4, {openText(std::string("DE\0X", 4))})); }, {}, 2,
         "the file name \"DE\\0X"},
        {"the key file a folder", [&] { fs::create_directories(keys); }, {"--keys-file", keys.string()}, 1,
         "cannot read the key file " + keys.string() + ": Is a directory\n"},
        {"no key file", [] {}, {"--keys-file", keys.string()}, 1,
         "cannot read the key file " + keys.string() + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left a file, a folder or a FIFO here; remove_all takes each of
        // them, and a missing path is no error. The state folder goes too, so that no run
        // continues from an earlier one.
        fs::remove_all(toml);
        fs::remove_all(keys);
        fs::remove_all(stateDir);
        // Written before setUp because one case replaces the script with its own, and the cases
        // after it need the plain one back.
        writeScript(script(4, {"16", stop()}));
        c.setUp();
        const PlayRun run = play(args(c.more), c.limits);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
}

TEST_F(NativeMessages, WithoutHomeATemporaryFolderThatIsMissingIsSaidSo) {
    writeScript(script(4, {"16", stop()}));
    const std::string missing = (root / "missing").string();
    PlayLimits limits;
    // Empty values count as not set, so the search for a state folder gets as far as TMPDIR. The
    // arguments below are written out because args() would name a state folder and skip that
    // search.
    limits.env = {{"HOME", ""}, {"XDG_STATE_HOME", ""}, {"TMPDIR", missing}};
    const PlayRun run = play({courseDir.string(), "--frontend", "headless"}, limits);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no folder for the learner's state: no HOME is set, and TMPDIR is " + missing +
                           ", which is not a folder (No such file or directory); use --state-dir\n"),
              std::string::npos)
        << run.err;

    // The limits above applied to the child process; TemporaryFolder runs in this one, so TMPDIR
    // has to change here as well.
    const ScopedEnvironment environment{{"TMPDIR", missing.c_str()}};
    try {
        TemporaryFolder folder("salescourse-check", "for the check");
        FAIL() << "made " << folder.path();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), ("no temporary folder can be made for the check: TMPDIR is " + missing +
                                ", which is not a folder (No such file or directory)")
                                   .c_str());
    }
}

TEST_F(NativeMessages, AKeyFileFromAPipeIsReadToItsEnd) {
    writeScript(script(4, {"16", stop()}));
    // As --keys-file <(...) gives it: /dev/fd/N, a pipe that holds the keys and ends.
    // The last key is no key, which the run can say only once it has read the pipe.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    // These 4006 bytes fit into the pipe's buffer, so the write below finishes although nobody is
    // reading yet.
    const std::string keys = std::string(4000, ' ') + "{Nope}";
    ASSERT_EQ(::write(pipe[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    ::close(pipe[1]);
    // The child opens this path through the descriptor it inherits, so the read end stays open
    // until play() returns. The write end has to be closed before the run, or the reader would
    // wait forever for the end of the pipe.
    const std::string path = "/dev/fd/" + std::to_string(pipe[0]);
    const PlayRun run = play(args({"--keys-file", path}));
    ::close(pipe[0]);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("key script: unknown key {Nope}"), std::string::npos) << run.err;
}

TEST(NativeMessageWords, AFullDiskIsSaidSoAndCourseBytesReachTheLogPrintable) {
    // The flag says whether the failure came from a sync. EIO is read as a full disk only then;
    // from a plain write it keeps the system's own words.
    EXPECT_EQ(writeFailureReason(ENOSPC, false), "the disk is full");
    EXPECT_EQ(writeFailureReason(EIO, true), "the disk is full") << "a sync that finds no room";
    EXPECT_EQ(writeFailureReason(EIO, false), "Input/output error");
    EXPECT_EQ(writeFailureReason(EFBIG, false), "File too large");
    try {
        // On Linux every write to /dev/full fails with ENOSPC, which gives a full disk without
        // filling one.
        CheckedFile full("/dev/full", CheckedFile::Open::Truncate);
        // The error has to surface in write() itself, as the next line already fails the test.
        full.write("x");
        FAIL();
    } catch (const FileWriteError& e) {
        EXPECT_STREQ(e.what(), "cannot write /dev/full: the disk is full");
    }
    EXPECT_FALSE(diskIsFull(fs::temp_directory_path()));

    // what() is a C string, so a raw NUL in the file name would end the message after "F". Both
    // texts are built with explicit lengths to get the NUL in.
    EXPECT_STREQ(CourseError(std::string("a\0b", 3), std::string("F\0G", 3), 4).what(), "F\\0G, record 4: a\\0b");

    const TemporaryFolder folder("salescourse-log", "for the test");
    {
        // The inner block destroys the log before the file is read back.
        CourseLog log;
        ASSERT_TRUE(log.open(folder.path() / "course.log"));
        // An escape sequence that would set a terminal's title: the escape and bell bytes each
        // become a question mark, and the printable characters between them stay.
        log.programStart("driver", "\x1B]0;title\x07");
        log.warning("bad \x01 byte \x9B");
    }
    EXPECT_EQ(readFile(folder.path() / "course.log"), "start driver (?]0;title?)\nwarning: bad ? byte ?\n");
}

TEST(NativeMessageWords, AFolderNameShowsWhatCodePage437HasOrAPlainName) {
    // Ü ï ö é are code page 437's; the two ideographs are not.
    EXPECT_EQ(titleFromFolder("/courses/\xC3\x9Cn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"),
              "\x9An\x8B" "c\x94" "d\x82 ??");
    // When no character can be shown, a plain title replaces a row of question marks. The slash at
    // the end doesn't make the name empty.
    EXPECT_EQ(titleFromFolder("/courses/\xE6\x97\xA5\xE6\x9C\xAC/"), "Sales course");
    EXPECT_EQ(titleFromFolder("/courses/a\x01" "b\x1B[31mc"), "a?b?[31mc");
    // Cut to 60 characters, the same limit that course.toml's title has.
    EXPECT_EQ(titleFromFolder("/courses/" + std::string(70, 'x')), std::string(60, 'x'));
}

}  // namespace
}  // namespace sc
