/*
 * Buffers, writes or refuses the lines of printed sheets, checks the text that names a printer,
 * and works out the learner's default target. SheetPrinter gathers a sheet in memory and delivers
 * it at the end, while FilePrinter appends bytes as they come and FailingPrinter counts lines
 * before passing them on to a FilePrinter. Errors from the checked file are turned into
 * PrinterFault, so a program printing a sheet has one kind of failure to handle. The target check
 * and the printer factory share parseFailTarget, so both accept the same fail: forms.
 */
#include "platform/printer.hpp"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <fstream>


namespace sc {
namespace fs = std::filesystem;

// ---- sheets ----

namespace {

// Bytes that put nothing on paper: the blank, the glyph-less 0 and 255, and the
// course's cursor-right (28), which moves on without writing.
bool blankByte(unsigned char b) { return b == ' ' || b == 0 || b == 255 || b == 28; }

}  // namespace

// Cuts the sheet at each CR, LF or form feed, so a CR LF pair yields an extra empty line, which is
// skipped like a blank one. "\r\n  Score \r\n" gives "Score".
std::string sheetTitle(std::string_view sheet) {
    std::size_t start = 0;
    while (start < sheet.size()) {
        std::size_t end = sheet.find_first_of("\r\n\f", start);
        if (end == std::string_view::npos) end = sheet.size();
        std::string_view line = sheet.substr(start, end - start);
        while (!line.empty() && blankByte(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
        while (!line.empty() && blankByte(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
        if (!line.empty()) {
            std::string title(line);
            for (char& c : title) {
                // A cursor-right between two words still has to part them, so inner blank bytes
                // become plain spaces.
                if (blankByte(static_cast<unsigned char>(c))) c = ' ';
            }
            return title;
        }
        // After a last line without an ending, end is the sheet's size, so start passes it and the
        // loop stops.
        start = end + 1;
    }
    return {};
}

void SheetPrinter::beginSheet() { sheet_.clear(); }

void SheetPrinter::line(std::string_view bytes) {
    sheet_ += bytes;
    sheet_ += "\r\n";
}

void SheetPrinter::formFeed() { sheet_ += '\f'; }

// The buffer is emptied before delivery, so a sheet whose delivery throws is not sent again with
// the next one.
void SheetPrinter::endSheet() {
    const std::string sheet = std::move(sheet_);
    // A moved-from string has no promised content, hence the explicit clear.
    sheet_.clear();
    deliver(sheet);
}

// ---- file: ----

FilePrinter::FilePrinter(std::string path) : path_(std::move(path)) {
    // Made anew for the run. A file that cannot be made here is reported, with
    // its reason, at the first line sent to it.
    try {
        CheckedFile(path_, CheckedFile::Open::Truncate).close();
    } catch (const FileWriteError&) {
    }
}

// Runs before each send, but opens only for the first one of a sheet, since endSheet() closes the
// file.
void FilePrinter::open() {
    if (file_.isOpen()) return;
    try {
        // Append keeps the sheets already printed in this run; truncating belongs to the
        // constructor alone.
        file_ = CheckedFile(path_, CheckedFile::Open::Append);
    } catch (const FileWriteError& e) {
        throw PrinterFault(e.what());
    }
}

void FilePrinter::send(std::string_view bytes) {
    open();
    try {
        file_.write(bytes);
    } catch (const FileWriteError& e) {
        file_.abandon();
        throw PrinterFault(e.what());
    }
}

void FilePrinter::line(std::string_view bytes) {
    std::string out(bytes);
    out += "\r\n";
    send(out);
}

void FilePrinter::formFeed() { send("\f"); }

void FilePrinter::endSheet() {
    // A sheet that sent nothing has no open file yet, and sync() needs one.
    open();
    try {
        file_.sync();
        file_.close();
    } catch (const FileWriteError& e) {
        file_.abandon();
        throw PrinterFault(e.what());
    }
    // Set only once sync and close have succeeded. It stays set, so a later failed sheet does not
    // take the file off the list.
    sheetDone_ = true;
}

std::vector<fs::path> FilePrinter::sheetFiles() const {
    if (!sheetDone_) return {};
    return {path_};
}

// ---- none, fail: ----

void NoPrinter::line(std::string_view) { throw PrinterFault("no printer is attached"); }
void NoPrinter::formFeed() { throw PrinterFault("no printer is attached"); }

// Without a path, file_ stays null and the lines before the failing one are dropped without error.
FailingPrinter::FailingPrinter(long failingLine, std::optional<std::string> path) : failingLine_(failingLine) {
    if (path) file_ = std::make_unique<FilePrinter>(*path);
}

void FailingPrinter::line(std::string_view bytes) {
    if (++lines_ >= failingLine_) throw PrinterFault("the printer failed at line " + std::to_string(lines_));
    if (file_) file_->line(bytes);
}

void FailingPrinter::formFeed() {
    // A form feed is not counted as a line; it fails only once the failing line has been tried.
    if (lines_ >= failingLine_) throw PrinterFault("the printer failed at line " + std::to_string(lines_));
    if (file_) file_->formFeed();
}

void FailingPrinter::endSheet() {
    if (file_) file_->endSheet();
}

// ---- targets ----

std::optional<FailTarget> parseFailTarget(std::string_view rest) {
    const auto colon = rest.find(':');
    const std::string_view number = rest.substr(0, colon);
    FailTarget t;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), t.line);
    // from_chars stops at the first character that is no digit, so the end is compared as well:
    // "3x" is refused, as are "0", an empty number and one too large for long.
    if (ec != std::errc{} || end != number.data() + number.size() || t.line < 1) return std::nullopt;
    if (colon != std::string_view::npos) {
        if (colon + 1 >= rest.size()) return std::nullopt;
        t.path = std::string(rest.substr(colon + 1));
    }
    return t;
}

namespace {

// A CUPS queue name, as lpadmin allows it: up to 127 bytes, no blanks or control
// characters, none of / \ ? ' " #; "NAME/INSTANCE" names an instance of the queue.
bool queueNamePart(std::string_view part) {
    if (part.empty() || part.size() > 127) return false;
    for (char c : part) {
        // Unsigned, so that bytes above 127 are not taken for negative values and refused as
        // control characters.
        const auto b = static_cast<unsigned char>(c);
        if (b <= ' ' || b == 127 || c == '/' || c == '\\' || c == '?' || c == '\'' || c == '"' || c == '#') return false;
    }
    return true;
}

// Divides at the first slash. A second one lands in the instance part and is refused there, as is
// an empty part: "a/b/c" and "a/" both fail.
bool queueName(std::string_view name) {
    const auto slash = name.find('/');
    if (slash == std::string_view::npos) return queueNamePart(name);
    return queueNamePart(name.substr(0, slash)) && queueNamePart(name.substr(slash + 1));
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::string printerTargetProblem(std::string_view target) {
    if (target == "none" || target == "lp") return {};
    // The numbers compared with size() here and below are the prefix lengths, so a bare prefix is
    // refused.
    if (startsWith(target, "file:")) return target.size() > 5 ? "" : "file: needs a path (file:PATH)";
    if (startsWith(target, "pdf:")) return target.size() > 4 ? "" : "pdf: needs a path (pdf:PATH)";
    if (startsWith(target, "pdf-dir:")) return target.size() > 8 ? "" : "pdf-dir: needs a folder (pdf-dir:FOLDER)";
    if (startsWith(target, "lp:")) {
        if (queueName(target.substr(3))) return {};
        return "lp: needs the name of a CUPS queue (lp:QUEUE or lp:QUEUE/INSTANCE; no blanks or / \\ ? ' \" #), "
               "or plain lp for the default queue";
    }
    if (startsWith(target, "fail:")) {
        return parseFailTarget(target.substr(5)) ? "" : "fail: needs a line number from 1 (fail:N or fail:N:PATH)";
    }
    return "unknown printer target \"" + std::string(target) +
           "\" (expected file:PATH, pdf:PATH, pdf-dir:FOLDER, lp, lp:QUEUE, none, fail:N or fail:N:PATH)";
}

// ---- the learner's default ----

namespace {

// An empty HOME counts as unset. The result is an empty path when the user database has no folder
// either, and callers test for that.
fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir) return user->pw_dir;
    return {};
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" from user-dirs.dirs, the file xdg-user-dirs keeps.
std::optional<fs::path> userDirsDocuments(const fs::path& home) {
    fs::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        config = xdg;
    } else if (!home.empty()) {
        config = home / ".config";
    } else {
        return std::nullopt;
    }
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=\"";
        // The size test refuses a line that is the key alone: its last character is the opening
        // quote, and the length computed below would wrap around.
        if (!startsWith(line, key) || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (startsWith(value, "$HOME")) {
            if (home.empty()) return std::nullopt;
            // With home /home/u, "$HOME/Papers" becomes "/home/u/Papers".
            value = home.string() + value.substr(5);
        }
        // A relative value is passed over, and the search goes on with the next line.
        if (!value.empty() && value.front() == '/') return fs::path(value);
    }
    return std::nullopt;
}

}  // namespace

// Tries the environment, user-dirs.dirs, the home folder and at last the current folder. The path
// is only composed: nothing here checks that it exists or creates it.
fs::path documentsFolder() {
    if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents && *documents) return documents;
    const fs::path home = homeFolder();
    if (auto documents = userDirsDocuments(home)) return *documents;
    if (!home.empty()) return home / "Documents";
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    return (ec ? fs::path(".") : here) / "Documents";
}

std::string defaultPrinterTarget(long outputMode) {
    if (outputMode != 2) return "none";
    return "pdf-dir:" + documentsFolder().string();
}

}  // namespace sc
