// Printing to CUPS queues for real: a private scheduler (cupsd -f) with its own
// configuration, socket and spool in a temporary folder, queues made with lpadmin
// against it, and the course's sheets sent through libcups. No system service is
// touched: CUPS_SERVER points at the private socket. Skipped where cupsd is not
// installed (the packages cups, cups-client, printer-driver-cups-pdf).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <thread>

#include "obf/chart_model.hpp"
#include "obf_chart_fixture.hpp"
#include "platform/cups_printer.hpp"
#include "platform/printer.hpp"
#include "platform/temporary_folder.hpp"
#include "scoped_environment.hpp"

extern char** environ;

namespace sc::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::optional<fs::path> findProgram(const std::string& name) {
    for (const char* dir : {"/usr/sbin", "/usr/bin", "/usr/local/sbin", "/usr/local/bin", "/sbin"}) {
        const fs::path candidate = fs::path(dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// Runs a program to its end with its output in `log`; its exit status.
int runProgram(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A scheduler of the test's own: config, socket, spool and logs in a temporary folder.
class PrivateScheduler {
public:
    PrivateScheduler() = default;
    PrivateScheduler(const PrivateScheduler&) = delete;
    PrivateScheduler& operator=(const PrivateScheduler&) = delete;
    ~PrivateScheduler() {
        stop();
        cupsSetServer(nullptr);
    }

    // Empty when it runs; otherwise why it cannot run here.
    std::string start() {
        const auto cupsd = findProgram("cupsd");
        if (!cupsd || !findProgram("lpadmin") || !findProgram("cupsreject") || !findProgram("cupsdisable")) {
            return "cupsd and the CUPS tools are not installed (packages cups, cups-client)";
        }
        // The scheduler switches to the lp user for filters and backends.
        if (::geteuid() != 0) return "the private scheduler runs as root";
        const group* lp = ::getgrnam("lp");
        if (!lp) return "there is no lp group for the scheduler's filters";

        folder_.emplace("salescourse-cups", "for the scheduler");
        root_ = folder_->path();
        if (const auto closed = closedToOthers(root_.parent_path())) {
            return "the lp user of the scheduler's filters cannot reach the temporary folder (" + closed->string() +
                   " is closed to others; set TMPDIR to a folder they can pass through)";
        }
        // Filters run as lp and read the spool; the socket is reachable by root only.
        for (const char* dir : {"etc", "spool", "spool/tmp", "cache", "state", "log", "run"}) fs::create_directories(root_ / dir);
        ::chmod(root_.c_str(), 0755);
        ::chown((root_ / "spool").c_str(), 0, lp->gr_gid);
        ::chmod((root_ / "spool").c_str(), 0710);
        ::chown((root_ / "spool/tmp").c_str(), 0, lp->gr_gid);
        ::chmod((root_ / "spool/tmp").c_str(), 01770);
        ::chmod((root_ / "run").c_str(), 0700);
        socket_ = root_ / "run" / "cups.sock";
        const std::string r = root_.string();
        writeFile(root_ / "etc/cups-files.conf", "ServerRoot " + r + "/etc\nRequestRoot " + r + "/spool\nTempDir " + r +
                                                     "/spool/tmp\nCacheDir " + r + "/cache\nStateDir " + r +
                                                     "/state\nAccessLog " + r + "/log/access_log\nErrorLog " + r +
                                                     "/log/error_log\nPageLog " + r + "/log/page_log\nPrintcap " + r +
                                                     "/state/printcap\n");
        writeFile(root_ / "etc/cupsd.conf", "Listen " + socket_.string() +
                                                "\nLogLevel info\nBrowsing No\nWebInterface No\nMaxJobTime 30\n"
                                                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                                "</Policy>\n");

        environment_.set("CUPS_SERVER", socket_.string());
        cupsSetServer(socket_.c_str());
        // The learner's own default queue must not stand in for the private one.
        for (const char* name : {"LPDEST", "PRINTER"}) environment_.set(name, std::nullopt);

        const std::vector<std::string> args = {cupsd->string(), "-f", "-c", r + "/etc/cupsd.conf", "-s",
                                               r + "/etc/cups-files.conf"};
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const std::string output = (root_ / "log/stdout").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            // The scheduler ends with the test, even when the test dies.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (pid_ < 0) return "cannot start cupsd";
        for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
            if (answers()) return {};
            std::this_thread::sleep_for(20ms);
        }
        // Installed but not running is a fault of the test's set-up, not a reason to skip.
        ADD_FAILURE() << "the private cupsd did not start: " << readFile(root_ / "log/error_log");
        return "the private cupsd did not start";
    }

    // Runs a CUPS tool (lpadmin, cupsreject, ...) against the scheduler.
    bool tool(std::vector<std::string> args) {
        args[0] = findProgram(args[0]).value_or(args[0]).string();
        return runProgram(args, root_ / "log/tools") == 0;
    }

    // The scheduler dies at once, as on a crash.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // The scheduler shuts down, and stops the backends of any jobs left with it.
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        for (auto until = std::chrono::steady_clock::now() + 3s; std::chrono::steady_clock::now() < until;) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(10ms);
        }
        kill();
    }

    // The job's state as the scheduler has it (IPP_JSTATE_...), 0 when it has none.
    int jobState(const std::string& queue, int job) const {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
        int state = 0;
        for (int i = 0; i < count; ++i) {
            if (jobs[i].id == job) state = jobs[i].state;
        }
        cupsFreeJobs(count, jobs);
        return state;
    }

    std::string log() const { return readFile(root_ / "log/error_log") + readFile(root_ / "log/tools"); }

private:
    bool answers() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_.c_str());
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return ok;
    }

    // The first folder on the way to `path` that others may not pass through.
    static std::optional<fs::path> closedToOthers(const fs::path& path) {
        for (fs::path p = path; !p.empty(); p = p.parent_path()) {
            struct stat st {};
            if (::stat(p.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)) return p;
            if (p == p.root_path()) break;
        }
        return std::nullopt;
    }

    std::optional<TemporaryFolder> folder_;
    fs::path root_, socket_;
    pid_t pid_ = -1;
    ScopedEnvironment environment_;  // put back after the scheduler has stopped
};

