#pragma once
// The line printer. Programs send sheets line by line; any failure of the target
// reaches them as a PrinterFault, which they handle with their screen fallback.

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sc {

class PrinterFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Printer {
public:
    virtual ~Printer() = default;
    // A sheet is a run of lines ended by a form feed.
    virtual void beginSheet() {}
    // Sends the bytes of one line followed by CR LF.
    virtual void line(std::string_view bytes) = 0;
    // Sends a form feed (code 12), which ends the printed page.
    virtual void formFeed() = 0;
    // The sheet is complete: everything sent must have reached the target.
    virtual void endSheet() {}
};

// What is wrong with a printer target, or an empty text when it is well formed.
std::string printerTargetProblem(std::string_view target);

// The printer a target names: "file:PATH", "none", "fail:N" or "fail:N:PATH".
// An unknown or malformed target is std::invalid_argument.
std::unique_ptr<Printer> makePrinter(std::string_view target);

// Writes the bytes exactly as sent. The file is made anew when the printer is made.
class FilePrinter : public Printer {
public:
    explicit FilePrinter(std::string path);
    ~FilePrinter() override;
    void line(std::string_view bytes) override;
    void formFeed() override;
    void endSheet() override;

private:
    void send(std::string_view bytes);
    std::string path_;
    int fd_ = -1;
    std::string openError_;  // why the file could not be made, reported at the first line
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
