// Help boxes and their text art, both ways, the faults of a text art by line,
// and the limits of the chart programs' help buffer.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "authoring/authoring_error.hpp"
#include "authoring/helpbox_converter.hpp"
#include "course_fixture.hpp"
#include "platform/memory_image.hpp"

namespace sc {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The sample mixes what the format allows: comments, hex digits in either case, and blanks after a
// closing bar. Keys a and b stand for attribute bytes, and the attribute rows mirror the character
// rows cell by cell.
const std::string kArt =
    "# a help box\n"
    "rows 2\n"
    "columns 3\n"
    "colours\n"
    "a = 1F    # white on blue\n"
    "b = 4e\n"
    "characters\n"
    "|╔═╗|\n"
    "|║x║|  \n"
    "attributes\n"
    "|aab|\n"
    "|bba|\n";

// A help file of rows x columns cells, each cell's character and attribute from `cell`.
Bytes helpFile(int rows, int columns, std::uint8_t (*character)(int), std::uint8_t (*attribute)(int)) {
    // Rows and columns are 16-bit words, low byte first; the zero high bytes limit this helper to
    // counts below 256.
    Bytes payload = {static_cast<std::uint8_t>(rows), 0, static_cast<std::uint8_t>(columns), 0};
    // The index runs along the rows, and each cell is two bytes, the character before its
    // attribute. The callbacks are plain function pointers, so the lambdas passed in cannot
    // capture anything.
    for (int i = 0; i < rows * columns; ++i) {
        payload.push_back(character(i));
        payload.push_back(attribute(i));
    }
    return makeMemoryImage(payload);
}

// The length 0x10 is 4 bytes of size plus 2 * 3 cells of 2 bytes. Characters become their code
// page 437 bytes, ╔ to C9 for example, and the attribute row aab becomes 1F, 1F, 4E.
TEST(HelpBoxConverter, TextArtBecomesTheCellsOfAHelpFile) {
    const Bytes expected = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x10, 0x00,  // the memory-image header, 16 bytes
                            0x02, 0x00, 0x03, 0x00,                    // 2 rows, 3 columns
                            0xC9, 0x1F, 0xCD, 0x1F, 0xBB, 0x4E,        // ╔═╗
                            0xBA, 0x4E, 'x',  0x4E, 0xBA, 0x1F};       // ║x║
    const Bytes file = helpFileFromHelpText(kArt, "OBJE.help");
    EXPECT_EQ(file, expected);
    // The regenerated text may be laid out differently from the sample; what must match is the
    // file it builds.
    EXPECT_EQ(helpFileFromHelpText(helpTextFromHelpFile(file, "OBJE.HLP"), "OBJE.help"), file);
    EXPECT_TRUE(helpBoxProblems(file).empty());
}