// A printer on the loopback that takes one connection and keeps what comes in, or
// one that is switched off: its port refuses every connection.
class LoopbackPrinter {
public:
    explicit LoopbackPrinter(bool switchedOn = true) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            (switchedOn && ::listen(listener_, 1) != 0) ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "cannot listen on the loopback";
        }
        port_ = ntohs(address.sin_port);
        if (switchedOn) thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackPrinter() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }
    std::string uri() const { return "socket://127.0.0.1:" + std::to_string(port_); }
    bool gotData() const { return gotData_; }
    // Everything received, once the sender has closed the connection.
    std::string received() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return bytes_;
    }

private:
    void serve() {
        pollfd p{listener_, POLLIN, 0};
        int connection = -1;
        while (!stop_ && connection < 0) {
            if (::poll(&p, 1, 20) > 0) connection = ::accept(listener_, nullptr, nullptr);
        }
        if (connection < 0) return;
        pollfd c{connection, POLLIN, 0};
        char buffer[4096];
        for (;;) {
            if (::poll(&c, 1, 20) <= 0) {
                if (stop_) break;
                continue;
            }
            const ssize_t n = ::read(connection, buffer, sizeof buffer);
            if (n <= 0) break;
            bytes_.append(buffer, static_cast<std::size_t>(n));
            gotData_ = true;
        }
        ::close(connection);
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false}, gotData_{false};
    std::string bytes_;
    std::thread thread_;
};

class CupsPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = cups.start(); !why.empty()) GTEST_SKIP() << why;
    }
    void TearDown() override {
        if (HasFailure()) std::cerr << cups.log();
    }

    // A raw queue (no driver) whose device is the loopback printer.
    void rawQueue(const std::string& name, const LoopbackPrinter& device) {
        ASSERT_TRUE(cups.tool({"lpadmin", "-p", name, "-v", device.uri(), "-E"})) << cups.log();
    }

    // Prints the sheet; the fault's reason, or nothing when it printed.
    static std::optional<std::string> print(Printer& printer, const std::vector<std::string>& lines) {
        try {
            printer.beginSheet();
            for (const auto& line : lines) {
                if (line == "\f") {
                    printer.formFeed();
                } else {
                    printer.line(line);
                }
            }
            printer.endSheet();
            return std::nullopt;
        } catch (const PrinterFault& fault) {
            return std::string(fault.what());
        }
    }

    PrivateScheduler cups;
};

const std::vector<std::string> kSheet = {"   CALL PLANNING SHEET", "", "\xC9\xCD\xCD\xBB caf\x82 \x1c \xFB", "\f", ""};

// cups-pdf writes into the PDF folder of the job's owner, as its own configuration says.
std::optional<fs::path> cupsPdfFolder() {
    std::ifstream conf("/etc/cups/cups-pdf.conf");
    if (!conf) return std::nullopt;
    std::string out = "${HOME}/PDF", line;
    while (std::getline(conf, line)) {
        if (line.rfind("Out ", 0) == 0) out = line.substr(4);
    }
    const passwd* owner = ::getpwnam(cupsUser());
    if (const auto at = out.find("${HOME}"); at != std::string::npos) {
        if (!owner) return std::nullopt;
        out.replace(at, 7, owner->pw_dir);
    }
    return fs::path(out);
}

