#pragma once
// Printed sheets as PDF pages: each sheet laid out as the course's printer put it
// on paper (80 columns, a page ended by a form feed), drawn with cairo in DejaVu
// Sans Mono, which has every code page 437 glyph (box drawing, blocks, the check
// mark), and written through the checked write path.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.hpp"

namespace sc {

// A sheet of paper, in PostScript points.
struct Paper {
    double width = 0;
    double height = 0;
};
inline constexpr Paper kA4Paper{595.276, 841.890};
inline constexpr Paper kLetterPaper{612, 792};

// The paper the learner uses: PAPERSIZE or /etc/papersize ("a4", "letter"), else by
// the locale's country (Letter in the Americas that use it), else A4.
Paper localPaper();

// One printed page: its rows from the top, each the strikes the head made over it
// (a CR without a line feed makes a second strike over the same row), each strike
// the glyphs from column 1, a blank where it left the paper untouched.
struct PrintedPage {
    static constexpr int kColumns = 80;
    static constexpr int kRows = 66;  // an 11-inch form at six lines an inch
    std::vector<std::vector<std::u32string>> rows;
};

// The pages a sheet's bytes make: CR goes back to column 1, LF to the next row, a
// form feed ends the page, as does a full form; a line longer than 80 columns goes
// on in the next row. Every other byte is a glyph of code page 437, except the
// cursor-right (28), which moves on without writing. What follows the last form
// feed makes a page only when it puts something on it (the course ends some
// sheets with a form feed and then one more line end).
std::vector<PrintedPage> layOutSheet(std::string_view sheet);

// A PDF document of the pages on the paper, the text block centred with a clear
// margin around it, and nothing on the pages but the sheet's own lines.
// PrinterFault when the font is missing or cairo fails.
std::string renderPdf(const std::vector<PrintedPage>& pages, const Paper& paper, const std::string& title);

// "pdf:PATH": one PDF file for the run, a page for each page of every sheet. The
// file is written at the end of each sheet, so it is whole after every sheet; a
// run that prints nothing leaves it alone.
class PdfPrinter : public SheetPrinter {
public:
    explicit PdfPrinter(std::filesystem::path path, Paper paper = localPaper());
    std::vector<std::filesystem::path> sheetFiles() const override;

protected:
    void deliver(std::string_view sheet) override;

private:
    std::filesystem::path path_;
    Paper paper_;
    std::string title_;
    std::vector<PrintedPage> pages_;
};

// "pdf-dir:FOLDER": a PDF file for each sheet in the folder (made when missing),
// named after the sheet's title and the day, "call-planning-sheet-2024-03-05.pdf";
// a name taken already gets "-2", "-3", ..., so no earlier sheet is overwritten.
class PdfFolderPrinter : public SheetPrinter {
public:
    // `today` gives the date for the names, "YYYY-MM-DD"; by default the local date.
    explicit PdfFolderPrinter(std::filesystem::path folder, Paper paper = localPaper(),
                              std::function<std::string()> today = {});
    std::vector<std::filesystem::path> sheetFiles() const override { return files_; }

protected:
    void deliver(std::string_view sheet) override;

private:
    std::filesystem::path folder_;
    Paper paper_;
    std::function<std::string()> today_;
    std::vector<std::filesystem::path> files_;
};

// The file name part for a sheet title: its letters and digits in lower case, other
// runs of characters a single "-"; "sheet" when nothing is left.
std::string sheetFileName(std::string_view title);

}  // namespace sc
