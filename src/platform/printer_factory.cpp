// makePrinter: the one place that knows every printer, so a build that leaves out
// the PDF or CUPS printer (and its system library) leaves out this file's links only.
#include <stdexcept>

#include "platform/printer.hpp"

#ifndef SALESCOURSE_NO_PDF_PRINTER
#include "platform/pdf_printer.hpp"
#endif
#ifndef SALESCOURSE_NO_CUPS_PRINTER
#include "platform/cups_printer.hpp"
#endif

namespace sc {
namespace fs = std::filesystem;

namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Unused when a build has both the PDF and the CUPS printer, hence maybe_unused. As it never
// returns, makePrinter needs no return after calling it.
[[noreturn, maybe_unused]] void leftOut(std::string_view target, const char* printer) {
    throw std::invalid_argument("the printer target \"" + std::string(target) + "\" needs the " + printer +
                                ", which this build of salescourse leaves out");
}

}  // namespace

// The form is checked first, so the branches below can cut off a prefix by its length and trust
// that something follows it.
std::unique_ptr<Printer> makePrinter(std::string_view target) {
    if (auto problem = printerTargetProblem(target); !problem.empty()) throw std::invalid_argument(problem);
    if (target == "none") return std::make_unique<NoPrinter>();
    if (startsWith(target, "file:")) return std::make_unique<FilePrinter>(std::string(target.substr(5)));
    if (startsWith(target, "fail:")) {
        auto fail = parseFailTarget(target.substr(5));
        // Dereferenced without a test because printerTargetProblem has already parsed the same
        // text successfully.
        return std::make_unique<FailingPrinter>(fail->line, fail->path);
    }
    if (target == "lp" || startsWith(target, "lp:")) {
#ifndef SALESCOURSE_NO_CUPS_PRINTER
        if (target == "lp") return std::make_unique<CupsPrinter>();
        return std::make_unique<CupsPrinter>(std::string(target.substr(3)));
#else
        // Throws, so an lp target cannot run on into the PDF branches below.
        leftOut(target, "CUPS printer");
#endif
    }
#ifndef SALESCOURSE_NO_PDF_PRINTER
    if (startsWith(target, "pdf:")) return std::make_unique<PdfPrinter>(fs::path(target.substr(4)));
    // The only form left here is pdf-dir:, whose prefix is 8 characters long; a new kind of target
    // needs its own branch above this line.
    return std::make_unique<PdfFolderPrinter>(fs::path(target.substr(8)));
#else
    leftOut(target, "PDF printer");
#endif
}

}  // namespace sc
