#pragma once
// "lp" and "lp:QUEUE": each sheet a print job on a CUPS queue, through libcups.
// The job is followed to its end, because a scheduler that takes a job has only
// queued it: a sheet is printed when its job is completed, and anything else
// (no scheduler, no such queue, a queue that rejects jobs or is stopped before the
// sheet is sent, a job aborted, cancelled or stopped, a printer that stops, no end
// within the deadline) is a PrinterFault.

#include <chrono>
#include <string>
#include <string_view>

#include "platform/printer.hpp"

namespace sc {

class CupsPrinter : public SheetPrinter {
public:
    // Long enough for a printer that wakes up; a learner waits no longer than this.
    static constexpr std::chrono::milliseconds kDefaultDeadline{60'000};

    // `queue` is "NAME" or "NAME/INSTANCE"; empty for the learner's default queue.
    // The scheduler is the one libcups names (CUPS_SERVER, client.conf).
    explicit CupsPrinter(std::string queue = {}, std::chrono::milliseconds deadline = kDefaultDeadline);

    // The id of the last job made, 0 before the first.
    int lastJob() const { return lastJob_; }

protected:
    // A raw queue (no driver: a printer that takes the course's own bytes) gets the
    // sheet's bytes as they are; any other queue gets the sheet as UTF-8 text for
    // its driver to set, without the line end after the last form feed (which would
    // print an empty page).
    void deliver(std::string_view sheet) override;

private:
    std::string queue_;
    std::chrono::milliseconds deadline_;
    int lastJob_ = 0;
};

// The sheet as UTF-8 text for a print queue's text filter: CR, LF and form feed
// stay, every other byte is its code page 437 glyph (the cursor-right a blank), and
// what follows the last form feed goes when it prints nothing.
std::string sheetTextForQueue(std::string_view sheet);

}  // namespace sc
