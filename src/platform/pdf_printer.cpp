/*
 * Turns the bytes of a printed sheet into PDF pages and files. layOutSheet replays the print
 * head's movements into rows of strikes, renderPdf draws those rows into a PDF held in memory, and
 * only a finished document goes to disk. PdfPrinter keeps the pages of the whole run and rewrites
 * its one file with each sheet, while PdfFolderPrinter gives each sheet a new file. Sheets that
 * lay out to no pages are skipped by both. Drawing, folder and file write failures leave as
 * PrinterFault.
 */
#include "platform/pdf_printer.hpp"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/cp437.hpp"

namespace sc {
namespace fs = std::filesystem;

// ---- paper ----

namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::optional<Paper> namedPaper(std::string_view name) {
    const std::string n = lowered(name);
    if (n == "a4") return kA4Paper;
    if (n == "letter") return kLetterPaper;
    return std::nullopt;
}

// The countries whose locales print on Letter paper.
bool letterCountry(std::string_view locale) {
    // "en_US.UTF-8" gives "US"; a locale without an underscore, such as "C", names no country and
    // so leads to A4.
    const auto underscore = locale.find('_');
    if (underscore == std::string_view::npos) return false;
    const std::string_view country = locale.substr(underscore + 1, 2);
    for (std::string_view c : {"US", "CA", "MX", "PH", "PR", "CL", "CO", "CR", "GT", "NI", "PA", "SV", "VE", "DO"}) {
        if (country == c) return true;
    }
    return false;
}

}  // namespace

Paper localPaper() {
    if (const char* size = std::getenv("PAPERSIZE"); size && *size) {
        // A name other than the two known ones is passed over, and the next source is asked.
        if (auto paper = namedPaper(size)) return *paper;
    }
    std::ifstream papersize("/etc/papersize");
    std::string word;
    while (papersize >> word) {
        // A comment runs to the end of its line; word serves only as a place to throw the rest
        // away. The front character exists because a successful >> never yields an empty word.
        if (word.front() == '#') {
            std::getline(papersize, word);
            continue;
        }
        if (auto paper = namedPaper(word)) return *paper;
        // Only the first word outside the comments counts, known or not.
        break;
    }
    // The first variable that is set and not empty decides alone: with LC_ALL "de_DE" and LANG
    // "en_US" the answer is A4.
    for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
        if (const char* locale = std::getenv(variable); locale && *locale) {
            return letterCountry(locale) ? kLetterPaper : kA4Paper;
        }
    }
    return kA4Paper;
}

// ---- laying out a sheet ----

std::vector<PrintedPage> layOutSheet(std::string_view sheet) {
    std::vector<PrintedPage> pages;
    PrintedPage page;
    int row = 0, column = 0;
    bool marked = false;

    // A page that was fed counts even when blank, so empty sheets of paper keep their place in the
    // document; an unfed one needs at least one mark. The moved-from page is replaced before it is
    // used again.
    auto endPage = [&](bool fed) {
        if (fed || marked) pages.push_back(std::move(page));
        page = PrintedPage{};
        row = column = 0;
        marked = false;
    };
    auto nextRow = [&] {
        column = 0;
        // A full form moves on to the next page as a form feed would.
        if (++row == PrintedPage::kRows) endPage(true);
    };

    for (const char c : sheet) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte == '\r') {
            column = 0;
        } else if (byte == '\n') {
            // A line feed also returns to column 1, with or without a CR before it.
            nextRow();
        } else if (byte == '\f') {
            endPage(true);
        } else {
            // The wrap waits for the 81st character, so a line of exactly 80 followed by CR LF
            // takes one row and leaves no blank row behind it.
            if (column == PrintedPage::kColumns) nextRow();
            const char32_t glyph = byte == 28 ? U' ' : cp437::toUnicode(byte);
            if (glyph != U' ') {
                // Rows are added only when something is printed on them, so rows.size() can be
                // well below 66 and blank rows at the foot are absent.
                if (page.rows.size() <= static_cast<std::size_t>(row)) page.rows.resize(static_cast<std::size_t>(row) + 1);
                auto& strikes = page.rows[static_cast<std::size_t>(row)];
                const auto at = static_cast<std::size_t>(column);
                // Takes the first strike that is still blank at this column. "AB", CR, "_" puts
                // the underscore in a second strike over the A; a glyph landing on untouched paper
                // joins the first strike instead.
                auto free = std::find_if(strikes.begin(), strikes.end(),
                                         [at](const std::u32string& s) { return s.size() <= at || s[at] == U' '; });
                if (free == strikes.end()) free = strikes.insert(strikes.end(), std::u32string());
                if (free->size() <= at) free->resize(at + 1, U' ');
                (*free)[at] = glyph;
                marked = true;
            }
            // Blanks move the head too, though they neither mark the page nor erase what stands
            // there.
            ++column;
        }
    }
    endPage(false);
    return pages;
}

// ---- drawing ----

