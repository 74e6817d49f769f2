#include "platform/cups_printer.hpp"

#include <cups/cups.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include "platform/cp437.hpp"

namespace sc {
namespace {

using Clock = std::chrono::steady_clock;

// How long one request to the scheduler may take before the scheduler counts as gone.
constexpr double kRequestSeconds = 10.0;

struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpCloser>;

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

struct DestFreer {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFreer>;

struct Options {
    Options() = default;
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
    ~Options() { cupsFreeOptions(count, list); }
    int count = 0;
    cups_option_t* list = nullptr;
};

// Elite (12 characters an inch) and 7 lines an inch set 80 columns and 66 rows on
// A4 or Letter with half an inch or more around them.
constexpr std::pair<const char*, const char*> kTextPage[] = {
    {"cpi", "12"},         {"lpi", "7"},           {"page-left", "36"},
    {"page-right", "36"}, {"page-top", "36"},    {"page-bottom", "36"},
};

// Text from the scheduler or a queue name inside a one-line reason.
std::string oneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    }
    return out;
}

std::string lastError() { return oneLine(cupsLastErrorString() ? cupsLastErrorString() : "unknown error"); }

// The scheduler went away in the middle: no answer at all, or an HTTP failure.
bool schedulerGone() {
    const ipp_status_t status = cupsLastError();
    return status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL;
}

int giveUp(http_t*, void*) { return 0; }

Http connectToScheduler() {
    const char* server = cupsServer();
    http_t* http = httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (!http) {
        // libcups keeps no reason worth giving (errno is gone by now): where it looked is what helps.
        const std::string where = server[0] == '/' ? server : std::string(server) + ":" + std::to_string(ippPort());
        throw PrinterFault("no print scheduler (CUPS) answers at " + oneLine(where));
    }
    httpSetTimeout(http, kRequestSeconds, giveUp, nullptr);
    return Http(http);
}

std::string printerUri(const std::string& name) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name.c_str());
    return uri;
}

Ipp request(ipp_op_t op, const std::string& uri) {
    Ipp r(ippNewRequest(op));
    ippAddString(r.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(r.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return r;
}

void askFor(ipp_t* r, std::initializer_list<const char*> attributes) {
    std::vector<const char*> names(attributes);
    ippAddStrings(r, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", static_cast<int>(names.size()),
                  nullptr, names.data());
}

// Sends the request (which it takes); null when the scheduler did not answer.
Ipp send(http_t* http, Ipp r) { return Ipp(cupsDoRequest(http, r.release(), "/")); }

std::string text(ipp_t* response, const char* name) {
    ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char* value = a ? ippGetString(a, 0, nullptr) : nullptr;
    return value ? oneLine(value) : std::string();
}

// The keywords of a "-reasons" attribute that say something ("none" does not).
std::string reasons(ipp_t* response, const char* name) {
    ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_KEYWORD);
    std::string out;
    for (int i = 0; a && i < ippGetCount(a); ++i) {
        const char* reason = ippGetString(a, i, nullptr);
        if (!reason || std::strcmp(reason, "none") == 0) continue;
        if (!out.empty()) out += ", ";
        out += oneLine(reason);
    }
    return out;
}

// " (a, b: message)", or nothing when there is nothing to say.
std::string because(const std::string& why, const std::string& message) {
    if (why.empty() && message.empty()) return {};
    return " (" + why + (why.empty() || message.empty() ? "" : ": ") + message + ")";
}

struct QueueState {
    bool accepting = false;
    ipp_pstate_t state = IPP_PSTATE_IDLE;
    std::string message;
    bool raw = false;  // a queue without a driver
};

QueueState queueState(http_t* http, const std::string& name, const std::string& uri) {
    Ipp r = request(IPP_OP_GET_PRINTER_ATTRIBUTES, uri);
    askFor(r.get(), {"printer-is-accepting-jobs", "printer-state", "printer-state-message", "printer-make-and-model"});
    Ipp response = send(http, std::move(r));
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) throw PrinterFault("there is no print queue named " + oneLine(name));
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        if (!response || schedulerGone()) throw PrinterFault("the print scheduler did not answer: " + lastError());
        throw PrinterFault("cannot ask about the print queue " + oneLine(name) + ": " + lastError());
    }
    QueueState q;
    ipp_attribute_t* accepting = ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    q.accepting = accepting && ippGetBoolean(accepting, 0);
    ipp_attribute_t* state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
    if (state) q.state = static_cast<ipp_pstate_t>(ippGetInteger(state, 0));
    q.message = text(response.get(), "printer-state-message");
    // CUPS's own name for a queue that passes jobs on untouched.
    q.raw = text(response.get(), "printer-make-and-model") == "Local Raw Printer";
    return q;
}

