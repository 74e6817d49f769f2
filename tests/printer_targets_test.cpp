// The printer targets beyond the plain file: faults of the checked write path, how a
// sheet is laid out on pages, the PDF printers (pages, text and layout read back
// with poppler's pdfinfo and pdftotext), and the learner's default printer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <regex>
#include <thread>

#include "course_fixture.hpp"
#include "platform/checked_file.hpp"
#include "platform/cp437.hpp"
#include "platform/cups_printer.hpp"
#include "platform/pdf_printer.hpp"
#include "platform/printer.hpp"
#include "scoped_environment.hpp"

namespace sc::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// What a command prints on its standard output; nullopt when it fails.
std::optional<std::string> commandOutput(const std::string& command) {
    std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    return ::pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

bool havePoppler() { return commandOutput("pdfinfo -v") && commandOutput("pdftotext -v"); }

int pdfPages(const fs::path& pdf) {
    const auto info = commandOutput("pdfinfo '" + pdf.string() + "'");
    std::smatch m;
    if (!info || !std::regex_search(*info, m, std::regex("Pages:\\s+(\\d+)"))) return -1;
    return std::stoi(m[1]);
}

std::string pdfText(const fs::path& pdf, int page, const std::string& options = "") {
    const std::string p = std::to_string(page);
    return commandOutput("pdftotext -enc UTF-8 " + options + " -f " + p + " -l " + p + " '" + pdf.string() + "' -")
        .value_or("(pdftotext failed)");
}

// The lines of a page's text, without the blanks at their ends and without empty lines.
std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\n\f", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        while (!line.empty() && line.front() == ' ') line.erase(0, 1);
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

void printSheet(Printer& printer, const std::vector<std::string>& lines, bool trailingLineEnd = false) {
    printer.beginSheet();
    for (const auto& line : lines) {
        if (line == "\f") {
            printer.formFeed();
        } else {
            printer.line(line);
        }
    }
    if (trailingLineEnd) printer.line("");
    printer.endSheet();
}

class PrinterTargets : public ::testing::Test {
protected:
    const TemporaryFolder folder_{"salescourse-printers", "for the test"};
    const fs::path root = folder_.path();
};

TEST_F(PrinterTargets, TargetsAreCheckedForTheirFormOnly) {
    for (const std::string& target : std::vector<std::string>{"pdf:", "pdf-dir:", "lp:", "lp:two words", "lp:a/b/c", "lp:q#1", "lp:/inst", "lp:q/",
                               "lp:" + std::string(128, 'q'), "LP", "lp ", "pdf", "cups:q"}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(printerTargetProblem(target).empty());
        EXPECT_THROW((void)makePrinter(target), std::invalid_argument);
    }
    // Nothing is opened or asked when the printer is made: a queue that does not
    // exist or an unwritable path is a fault when a sheet is printed.
    for (const std::string& target : std::vector<std::string>{"pdf:out.pdf", "pdf-dir:/no/such/folder", "lp", "lp:Office_Laser", "lp:q/draft",
                               "lp:" + std::string(127, 'q'), "file:/dev/full", "pdf:/dev/full"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(printerTargetProblem(target), "");
        EXPECT_NE(makePrinter(target), nullptr);
    }
}

// A full disk, a missing folder, a folder that cannot be made: a fault with the
// reason, at the step that meets it, and again for the next sheet.
TEST_F(PrinterTargets, EveryWriteFailureIsAFaultWithItsReason) {
    writeFile(root / "plain-file", "x");
    const std::string missing = (root / "no-such-folder" / "sheet").string();
    struct Case {
        std::string target;
        bool atFirstLine;  // false: when the sheet ends
        std::string reason;
    } cases[] = {
        {"file:/dev/full", true, "cannot write /dev/full: the disk is full"},
        {"file:" + missing + ".prn", true, "cannot open " + missing + ".prn: " + std::strerror(ENOENT)},
        {"fail:9:/dev/full", true, "cannot write /dev/full: the disk is full"},
        {"pdf:/dev/full", false, "cannot write /dev/full: the disk is full"},
        {"pdf:" + missing + ".pdf", false, "cannot write " + missing + ".pdf: " + std::strerror(ENOENT)},
        {"pdf-dir:" + (root / "plain-file" / "sheets").string(), false,
         "cannot make the folder " + (root / "plain-file" / "sheets").string() + ": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        auto printer = makePrinter(c.target);
        for (int sheet = 1; sheet <= 2; ++sheet) {
            std::string fault;
            bool atFirstLine = false;
            printer->beginSheet();
            try {
                printer->line("REPORT \xC9\xCD\xBB");
            } catch (const PrinterFault& e) {
                atFirstLine = true;
                fault = e.what();
            }
            if (!atFirstLine) {
                printer->formFeed();
                try {
                    printer->endSheet();
                    ADD_FAILURE() << "the sheet was taken";
                } catch (const PrinterFault& e) {
                    fault = e.what();
                }
            }
            EXPECT_EQ(atFirstLine, c.atFirstLine) << "sheet " << sheet;
            EXPECT_EQ(fault.substr(0, c.reason.size()), c.reason) << "sheet " << sheet;
            EXPECT_EQ(fault.find('\n'), std::string::npos);
        }
        EXPECT_TRUE(printer->sheetFiles().empty());
    }
    EXPECT_FALSE(fs::exists(root / "no-such-folder"));
    EXPECT_EQ(readFile(root / "plain-file"), "x");
}

// Each page as text: rows joined by "\n", the strikes of a row by "|", no blanks at the ends.
std::vector<std::string> pagesOf(std::string_view sheet) {
    std::vector<std::string> out;
    for (const PrintedPage& page : layOutSheet(sheet)) {
        std::string text;
        for (std::size_t r = 0; r < page.rows.size(); ++r) {
            if (r > 0) text += '\n';
            for (std::size_t s = 0; s < page.rows[r].size(); ++s) {
                std::u32string strike = page.rows[r][s];
                while (!strike.empty() && strike.back() == U' ') strike.pop_back();
                if (s > 0) text += '|';
                for (char32_t g : strike) cp437::appendUtf8(text, g);
            }
        }
        out.push_back(text);
    }
    return out;
}

TEST(SheetLayout, PagesAreWhatThePrinterPutsOnPaper) {
    using Pages = std::vector<std::string>;
    const std::string eightyFive(85, 'x');
    std::string seventyLines;
    for (int i = 1; i <= 70; ++i) seventyLines += "L" + std::to_string(i) + "\r\n";
    struct {
        std::string sheet;
        Pages pages;
    } cases[] = {
        {"TITLE\r\n\r\n  Name\r\n\f", {"TITLE\n\n  Name"}},
        // The call sheet's form feed and then a line end: no second page.
        {"TITLE\r\n\f\r\n", {"TITLE"}},
        {"ONE\r\n\fTWO\r\n", {"ONE", "TWO"}},
        // Form feed after form feed is a blank sheet of paper, as on the printer.
        {"ONE\r\n\f\f", {"ONE", ""}},
        {"", {}},
        {"\r\n\r\n   \r\n", {}},
        // CR alone goes back over the row: the second strike underlines the first.
        {"Total\r_____\r\n", {"Total|_____"}},
        // A line beyond 80 columns goes on in the next row.
        {eightyFive + "\r\n\f", {std::string(80, 'x') + "\nxxxxx"}},
        // The cursor-right moves on without writing; 0 and 255 are blanks; the
        // other bytes are their code page 437 glyphs.
        {"a\x1c" "b\x00" "c\xff" "d \x01\x10\xFB\r\n\xC9\xCD\xBB\r\n"s, {"a b c d ☺►√\n╔═╗"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(cp437::toUtf8(c.sheet));
        EXPECT_EQ(pagesOf(c.sheet), c.pages);
    }
    // A form of 66 rows is full: the 67th line starts the next page.
    const Pages pages = pagesOf(seventyLines);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].substr(pages[0].rfind('\n') + 1), "L66");
    EXPECT_EQ(pages[1], "L67\nL68\nL69\nL70");
}

// The sheets of the call planning exercise: a first sheet of two pages (a form
// feed in the middle, and the line end after the last one), a second of one.
const std::vector<std::string> kSheetOne = {
    "                 CALL PLANNING SHEET",
    "",
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
    "\xBA \xFB Agenda \xBA",
    "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
    "\f",
    "Page two of the call sheet",
    "\f",
};
const std::vector<std::string> kSheetTwo = {"SITUATION FACTORS", "Caf\x82 au lait \x1c costs", "\f"};

TEST_F(PrinterTargets, APdfHasAPageForEveryPageOfEverySheetAndTheirTextOnly) {
    if (!havePoppler()) GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
    const fs::path pdf = root / "sheets.pdf";
    PdfPrinter printer(pdf, kA4Paper);
    EXPECT_FALSE(fs::exists(pdf)) << "nothing is written before a sheet ends";

    printSheet(printer, kSheetOne, /*trailingLineEnd=*/true);
    EXPECT_EQ(pdfPages(pdf), 2) << "the file is whole after every sheet";
    printSheet(printer, kSheetTwo);
    ASSERT_EQ(pdfPages(pdf), 3);
    EXPECT_EQ(printer.sheetFiles(), std::vector<fs::path>{pdf});

    // The sheet's own lines, glyphs and all, and nothing else on the page.
    using Lines = std::vector<std::string>;
    EXPECT_EQ(textLines(pdfText(pdf, 1)), (Lines{"CALL PLANNING SHEET", "╔══════════╗", "║ √ Agenda ║", "╚══════════╝"}));
    EXPECT_EQ(textLines(pdfText(pdf, 2)), Lines{"Page two of the call sheet"});
    EXPECT_EQ(textLines(pdfText(pdf, 3, "-layout")), (Lines{"SITUATION FACTORS", "Café au lait   costs"}));
    const auto info = commandOutput("pdfinfo '" + pdf.string() + "'").value_or("");
    EXPECT_NE(info.find("A4"), std::string::npos) << info;
    EXPECT_NE(info.find("CALL PLANNING SHEET"), std::string::npos) << "the title is the first sheet's: " << info;
    EXPECT_NE(commandOutput("pdffonts '" + pdf.string() + "'").value_or("").find("DejaVuSansMono"), std::string::npos);
}

TEST_F(PrinterTargets, APdfPageHolds80ColumnsCentredInAClearMargin) {
    if (!havePoppler()) GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
    for (const Paper& paper : {kA4Paper, kLetterPaper}) {
        SCOPED_TRACE(paper.width);
        const fs::path pdf = root / "columns.pdf";
        PdfPrinter printer(pdf, paper);
        printSheet(printer, {std::string(80, 'X'), std::string(40, ' ') + "MIDDLE", "\f"});
        // <word xMin="..." yMin="..." xMax="..." yMax="...">TEXT</word>
        const std::string boxes = pdfText(pdf, 1, "-bbox");
        const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(\w+)</word>)re");
        std::map<std::string, std::array<double, 4>> at;
        for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it) {
            at[(*it)[5]] = {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])};
        }
        ASSERT_EQ(at.size(), 2u) << boxes;
        const auto& row = at[std::string(80, 'X')];
        const double left = row[0], right = paper.width - row[2];
        EXPECT_GT(left, 36) << "half an inch at least";
        EXPECT_NEAR(left, right, 1.0) << "centred";
        EXPECT_GT(row[1], 36) << "below the top margin";
        // Column 41 starts half way along the 80.
        EXPECT_NEAR(at["MIDDLE"][0], (row[0] + row[2]) / 2, 0.5);
        // A whole form of 66 rows, at the pitch between the two, ends above the bottom margin.
        const double pitch = at["MIDDLE"][1] - row[1];
        EXPECT_GT(pitch, 10) << "no tighter than 7 lines an inch";
        EXPECT_LT(row[3] + 65 * pitch, paper.height - 36);
    }
}