namespace {

constexpr const char* kFontFamily = "DejaVu Sans Mono";
constexpr double kMargin = 48;          // two thirds of an inch at least on every side
constexpr double kLargestFontSize = 10;  // 10 points: pica, the printer's own 10 characters an inch

// The font file of Debian's fonts-dejavu-core, and where other systems keep it.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/TTF/DejaVuSansMono.ttf",
    "/usr/share/fonts/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/dejavu-sans-mono-fonts/DejaVuSansMono.ttf",
};

// DejaVu Sans Mono, loaded from its file by FreeType: asking fontconfig by name
// would give another font in its place, one that may lack the box drawing. Null when
// it is not installed. The font stays loaded for the run.
cairo_font_face_t* sheetFont() {
    // The static initialiser runs once, so a failed search is remembered as well: a font installed
    // during the run is not picked up.
    static cairo_font_face_t* const face = []() -> cairo_font_face_t* {
        static FT_Library library = nullptr;
        if (!library && FT_Init_FreeType(&library) != 0) return nullptr;
        for (const char* file : kFontFiles) {
            FT_Face ft = nullptr;
            if (FT_New_Face(library, file, 0, &ft) != 0) continue;
            // The path alone does not prove which font the file holds, so the family name inside
            // it must match too.
            if (ft->family_name && std::string_view(ft->family_name) == kFontFamily) {
                // The cairo face uses the FreeType face without owning it. On success neither is
                // released, because the cairo face needs the other for as long as it lives; on
                // failure the cairo face goes first.
                cairo_font_face_t* font = cairo_ft_font_face_create_for_ft_face(ft, 0);
                if (cairo_font_face_status(font) == CAIRO_STATUS_SUCCESS) return font;
                cairo_font_face_destroy(font);
            }
            FT_Done_Face(ft);
        }
        return nullptr;
    }();
    return face;
}

// Cairo calls this from C code, which an exception must not cross, so a failed append is reported
// as a status and surfaces later through the surface's status.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    try {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    } catch (...) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

[[noreturn]] void cairoFailed(cairo_status_t status) {
    throw PrinterFault(std::string("cannot draw the PDF sheet: ") + cairo_status_to_string(status));
}

std::string utf8(const std::u32string& glyphs) {
    std::string out;
    for (char32_t g : glyphs) cp437::appendUtf8(out, g);
    return out;
}

}  // namespace

std::string renderPdf(const std::vector<PrintedPage>& pages, const Paper& paper, const std::string& title) {
    cairo_font_face_t* font = sheetFont();
    if (!font) {
        throw PrinterFault(std::string("the PDF printer needs the font ") + kFontFamily +
                           " (the Debian package fonts-dejavu-core)");
    }
    // The string must be declared before the surface: destroying an unfinished surface may still
    // write to it, and locals are destroyed in reverse order.
    std::string pdf;
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_pdf_surface_create_for_stream(appendToString, &pdf, paper.width, paper.height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) cairoFailed(cairo_surface_status(surface.get()));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "salescourse");
    {
        // The context lives in its own block so that it is gone before the surface is finished.
        std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
        cairo_set_font_face(cr.get(), font);
        // Unhinted metrics: the glyphs stand exactly one column apart.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_set_font_options(cr.get(), options);
        cairo_font_options_destroy(options);

        // The 80 columns and 66 rows of a form fill the page inside the margin, in
        // a font no larger than pica.
        cairo_set_font_size(cr.get(), 1);
        cairo_text_extents_t unit{};
        // Measured at size 1, the advance of "M" is the column width per point of font size, and
        // any size follows by multiplying.
        cairo_text_extents(cr.get(), "M", &unit);
        // On Letter paper this is (792 - 96) / 66, about 10.5 points a row. The font may not
        // exceed it, or the rows would crowd each other.
        const double pitch = (paper.height - 2 * kMargin) / PrintedPage::kRows;
        const double fontSize = std::min({kLargestFontSize, pitch,
                                          (paper.width - 2 * kMargin) / (PrintedPage::kColumns * unit.x_advance)});
        cairo_set_font_size(cr.get(), fontSize);
        cairo_font_extents_t extents{};
        cairo_font_extents(cr.get(), &extents);
        const double columnWidth = unit.x_advance * fontSize;
        const double left = (paper.width - PrintedPage::kColumns * columnWidth) / 2;
        const double top = (paper.height - PrintedPage::kRows * pitch) / 2;
        // The glyph box (ascent and descent) stands in the middle of its row.
        const double baseline = (pitch + extents.ascent - extents.descent) / 2;
        cairo_set_source_rgb(cr.get(), 0, 0, 0);

        for (const PrintedPage& page : pages) {
            for (std::size_t r = 0; r < page.rows.size(); ++r) {
                for (const std::u32string& strike : page.rows[r]) {
                    // Outer blanks are not drawn, so the start position comes from the index of
                    // the first glyph: one at index 5 starts five column widths right of the text
                    // block's edge. Strikes of one row share a baseline and so overprint.
                    const auto first = strike.find_first_not_of(U' ');
                    if (first == std::u32string::npos) continue;
                    const auto last = strike.find_last_not_of(U' ');
                    cairo_move_to(cr.get(), left + static_cast<double>(first) * columnWidth,
                                  top + static_cast<double>(r) * pitch + baseline);
                    cairo_show_text(cr.get(), utf8(strike.substr(first, last - first + 1)).c_str());
                }
            }
            // Runs for blank pages too, so each laid-out page gives one PDF page.
            cairo_show_page(cr.get());
        }
        // A cairo context keeps its first error and ignores later drawing, so one check after the
        // loop covers all the calls above.
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) cairoFailed(cairo_status(cr.get()));
    }
    // Finishing writes out the rest of the document, so pdf is complete only after this call, and
    // a failed append can still show up in the status below.
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) cairoFailed(cairo_surface_status(surface.get()));
    return pdf;
}