TEST_F(CupsPrinterTest, ASheetOnACupsPdfQueueArrivesWithAPageForEachOfItsPages) {
    const fs::path ppd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
    const auto folder = cupsPdfFolder();
    if (!fs::exists(ppd) || !folder || !findProgram("pdfinfo")) {
        GTEST_SKIP() << "needs printer-driver-cups-pdf and poppler-utils";
    }
    ASSERT_TRUE(cups.tool({"lpadmin", "-p", "pdf", "-v", "cups-pdf:/", "-P", ppd.string(), "-E"})) << cups.log();
    std::error_code ignoreMissing;
    const bool folderWasThere = fs::exists(*folder);
    // Job numbers start again with every private scheduler, and the PDF folder is the
    // user's, shared with every other run on the machine: our files are the new ones
    // whose names hold this process's mark (cups-pdf names a file by its job's title).
    const std::string mark = "run" + std::to_string(::getpid());
    std::vector<std::string> first = kSheet;
    first[0] += " " + mark;
    std::set<fs::path> before;
    for (const auto& entry : fs::directory_iterator(*folder, fs::directory_options::skip_permission_denied,
                                                    ignoreMissing)) {
        before.insert(entry.path());
    }

    CupsPrinter printer("pdf", 30s);
    std::vector<std::pair<int, int>> jobsAndPages;
    EXPECT_EQ(print(printer, first), std::nullopt);  // one page, and the line end after its form feed
    jobsAndPages.emplace_back(printer.lastJob(), 1);
    EXPECT_EQ(print(printer, {"SITUATION FACTORS " + mark, "\f", "second page", "\f"}), std::nullopt);
    jobsAndPages.emplace_back(printer.lastJob(), 2);

    for (const auto& [job, pages] : jobsAndPages) {
        EXPECT_EQ(cups.jobState("pdf", job), IPP_JSTATE_COMPLETED);
        std::optional<fs::path> pdf;
        for (const auto& entry : fs::directory_iterator(*folder)) {
            const std::string name = entry.path().filename().string();
            const std::string end = "job_" + std::to_string(job) + ".pdf";
            if (!before.count(entry.path()) && name.find(mark) != std::string::npos && name.size() >= end.size() &&
                name.compare(name.size() - end.size(), end.size(), end) == 0) {
                pdf = entry.path();
            }
        }
        ASSERT_TRUE(pdf) << "no PDF of job " << job << " in " << *folder;
        std::FILE* info = ::popen(("pdfinfo '" + pdf->string() + "' 2>/dev/null").c_str(), "r");
        std::string text(4096, '\0');
        text.resize(std::fread(text.data(), 1, text.size(), info));
        ::pclose(info);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(text, m, std::regex("Pages:\\s+(\\d+)"))) << text;
        EXPECT_EQ(std::stoi(m[1]), pages) << "job " << job;
        fs::remove(*pdf);
    }
    std::error_code ec;
    if (!folderWasThere) fs::remove(*folder, ec);
}

TEST_F(CupsPrinterTest, ARawQueueGetsTheSheetByteForByte) {
    LoopbackPrinter device;
    rawQueue("raw", device);
    // Plain "lp" is the default queue.
    ASSERT_TRUE(cups.tool({"lpadmin", "-d", "raw"}));
    auto printer = makePrinter("lp");
    EXPECT_EQ(print(*printer, kSheet), std::nullopt);
    EXPECT_EQ(device.received(), "   CALL PLANNING SHEET\r\n\r\n\xC9\xCD\xCD\xBB caf\x82 \x1c \xFB\r\n\f\r\n");
}

TEST_F(CupsPrinterTest, AQueueThatRejectsJobsIsAFaultAndGetsNoJob) {
    LoopbackPrinter device;
    rawQueue("office", device);
    ASSERT_TRUE(cups.tool({"cupsreject", "-r", "paper tray empty", "office"}));
    CupsPrinter printer("office", 5s);
    EXPECT_EQ(print(printer, kSheet), "the print queue office is not accepting jobs (paper tray empty)");
    EXPECT_EQ(printer.lastJob(), 0);
}

TEST_F(CupsPrinterTest, AStoppedQueueIsAFaultBeforeTheSheetIsSentAndGetsNoJob) {
    LoopbackPrinter device;
    rawQueue("office", device);
    ASSERT_TRUE(cups.tool({"cupsdisable", "-r", "paper jam", "office"}));
    CupsPrinter printer("office", 20s);
    EXPECT_EQ(print(printer, kSheet), "the print queue office is stopped (paper jam)");
    EXPECT_EQ(printer.lastJob(), 0) << "no job waits in the queue to print late";
}