struct JobState {
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    std::string reasons;
    std::string message;
};

JobState jobState(http_t* http, const std::string& uri, int job) {
    Ipp r = request(IPP_OP_GET_JOB_ATTRIBUTES, uri);
    ippAddInteger(r.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    askFor(r.get(), {"job-state", "job-state-reasons", "job-printer-state-message"});
    Ipp response = send(http, std::move(r));
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        throw PrinterFault("lost the print job " + std::to_string(job) + ": " + lastError());
    }
    JobState j;
    ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    if (state) j.state = static_cast<ipp_jstate_t>(ippGetInteger(state, 0));
    j.reasons = reasons(response.get(), "job-state-reasons");
    j.message = text(response.get(), "job-printer-state-message");
    return j;
}

// A job that has not ended well is cancelled on every way out, so that it can
// never print late, after the learner has got the sheet on the screen.
class JobGuard {
public:
    JobGuard(http_t* http, std::string queue, int job) : http_(http), queue_(std::move(queue)), job_(job) {}
    JobGuard(const JobGuard&) = delete;
    JobGuard& operator=(const JobGuard&) = delete;
    ~JobGuard() {
        if (armed_) cupsCancelJob2(http_, queue_.c_str(), job_, 0);
    }
    void release() { armed_ = false; }
    // Cancels now; the text says how it went, for the reason of the fault.
    std::string cancel() {
        armed_ = false;
        if (cupsCancelJob2(http_, queue_.c_str(), job_, 0) <= IPP_STATUS_OK_CONFLICTING) return "it was cancelled";
        return "it could not be cancelled: " + lastError();
    }

private:
    http_t* http_;
    std::string queue_;
    int job_;
    bool armed_ = true;
};

std::string seconds(std::chrono::milliseconds d) {
    const auto ms = d.count();
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) + " s";
}

}  // namespace

std::string sheetTextForQueue(std::string_view sheet) {
    // A line end after the last form feed feeds paper on a page that holds nothing.
    const auto lastFeed = sheet.rfind('\f');
    if (lastFeed != std::string_view::npos) {
        const std::string_view rest = sheet.substr(lastFeed + 1);
        if (rest.find_first_not_of(std::string_view("\r\n \x1c\0\xff", 6)) == std::string_view::npos) {
            sheet = sheet.substr(0, lastFeed + 1);
        }
    }
    std::string text;
    for (const char c : sheet) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte == '\r' || byte == '\n' || byte == '\f') {
            text += c;
        } else {
            cp437::appendUtf8(text, byte == 28 ? U' ' : cp437::toUnicode(byte));
        }
    }
    return text;
}

CupsPrinter::CupsPrinter(std::string queue, std::chrono::milliseconds deadline)
    : queue_(std::move(queue)), deadline_(deadline) {}

