#include "platform/printer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace sc {

FilePrinter::FilePrinter(std::string path) : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) openError_ = "cannot open the printer file " + path_ + ": " + std::strerror(errno);
}

FilePrinter::~FilePrinter() {
    if (fd_ >= 0) ::close(fd_);
}

void FilePrinter::send(std::string_view bytes) {
    if (fd_ < 0) throw PrinterFault(openError_);
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw PrinterFault("cannot write the printer file " + path_ + ": " + std::strerror(errno));
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void FilePrinter::line(std::string_view bytes) {
    std::string out(bytes);
    out += "\r\n";
    send(out);
}

void FilePrinter::formFeed() { send("\f"); }

void FilePrinter::endSheet() {
    if (fd_ < 0) throw PrinterFault(openError_);
    if (::fsync(fd_) != 0) throw PrinterFault("cannot write the printer file " + path_ + ": " + std::strerror(errno));
}

void NoPrinter::line(std::string_view) { throw PrinterFault("no printer is attached"); }
void NoPrinter::formFeed() { throw PrinterFault("no printer is attached"); }

FailingPrinter::FailingPrinter(long failingLine, std::optional<std::string> path) : failingLine_(failingLine) {
    if (path) file_ = std::make_unique<FilePrinter>(*path);
}

void FailingPrinter::line(std::string_view bytes) {
    if (++lines_ >= failingLine_) throw PrinterFault("the printer failed at line " + std::to_string(lines_));
    if (file_) file_->line(bytes);
}

void FailingPrinter::formFeed() {
    if (lines_ >= failingLine_) throw PrinterFault("the printer failed at line " + std::to_string(lines_));
    if (file_) file_->formFeed();
}

void FailingPrinter::endSheet() {
    if (file_) file_->endSheet();
}

namespace {

struct FailTarget {
    long line = 0;
    std::optional<std::string> path;
};

std::optional<FailTarget> parseFailTarget(std::string_view rest) {
    const auto colon = rest.find(':');
    const std::string_view number = rest.substr(0, colon);
    FailTarget t;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), t.line);
    if (ec != std::errc{} || end != number.data() + number.size() || t.line < 1) return std::nullopt;
    if (colon != std::string_view::npos) {
        if (colon + 1 >= rest.size()) return std::nullopt;
        t.path = std::string(rest.substr(colon + 1));
    }
    return t;
}

}  // namespace

std::string printerTargetProblem(std::string_view target) {
    if (target == "none") return {};
    if (target.substr(0, 5) == "file:") return target.size() > 5 ? "" : "file: needs a path (file:PATH)";
    if (target.substr(0, 5) == "fail:") {
        return parseFailTarget(target.substr(5)) ? "" : "fail: needs a line number from 1 (fail:N or fail:N:PATH)";
    }
    return "unknown printer target \"" + std::string(target) + "\" (expected file:PATH, none, fail:N or fail:N:PATH)";
}

std::unique_ptr<Printer> makePrinter(std::string_view target) {
    if (auto problem = printerTargetProblem(target); !problem.empty()) throw std::invalid_argument(problem);
    if (target == "none") return std::make_unique<NoPrinter>();
    if (target.substr(0, 5) == "file:") return std::make_unique<FilePrinter>(std::string(target.substr(5)));
    auto fail = parseFailTarget(target.substr(5));
    return std::make_unique<FailingPrinter>(fail->line, fail->path);
}

}  // namespace sc