TEST_F(CupsPrinterTest, AJobThatDoesNotFinishIsAFaultAtTheDeadlineAndIsCancelled) {
    // The backend keeps trying a printer that is switched off: the job never ends.
    LoopbackPrinter device(/*switchedOn=*/false);
    rawQueue("office", device);
    CupsPrinter printer("office", 1500ms);
    const auto started = std::chrono::steady_clock::now();
    const auto fault = print(printer, kSheet);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(fault);
    // The job's state reasons, as the scheduler gives them, may come in brackets before the end.
    EXPECT_EQ(fault->rfind("the print job office-" + std::to_string(printer.lastJob()) + " did not finish within 1.5 s", 0),
              0u) << *fault;
    EXPECT_EQ(fault->substr(fault->size() - std::min<std::size_t>(fault->size(), 18)), "; it was cancelled") << *fault;
    EXPECT_GE(took, 1500ms);
    EXPECT_LT(took, 30s) << "far less than the minute a job is given by default";
    EXPECT_EQ(cups.jobState("office", printer.lastJob()), IPP_JSTATE_CANCELED) << "nothing left to print late";
}

TEST_F(CupsPrinterTest, APrinterThatStopsWithTheJobInItIsAFaultAtOnce) {
    LoopbackPrinter device(/*switchedOn=*/false);
    rawQueue("office", device);
    CupsPrinter printer("office", 20s);
    // The backend keeps trying the switched-off printer: the job is processing
    // (the first of this scheduler) when the queue is stopped.
    std::thread stopper([&] {
        for (auto until = std::chrono::steady_clock::now() + 10s;
             cups.jobState("office", 1) != IPP_JSTATE_PROCESSING && std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(10ms);
        }
        cups.tool({"cupsdisable", "-r", "out of toner", "office"});
    });
    const auto started = std::chrono::steady_clock::now();
    const auto fault = print(printer, kSheet);
    const auto took = std::chrono::steady_clock::now() - started;
    stopper.join();
    ASSERT_TRUE(fault);
    EXPECT_EQ(printer.lastJob(), 1);
    // The printer's message (here the reason given, or the backend's last word) may come in brackets.
    EXPECT_EQ(fault->rfind("the printer office stopped", 0), 0u) << *fault;
    const std::string end = "with the print job office-1 in it; it was cancelled";
    EXPECT_EQ(fault->substr(fault->size() - std::min(fault->size(), end.size())), end) << *fault;
    EXPECT_LT(took, 10s);
    EXPECT_EQ(cups.jobState("office", 1), IPP_JSTATE_CANCELED);
}

TEST_F(CupsPrinterTest, ADeletedQueueAndAStoppedSchedulerAreFaults) {
    LoopbackPrinter device;
    rawQueue("office", device);
    auto printer = makePrinter("lp:office");
    ASSERT_TRUE(cups.tool({"lpadmin", "-x", "office"}));
    EXPECT_EQ(print(*printer, kSheet), "there is no print queue named office");
    EXPECT_EQ(print(*makePrinter("lp"), kSheet), "no default print queue is set (name one as lp:QUEUE)");

    cups.kill();
    const auto fault = print(*printer, kSheet);
    ASSERT_TRUE(fault);
    EXPECT_EQ(*fault, "no print scheduler (CUPS) answers at " + std::string(cupsServer()));
}

// The product chart printed to a queue that rejects jobs: the course's own fallback.
class ChartOnCups : public ChartProgramTest {
protected:
    void SetUp() override {
        ChartProgramTest::SetUp();
        if (auto why = cups.start(); !why.empty()) GTEST_SKIP() << why;
    }
    PrivateScheduler cups;
};

TEST_F(ChartOnCups, TheChartToARejectingQueueIsShownOnTheScreen) {
    LoopbackPrinter device;
    ASSERT_TRUE(cups.tool({"lpadmin", "-p", "office", "-v", device.uri(), "-E"}));
    ASSERT_TRUE(cups.tool({"cupsreject", "office"}));
    state.answers[kOutputMode] = 2;
    state.promptCode = 1;
    machine->printer = makePrinter("lp:office");
    ASSERT_TRUE(machine->log.open(root / "course.log"));
    const std::string oneObjective = " " + entry("Cut costs", "by ten percent") + entry("Bulk packs") + "{Enter}" +
                                     entry("Lower price") + "{Enter}" + "N" + "{Enter}";
    const HandBack end = run(oneObjective + "{snap:notice} {snap:chart}3 ");
    ASSERT_TRUE(end.handedBack) << end.error;

    EXPECT_EQ(shown(snaps.at("notice"), 23, 1, 80),
              pad("A printer error has been detected, therefore you will be unable to receive a", 80));
    EXPECT_EQ(shown(snaps.at("chart"), 6, 2, 25), "   " + pad("Cut costs") + "  ");
    EXPECT_NE(readFile(root / "course.log").find("the print queue office is not accepting jobs"), std::string::npos)
        << readFile(root / "course.log");
    EXPECT_FALSE(device.gotData());
}

}  // namespace
}  // namespace sc::test