void CupsPrinter::deliver(std::string_view sheet) {
    if (sheet.empty()) return;
    Http http = connectToScheduler();

    // The queue: the one named, or the learner's default (lpoptions, LPDEST,
    // PRINTER, the scheduler's default), with its instance's options.
    std::string name = queue_, instance;
    if (const auto slash = name.find('/'); slash != std::string::npos) {
        instance = name.substr(slash + 1);
        name.resize(slash);
    }
    if (name.empty()) {
        Dest fallback(cupsGetNamedDest(http.get(), nullptr, nullptr));
        if (!fallback) {
            if (schedulerGone()) throw PrinterFault("the print scheduler did not answer: " + lastError());
            throw PrinterFault("no default print queue is set (name one as lp:QUEUE)");
        }
        name = fallback->name;
        if (fallback->instance) instance = fallback->instance;
    }
    const std::string uri = printerUri(name);
    const QueueState queue = queueState(http.get(), name, uri);
    if (!queue.accepting) {
        throw PrinterFault("the print queue " + oneLine(name) + " is not accepting jobs" + because("", queue.message));
    }
    // A stopped queue keeps a job until someone starts it again: the learner would
    // wait the whole deadline for a sheet that does not come.
    if (queue.state == IPP_PSTATE_STOPPED) {
        throw PrinterFault("the print queue " + oneLine(name) + " is stopped" + because("", queue.message));
    }
    Dest dest(cupsGetNamedDest(http.get(), name.c_str(), instance.empty() ? nullptr : instance.c_str()));
    if (!dest && !instance.empty()) {
        throw PrinterFault("the print queue " + oneLine(name) + " has no instance " + oneLine(instance));
    }
    Options options;
    for (int i = 0; dest && i < dest->num_options; ++i) {
        options.count = cupsAddOption(dest->options[i].name, dest->options[i].value, options.count, &options.list);
    }
    if (!queue.raw) {
        // The text filter's page, where the learner's own options leave it open: the
        // 80 columns and 66 rows of the course's form inside a clear margin.
        for (const auto& [option, value] : kTextPage) {
            if (!cupsGetOption(option, options.count, options.list)) {
                options.count = cupsAddOption(option, value, options.count, &options.list);
            }
        }
    }

    const std::string title = [&] {
        const std::string t = cp437::toUtf8(sheetTitle(sheet));
        return t.empty() ? std::string("salescourse sheet") : t;
    }();
    const std::string document = queue.raw ? std::string(sheet) : sheetTextForQueue(sheet);
    const char* format = queue.raw ? CUPS_FORMAT_RAW : CUPS_FORMAT_TEXT;

    const int job = cupsCreateJob(http.get(), name.c_str(), title.c_str(), options.count, options.list);
    if (job == 0) throw PrinterFault("the print queue " + oneLine(name) + " refused the sheet: " + lastError());
    lastJob_ = job;
    const std::string jobName = oneLine(name) + "-" + std::to_string(job);
    JobGuard guard(http.get(), name, job);
    if (cupsStartDocument(http.get(), name.c_str(), job, title.c_str(), format, 1) != HTTP_STATUS_CONTINUE) {
        throw PrinterFault("cannot send the sheet to the print queue " + oneLine(name) + ": " + lastError());
    }
    if (cupsWriteRequestData(http.get(), document.data(), document.size()) != HTTP_STATUS_CONTINUE) {
        const std::string why = lastError();
        cupsFinishDocument(http.get(), name.c_str());  // ends the request, so the job can still be cancelled
        throw PrinterFault("cannot send the sheet to the print queue " + oneLine(name) + ": " + why);
    }
    if (cupsFinishDocument(http.get(), name.c_str()) > IPP_STATUS_OK_CONFLICTING) {
        throw PrinterFault("the print queue " + oneLine(name) + " did not take the sheet: " + lastError());
    }

    // Following the job. A queue that stops while the job is in it has met a fault of the printer.
    const Clock::time_point end = Clock::now() + deadline_;
    std::chrono::milliseconds pause{25};
    for (;;) {
        const JobState j = jobState(http.get(), uri, job);
        switch (j.state) {
            case IPP_JSTATE_COMPLETED: guard.release(); return;
            case IPP_JSTATE_CANCELED:
                guard.release();
                throw PrinterFault("the print job " + jobName + " was cancelled" + because(j.reasons, j.message));
            case IPP_JSTATE_ABORTED:
                guard.release();
                throw PrinterFault("the print job " + jobName + " was aborted" + because(j.reasons, j.message));
            case IPP_JSTATE_STOPPED:
                throw PrinterFault("the print job " + jobName + " stopped" + because(j.reasons, j.message) + "; " +
                                   guard.cancel());
            default: break;
        }
        const QueueState now = queueState(http.get(), name, uri);
        if (now.state == IPP_PSTATE_STOPPED) {
            throw PrinterFault("the printer " + oneLine(name) + " stopped" + because("", now.message) +
                               " with the print job " + jobName + " in it; " + guard.cancel());
        }

        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0) {
            const std::string cancelled = guard.cancel();
            // It may have ended just now, after all.
            const JobState last = jobState(http.get(), uri, job);
            if (last.state == IPP_JSTATE_COMPLETED) return;
            throw PrinterFault("the print job " + jobName + " did not finish within " + seconds(deadline_) +
                               because(j.reasons, j.message) + "; " + cancelled);
        }
        std::this_thread::sleep_for(std::min(pause, left));
        pause = std::min(pause * 2, std::chrono::milliseconds{250});
    }
}

}  // namespace sc