// ---- pdf: and pdf-dir: ----

namespace {

// Never returns an empty string, which PdfPrinter relies on to tell whether a title has been
// chosen.
std::string titleText(std::string_view sheet) {
    const std::string title = cp437::toUtf8(sheetTitle(sheet));
    return title.empty() ? "salescourse sheet" : title;
}

// Gives an empty string when the local time cannot be worked out.
std::string localDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16] = "";
    if (::localtime_r(&now, &local)) std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// Control characters become '?' so that an odd path cannot break up the line of an error message.
std::string shown(const fs::path& path) {
    std::string out = path.string();
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    }
    return out;
}

}  // namespace

PdfPrinter::PdfPrinter(fs::path path, Paper paper) : path_(std::move(path)), paper_(paper) {}

// Names the file only once a sheet is in it; a failed first sheet leaves the list empty.
std::vector<fs::path> PdfPrinter::sheetFiles() const {
    if (pages_.empty()) return {};
    return {path_};
}

void PdfPrinter::deliver(std::string_view sheet) {
    std::vector<PrintedPage> pages = layOutSheet(sheet);
    if (pages.empty()) return;
    // A sheet that could not be written is not printed: the learner got it on the
    // screen, and it must not turn up in the file with the next sheet.
    const std::size_t before = pages_.size();
    // The first sheet written names the document for the whole run. The title is stored only after
    // the write, so a sheet that failed does not lend its name to later ones.
    const std::string title = title_.empty() ? titleText(sheet) : title_;
    pages_.insert(pages_.end(), std::make_move_iterator(pages.begin()), std::make_move_iterator(pages.end()));
    try {
        replaceFileContent(path_, renderPdf(pages_, paper_, title));
    } catch (const FileWriteError& e) {
        pages_.resize(before);
        throw PrinterFault(e.what());
    } catch (...) {
        // Faults from drawing come here; the pages are taken back in the same way and the
        // exception passes on unchanged.
        pages_.resize(before);
        throw;
    }
    title_ = title;
}

// A run of other characters is only noted, and becomes a hyphen when a letter or digit follows, so
// none stands at either end: " Call Planning: 2!" gives "call-planning-2". Non-ASCII letters count
// as gaps.
std::string sheetFileName(std::string_view title) {
    constexpr std::size_t kLongest = 60;
    std::string name;
    bool gap = false;
    for (char c : title) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        const bool capital = c >= 'A' && c <= 'Z';
        if (!letter && !capital) {
            gap = true;
            continue;
        }
        if (name.size() >= kLongest) break;
        if (gap && !name.empty()) name += '-';
        gap = false;
        name += capital ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return name.empty() ? "sheet" : name;
}

PdfFolderPrinter::PdfFolderPrinter(fs::path folder, Paper paper, std::function<std::string()> today)
    : folder_(std::move(folder)), paper_(paper), today_(today ? std::move(today) : localDate) {}

void PdfFolderPrinter::deliver(std::string_view sheet) {
    const std::vector<PrintedPage> pages = layOutSheet(sheet);
    if (pages.empty()) return;
    // Drawn before the folder is made, so a sheet that cannot be drawn leaves nothing on disk.
    const std::string pdf = renderPdf(pages, paper_, titleText(sheet));
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) throw PrinterFault("cannot make the folder " + shown(folder_) + ": " + ec.message());

    const std::string base = sheetFileName(sheetTitle(sheet)) + "-" + today_();
    // The first try has no suffix, the second "-2", up to "-999". Each name is claimed by trying
    // to create the file, not by looking first, and only EEXIST leads to the next; other write
    // errors end the search at once.
    for (int n = 1; n < 1000; ++n) {
        const fs::path file = folder_ / (base + (n > 1 ? "-" + std::to_string(n) : "") + ".pdf");
        try {
            writeNewFile(file, pdf);
            files_.push_back(file);
            return;
        } catch (const FileWriteError& e) {
            if (e.error() != EEXIST) throw PrinterFault(e.what());
        }
    }
    throw PrinterFault("the folder " + shown(folder_) + " holds 999 sheets named " + base + " already");
}

}  // namespace sc