// The run's PDF must never show a sheet that faulted: the learner got that one on
// the screen. The sheets before it stay whole in the file.
TEST_F(PrinterTargets, ASheetThatCouldNotBeWrittenIsNotInThePdfLater) {
    if (!havePoppler()) GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
    const fs::path pdf = root / "sheets.pdf";
    PdfPrinter printer(pdf, kA4Paper);
    printSheet(printer, {"FIRST SHEET", "\f"});
    fs::remove(pdf);
    fs::create_directory(pdf);  // the path cannot take a file now
    EXPECT_THROW(printSheet(printer, {"LOST SHEET", "\f"}), PrinterFault);
    fs::remove(pdf);
    printSheet(printer, {"THIRD SHEET", "\f"});
    ASSERT_EQ(pdfPages(pdf), 2);
    EXPECT_EQ(textLines(pdfText(pdf, 1)), std::vector<std::string>{"FIRST SHEET"});
    EXPECT_EQ(textLines(pdfText(pdf, 2)), std::vector<std::string>{"THIRD SHEET"});
}

TEST_F(PrinterTargets, APdfFolderGetsAFileForEachSheetNamedAfterItAndTheDay) {
    const fs::path folder = root / "Documents" / "Sales";  // made when missing
    PdfFolderPrinter printer(folder, kLetterPaper, [] { return std::string("2024-03-05"); });
    writeFile(root / "keep.pdf", "");
    printSheet(printer, kSheetOne, true);
    printSheet(printer, kSheetTwo);
    printSheet(printer, {"  Call Planning Sheet  ", "\f"});
    const std::vector<fs::path> expected = {folder / "call-planning-sheet-2024-03-05.pdf",
                                            folder / "situation-factors-2024-03-05.pdf",
                                            folder / "call-planning-sheet-2024-03-05-2.pdf"};
    EXPECT_EQ(printer.sheetFiles(), expected);
    for (const auto& file : expected) EXPECT_EQ(readFile(file).substr(0, 5), "%PDF-") << file;
    if (havePoppler()) {
        EXPECT_EQ(pdfPages(expected[0]), 2);
        EXPECT_EQ(pdfPages(expected[1]), 1);
        EXPECT_EQ(textLines(pdfText(expected[2], 1)), std::vector<std::string>{"Call Planning Sheet"});
    }

    // A name taken in an earlier run is never written over.
    const std::string earlier = readFile(expected[1]);
    PdfFolderPrinter again(folder, kLetterPaper, [] { return std::string("2024-03-05"); });
    printSheet(again, {"SITUATION FACTORS", "second run", "\f"});
    EXPECT_EQ(again.sheetFiles(), std::vector<fs::path>{folder / "situation-factors-2024-03-05-2.pdf"});
    EXPECT_EQ(readFile(expected[1]), earlier);
}