TEST(HelpBoxConverter, EveryByteAndWhatTheCellsDoNotHoldComeBack) {
    // All 256 characters and 70 attributes, a header from another segment, bytes after the cells and after the file.
    Bytes file = helpFile(
        16, 16, [](int i) { return static_cast<std::uint8_t>(i); },
        [](int i) { return static_cast<std::uint8_t>(i % 70); });
    // Bytes 1 and 2 hold the segment, low byte first, so 00 70 reads as 7000.
    file[1] = 0x00, file[2] = 0x70;
    // The payload length is in bytes 5 and 6: 4 + 256 * 2 = 516, stored as 04 02.
    const std::size_t length = file[5] | file[6] << 8;
    file.insert(file.end(), {0x12, 0x34});
    // Raising the length to 518, stored as 06 02, makes 12 34 part of the payload, so the text
    // calls them extra. The 1A added afterwards is not counted, so it is the tail.
    file[5] = static_cast<std::uint8_t>((length + 2) & 0xFF), file[6] = static_cast<std::uint8_t>((length + 2) >> 8);
    file.push_back(0x1A);
    const std::string text = helpTextFromHelpFile(file, "BENE.HLP");
    EXPECT_NE(text.find("segment 7000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("extra 1234\n"), std::string::npos);
    EXPECT_NE(text.find("tail 1A\n"), std::string::npos);
    EXPECT_NE(text.find("|\u2400\u263A\u263B"), std::string::npos) << "byte 0 is written as the NUL symbol";
    EXPECT_EQ(helpFileFromHelpText(text, "BENE.help"), file);
}

TEST(HelpBoxConverter, FaultsNameTheLine) {
    // An empty `where` is for faults of the text as a whole, which have no line to name; then just
    // the file name is looked for. An exception of another type is not caught here and fails the
    // test.
    auto expectFault = [](const std::string& text, const std::string& where, const std::string& what) {
        try {
            helpFileFromHelpText(text, "FEAT.help");
            ADD_FAILURE() << "no error for " << text;
        } catch (const AuthoringError& e) {
            EXPECT_NE(std::string(e.what()).find("FEAT.help" + where), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(what), std::string::npos) << e.what();
        }
    };
    const std::string head = "colours\na = 07\ncharacters\n";
    expectFault(head + "|ab|\n|abc|\nattributes\n|aa|\n|aaa|\n", ":5:", "3 cells; the box is 2 wide");
    expectFault(head + "|ab|\nattributes\n|az|\n", ":6:", "colour key z");
    // The three bytes are the UTF-8 form of the euro sign, which code page 437 has no byte for.
    expectFault(head + "|a\xE2\x82\xAC|\nattributes\n|aa|\n", ":4:", "U+20AC");
    // A missing row can be noticed only once the text has ended, so no line is expected in the
    // message.
    expectFault(head + "|ab|\nattributes\n", "", "1 rows of characters but 0 rows of attributes");
    expectFault("colours\na = 1G\n", ":2:", "two hex digits");
    expectFault("rows 3\ncharacters\n|a|\nattributes\n|a|\n", "", "says rows 3");
    expectFault("size 3x4\n", ":1:", "unknown line");
    expectFault(head + "|ab\n", ":4:", "between two bars");
}

TEST(HelpBoxConverter, ProblemsAreTheHelpBuffersLimits) {
    auto blank = [](int) { return std::uint8_t{' '}; };
    auto grey = [](int) { return std::uint8_t{0x07}; };
    EXPECT_TRUE(helpBoxProblems(helpFile(25, 61, blank, grey)).empty()) << "1525 cells in 3054 bytes";
    // 26 rows of 10 columns are just 260 cells, so the row limit is the single one broken.
    const auto tall = helpBoxProblems(helpFile(26, 10, blank, grey));
    ASSERT_EQ(tall.size(), 1u);
    EXPECT_EQ(tall[0], "has 26 rows; a help box has at most 25");
    const auto wide = helpBoxProblems(helpFile(2, 81, blank, grey));
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_NE(wide[0].find("81 columns"), std::string::npos);
    // 20 * 78 is 1560 cells and 4 + 3120 = 3124 bytes, which breaks two limits while rows and
    // columns stay within theirs. The byte problem is expected first.
    const auto big = helpBoxProblems(helpFile(20, 78, blank, grey));
    ASSERT_EQ(big.size(), 2u);
    EXPECT_NE(big[0].find("3124 bytes, more than the 3082 of the help buffer"), std::string::npos) << big[0];
    EXPECT_NE(big[1].find("1560 cells"), std::string::npos);
    Bytes cut = helpFile(2, 2, blank, grey);
    // Four cells need 4 + 8 = 12 bytes. Only the length in the header shrinks; the vector keeps
    // its bytes, so the check has to go by the header.
    cut[5] = 6;  // the header now holds fewer bytes than the cells need
    EXPECT_NE(helpBoxProblems(cut).at(0).find("which needs 12 bytes"), std::string::npos);
}

TEST(HelpBoxConverter, TheHelpboxCommandConvertsByTheFilesExtensions) {
    const TemporaryFolder dirFolder("salescourse-helpbox-cli", "for the test");
    const std::filesystem::path& dir = dirFolder.path();
    test::writeFile(dir / "OBJE.help", kArt);
    auto run = [&](const std::string& args) {
        const int status = std::system((std::string(SALESCOURSE_BINARY) + " helpbox " + args + " 2>/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The opening quote is here and the closing one follows the file name in each argument, so the
    // shell sees every path as one word.
    const std::string d = "'" + dir.string() + "/";
    ASSERT_EQ(run(d + "OBJE.help' " + d + "OBJE.HLP'"), 0);
    // A .txt target is accepted for the text form too, so .help is not the one extension that
    // means text.
    ASSERT_EQ(run(d + "OBJE.HLP' " + d + "again.txt'"), 0);
    // Both texts are converted before they are compared, because comments and spacing of the
    // sample are not stored in a help file.
    EXPECT_EQ(helpFileFromHelpText(test::readFile(dir / "again.txt"), "again.txt"),
              helpFileFromHelpText(kArt, "OBJE.help"));
    EXPECT_EQ(run(d + "OBJE.help' " + d + "OBJE.png'"), 1);
}

}  // namespace
}  // namespace sc
