// Printer targets: the bytes a file printer writes, and the targets that fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/printer.hpp"
#include "platform/temporary_folder.hpp"

namespace sc {
namespace {

namespace fs = std::filesystem;

// The path of `name` in `folder`, as a printer target names it.
std::string file(const TemporaryFolder& folder, const std::string& name) { return (folder.path() / name).string(); }

// Opened in binary so that "\r\n" and other control bytes come back unchanged. A file that cannot
// be opened gives an empty string, just as an empty file does.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Printer, AFilePrinterWritesExactlyTheBytesSent) {
    const TemporaryFolder tmp("sc-printer", "for the test");
    const std::string out = file(tmp, "sheet.prn");
    auto printer = makePrinter("file:" + out);
    printer->beginSheet();
    printer->line("NAME: Jo");
    printer->line("");
    // Control codes and bytes above 0x7F must go through untranslated. The blank after \xBB also
    // ends that hex escape.
    printer->line("\xC9\xCD\xBB \x01\x10");
    printer->formFeed();
    printer->endSheet();
    printer->beginSheet();
    printer->line("  two  ");
    printer->formFeed();
    printer->endSheet();
    // A line gains "\r\n", so the empty one is those two bytes alone; a form feed is a lone "\f",
    // and beginning or ending a sheet adds nothing.
    EXPECT_EQ(contents(out), "NAME: Jo\r\n\r\n\xC9\xCD\xBB \x01\x10\r\n\f  two  \r\n\f");
}

TEST(Printer, TheFileIsMadeAnewWhenThePrinterIsMade) {
    const TemporaryFolder tmp("sc-printer", "for the test");
    const std::string out = file(tmp, "sheet.prn");
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the printer is made.
    std::ofstream(out) << "an old run's sheet\r\n\f";
    auto printer = makePrinter("file:" + out);
    EXPECT_EQ(contents(out), "");
    printer->line("new");
    // Read with the sheet unfinished and the printer still alive: a line must reach the file as it
    // is sent.
    EXPECT_EQ(contents(out), "new\r\n");
}

TEST(Printer, NoPrinterFailsEveryLineAndFormFeed) {
    auto printer = makePrinter("none");
    EXPECT_THROW(printer->line("x"), PrinterFault);
    EXPECT_THROW(printer->line(""), PrinterFault);
    EXPECT_THROW(printer->formFeed(), PrinterFault);
}

TEST(Printer, AFailingPrinterFailsFromItsNthLineOnCountedOverTheRun) {
    const TemporaryFolder tmp("sc-printer", "for the test");
    const std::string out = file(tmp, "partial.prn");
    // The count runs on across sheets and leaves out form feeds: "one" is 1, "two" is 2 and
    // "three" is the failing 3. Were the form feed counted, "two" would already fail.
    auto printer = makePrinter("fail:3:" + out);
    printer->beginSheet();
    printer->line("one");
    printer->formFeed();
    printer->endSheet();
    printer->beginSheet();
    printer->line("two");
    EXPECT_THROW(printer->line("three"), PrinterFault);
    EXPECT_THROW(printer->line("four"), PrinterFault);
    EXPECT_THROW(printer->formFeed(), PrinterFault);
    EXPECT_EQ(contents(out), "one\r\n\ftwo\r\n");

    auto first = makePrinter("fail:1");
    EXPECT_THROW(first->line("x"), PrinterFault);
    EXPECT_THROW(first->line("y"), PrinterFault);

    auto second = makePrinter("fail:2");
    EXPECT_NO_THROW(second->line("x"));
    EXPECT_THROW(second->line("y"), PrinterFault);
}

TEST(Printer, MalformedTargetsAreRefusedWithAReason) {
    // The count must be a whole number from 1 up, a path must follow its colon, and the kinds are
    // matched in lower case.
    for (std::string target : {"fail:0", "fail:x", "fail:", "fail:-1", "fail:2x", "fail:2:", "file:", "lpt1", "",
                               "NONE", "none:", "file"}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(printerTargetProblem(target).empty());
        EXPECT_THROW((void)makePrinter(target), std::invalid_argument);
    }
    for (std::string target : {"none", "file:out.prn", "fail:1", "fail:12", "fail:3:out.prn"}) {
        EXPECT_EQ(printerTargetProblem(target), "") << target;
    }
}

TEST(Printer, AnUnwritableFileFailsAtTheFirstLine) {
    const TemporaryFolder tmp("sc-printer", "for the test");
    const std::string missing = file(tmp, "no-such-folder") + "/sheet.prn";
    for (const std::string& target : {"file:" + missing, "fail:5:" + missing, "file:" + file(tmp, "")}) {
        SCOPED_TRACE(target);
        // Outside the try block, so an exception from making the printer would fail the test: the
        // fault belongs to the first line.
        auto printer = makePrinter(target);
        try {
            printer->line("x");
            ADD_FAILURE() << "the line was taken";
        } catch (const PrinterFault& e) {
            // With an empty name, file() gives the folder's path with a closing separator, which
            // all three targets contain.
            EXPECT_NE(std::string(e.what()).find(file(tmp, "")), std::string::npos) << "names the file: " << e.what();
        }
        EXPECT_THROW(printer->line("x"), PrinterFault);
        EXPECT_THROW(printer->formFeed(), PrinterFault);
        EXPECT_THROW(printer->endSheet(), PrinterFault);
    }
    EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
}  // namespace sc
