/*
 * Writes small memory image files into a temporary folder and checks that loading them gives back
 * the stated bytes or a course error. An image is a seven-byte header, made of a mark and then
 * segment, offset and length with the low byte first, followed by the payload. The tests build one
 * with makeMemoryImage or by hand, put it on disk through the fixture and load it with a capacity,
 * the largest payload allowed. The fixture writes to one fixed name, so each write replaces the
 * file before it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/course_error.hpp"
#include "platform/memory_image.hpp"

namespace sc {
namespace {

namespace fs = std::filesystem;

class MemoryImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder's, so two tests running at the same time don't
        // share files.
        dir_ = fs::path(::testing::TempDir()) /
               ("memory_image_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An aborted run may have left its folder behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::vector<std::uint8_t>& bytes) {
        const fs::path path = dir_ / "LOGO.SCR";
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // file before the path is returned and read.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Loads the file as the course's "LOGO.SCR" and returns the course error's text.
    std::string loadError(const fs::path& path, std::size_t capacity) {
        try {
            (void)loadMemoryImage(path, "LOGO.SCR", capacity);
        } catch (const CourseError& e) {
            EXPECT_EQ(e.file(), "LOGO.SCR");
            return e.what();
        }
        // The empty text returned after this makes the caller's search fail too.
        ADD_FAILURE() << "the image loaded";
        return {};
    }

    fs::path dir_;
};

TEST_F(MemoryImageTest, AnImageMadeForTheColourScreenLoadsBack) {
    // The payload contains the mark 0xFD and the end-of-file byte 0x1A, so a loader that went by
    // content instead of length would go wrong.
    const std::vector<std::uint8_t> payload = {0x00, 0xFD, 0x55, 0xAA, 0xFF, 0x1A};
    const auto file = makeMemoryImage(payload);
    // Segment 0xB800 is stored as 00 B8, offset 0 as 00 00 and the length 6 as 06 00.
    const std::vector<std::uint8_t> header = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x06, 0x00};
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 7), header);
    EXPECT_EQ(loadMemoryImage(write(file), "LOGO.SCR", 16384), payload);

    // A trailing end-of-file byte after the stated length is not part of the image.
    auto withEof = file;
    withEof.push_back(0x1A);
    // The capacity is exactly 6, so the extra byte must not count against it either.
    EXPECT_EQ(loadMemoryImage(write(withEof), "LOGO.SCR", payload.size()), payload);

    // Segment and offset do not matter; a length over 255 uses both bytes.
    std::vector<std::uint8_t> big = {0xFD, 0x34, 0x12, 0x10, 0x00, 0x2C, 0x01};
    // The length bytes 2C 01 mean 0x2C + 256 = 300.
    big.resize(7 + 300, 0x77);
    EXPECT_EQ(loadMemoryImage(write(big), "LOGO.SCR", 16384), std::vector<std::uint8_t>(300, 0x77));

    // The length field has 16 bits: 65535 is the most it can state, and 65536 would wrap to 0.
    EXPECT_THROW((void)makeMemoryImage(std::vector<std::uint8_t>(65536)), std::length_error);
}

TEST_F(MemoryImageTest, BadFilesAreCourseErrorsNamingTheCourseFile) {
    const auto good = makeMemoryImage(std::vector<std::uint8_t>(100, 0x11));

    auto wrongMark = good;
    wrongMark[0] = 0xFE;
    EXPECT_NE(loadError(write(wrongMark), 16384).find("not a memory image"), std::string::npos);

    auto cut = good;
    // The header still promises 100 bytes but only 99 follow.
    cut.resize(7 + 99);
    EXPECT_NE(loadError(write(cut), 16384).find("100"), std::string::npos);
    EXPECT_NE(loadError(write({0xFD, 0x00, 0xB8}), 16384).find("header"), std::string::npos);

    EXPECT_NE(loadError(write(good), 99).find("more than the 99"), std::string::npos);
    EXPECT_EQ(loadMemoryImage(write(good), "LOGO.SCR", 100).size(), 100u);  // exactly the capacity fits

    EXPECT_NE(loadError(dir_ / "missing.scr", 16384).find("cannot read"), std::string::npos);
    EXPECT_NE(loadError(dir_, 16384).find("cannot read"), std::string::npos);  // a folder
}

}  // namespace
}  // namespace sc