TEST(SheetFileName, IsTheTitlesWordsInLowerCase) {
    const std::pair<std::string, std::string> cases[] = {
        {"CALL PLANNING SHEET", "call-planning-sheet"},
        {"  Objective/Benefit/Feature  Chart ", "objective-benefit-feature-chart"},
        {"Caf\x82 No. 2", "caf-no-2"},
        {"\xC9\xCD\xBB", "sheet"},
        {"", "sheet"},
        {"../../etc/passwd", "etc-passwd"},
        {std::string(70, 'a'), std::string(60, 'a')},
    };
    for (const auto& [title, name] : cases) EXPECT_EQ(sheetFileName(title), name) << title;
    EXPECT_EQ(sheetTitle("\r\n \x1c \r\n  CALL \x1c SHEET  \r\nnext\r\n"), "CALL   SHEET");
}

TEST_F(PrinterTargets, ALearnerWhoPrintsAndNamesNoPrinterGetsPdfsInTheDocumentsFolder) {
    ScopedEnvironment env;
    env.set("HOME", root.string());
    env.set("XDG_CONFIG_HOME", (root / "config").string());
    env.set("XDG_DOCUMENTS_DIR", std::nullopt);
    EXPECT_EQ(documentsFolder(), root / "Documents");
    EXPECT_EQ(defaultPrinterTarget(2), "pdf-dir:" + (root / "Documents").string());
    EXPECT_EQ(defaultPrinterTarget(1), "none");
    EXPECT_EQ(printerTargetProblem(defaultPrinterTarget(2)), "");

    // The folder xdg-user-dirs names, and the one the environment names over it.
    fs::create_directories(root / "config");
    writeFile(root / "config" / "user-dirs.dirs",
              "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
              "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(documentsFolder(), root / "Dokumente");
    env.set("XDG_DOCUMENTS_DIR", "/srv/papers");
    EXPECT_EQ(documentsFolder(), fs::path("/srv/papers"));
}

TEST_F(PrinterTargets, TheCheckedWritePathReplacesFilesWholeAndDevicesInPlace) {
    // Through a link, the file it names gets the new content and the link stays.
    writeFile(root / "real.pdf", "old");
    ::chmod((root / "real.pdf").c_str(), 0600);
    fs::create_symlink("real.pdf", root / "link.pdf");
    replaceFileContent(root / "link.pdf", "new content");
    EXPECT_TRUE(fs::is_symlink(root / "link.pdf"));
    EXPECT_EQ(readFile(root / "real.pdf"), "new content");
    EXPECT_EQ(fs::status(root / "real.pdf").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // A pipe (as a device would be) is written in place, never renamed over.
    const fs::path fifo = root / "printer.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = readFile(fifo); });
    replaceFileContent(fifo, "to the device\r\n\f");
    reader.join();
    EXPECT_EQ(received, "to the device\r\n\f");
    EXPECT_TRUE(fs::is_fifo(fifo));

    // A new file is made only where there is none.
    try {
        writeNewFile(root / "real.pdf", "x");
        ADD_FAILURE() << "an existing file was written over";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(e.error(), EEXIST);
    }
    EXPECT_EQ(readFile(root / "real.pdf"), "new content");
    // No temporary file is left behind.
    for (const auto& entry : fs::directory_iterator(root)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

TEST(SheetTextForQueue, IsUtf8WithTheLineEndsAndFormFeedsAndNoEmptyLastPage) {
    EXPECT_EQ(sheetTextForQueue("NAME \x1c Jo \xC9\xCD\xBB \xFB\r\n\f\r\n"), "NAME   Jo ╔═╗ √\r\n\f");
    EXPECT_EQ(sheetTextForQueue("ONE\r\n\fTWO\r\n"), "ONE\r\n\fTWO\r\n");
    EXPECT_EQ(sheetTextForQueue("NO FEED\r\n\r\n"), "NO FEED\r\n\r\n");
}

}  // namespace
}  // namespace sc::test
