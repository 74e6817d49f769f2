#pragma once
// The line printer. Programs send sheets line by line; any failure of the target
// reaches them as a PrinterFault, which they handle with their screen fallback.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/checked_file.hpp"

namespace sc {

// The printer failed. The text is the reason on one line, for the course log; what
// the learner sees is the program's own fallback.
class PrinterFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Printer {
public:
    virtual ~Printer() = default;
    // A sheet is a run of lines ended by a form feed. A sheet that a fault left
    // unfinished is given up when the next one begins.
    virtual void beginSheet() {}
    // Sends the bytes of one line followed by CR LF.
    virtual void line(std::string_view bytes) = 0;
    // Sends a form feed (code 12), which ends the printed page.
    virtual void formFeed() = 0;
    // The sheet is complete: everything sent must have reached the target.
    virtual void endSheet() {}
    // The files that finished sheets of this run went to, in the order they were
    // made; empty for a printer that is no file.
    virtual std::vector<std::filesystem::path> sheetFiles() const { return {}; }
};

// What is wrong with a printer target, or an empty text when it is well formed.
// Only the form is checked: whether a file can be written or a queue exists shows
// when a sheet is printed, as a PrinterFault.
std::string printerTargetProblem(std::string_view target);

// The printer a target names: "file:PATH", "pdf:PATH", "pdf-dir:FOLDER", "lp",
// "lp:QUEUE", "none", "fail:N" or "fail:N:PATH". Nothing is opened or asked yet.
// An unknown or malformed target is std::invalid_argument, and so is one whose
// printer this build leaves out (the browser's has no PDF or CUPS printer).
// Made in printer_factory.cpp, which links the printers of system libraries.
std::unique_ptr<Printer> makePrinter(std::string_view target);

// "fail:N" or "fail:N:PATH" without its "fail:": the failing line and the file.
struct FailTarget {
    long line = 0;
    std::optional<std::string> path;
};
std::optional<FailTarget> parseFailTarget(std::string_view rest);

// The learner's documents folder: XDG_DOCUMENTS_DIR (from the environment or the
// user-dirs.dirs file), else Documents in the home folder.
std::filesystem::path documentsFolder();

// The printer of a learner who names none: when the results are printed
// (outputMode 2), a PDF of each sheet in the documents folder; otherwise none.
std::string defaultPrinterTarget(long outputMode);

// The title of a sheet: its first line with text, without the blanks around it
// (code page 437 bytes); empty for a sheet without text.
std::string sheetTitle(std::string_view sheet);

// A printer that takes the whole sheet before it delivers it: a PDF page is drawn,
// and a print job sent, only for a complete sheet, so a fault in the middle of a
// sheet never leaves half of it printed.
class SheetPrinter : public Printer {
public:
    void beginSheet() override;
    void line(std::string_view bytes) override;
    void formFeed() override;
    void endSheet() override;

protected:
    // The sheet's bytes as sent: code page 437, CR LF, form feeds.
    virtual void deliver(std::string_view sheet) = 0;

private:
    std::string sheet_;
};

// Writes the bytes exactly as sent. The file is made anew when the printer is made;
// each sheet is added at its end, and is synced and closed when the sheet ends.
class FilePrinter : public Printer {
public:
    explicit FilePrinter(std::string path);
    void line(std::string_view bytes) override;
    void formFeed() override;
    void endSheet() override;
    std::vector<std::filesystem::path> sheetFiles() const override;

private:
    void open();
    void send(std::string_view bytes);
    std::filesystem::path path_;
    CheckedFile file_;
    bool sheetDone_ = false;
};

// No printer attached: every line fails.
class NoPrinter : public Printer {
public:
    void line(std::string_view) override;
    void formFeed() override;
};

// A printer whose N-th line (counted over the run, from 1) and every line after it
// fails; the lines before it go to the file when one is given. For tests.
class FailingPrinter : public Printer {
public:
    FailingPrinter(long failingLine, std::optional<std::string> path);
    void line(std::string_view bytes) override;
    void formFeed() override;
    void endSheet() override;

private:
    long failingLine_;
    long lines_ = 0;
    std::unique_ptr<FilePrinter> file_;
};

}  // namespace sc
