#include "frontends/terminal/terminal_mode.hpp"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "frontends/terminal/terminal_image.hpp"

namespace sc {
namespace {

// Everything the signal handlers touch lives here, in static storage, and the
// handlers use only write(), tcsetattr(), sigaction(), sigprocmask() and raise().
struct TerminalState {
    int inputFd = -1;
    int outputFd = -1;
    termios original{};
    termios raw{};
    // The terminal is in raw mode on the alternate screen: there is something to give back.
    volatile std::sig_atomic_t active = 0;
    volatile std::sig_atomic_t resized = 0;
    volatile std::sig_atomic_t resumed = 0;
    volatile std::sig_atomic_t kittyImages = 0;
    // The course's own screen (the alternate one) is entered; without it only raw mode is taken.
    volatile std::sig_atomic_t alternateScreen = 1;
};
TerminalState g_terminal;
bool g_owned = false;

// The alternate screen, default colours, no cursor (the first frame places it), a clear screen.
// Bracketed paste (?2004) on while the course runs, so pasted text is told from typed keys.
constexpr char kEnter[] = "\x1b[?1049h\x1b[0m\x1b[?25l\x1b[?2004h\x1b[H\x1b[2J";
// Default colours, the cursor shown, the shell's own screen back.
constexpr char kLeave[] = "\x1b[0m\x1b[?25h\x1b[?2004l\x1b[?1049l";

// The signals whose default action ends the process: each gives the terminal back first.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE,
                                  SIGILL,  SIGTRAP, SIGSYS,  SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};
constexpr int kOtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
constexpr std::size_t kSignalCount = std::size(kEndingSignals) + std::size(kOtherSignals);

struct SavedAction {
    int signal = 0;
    bool installed = false;
    struct sigaction previous {};
};
SavedAction g_saved[kSignalCount];

void writeAll(int fd, const char* bytes, std::size_t count) noexcept {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;  // the terminal is gone: nothing more can be shown
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

// Taking the terminal and giving it back each happen whole: a signal in the middle
// (between raw mode and `active`, or after `active` is cleared) would find nothing
// to give back and end the process with the terminal raw and on the course's
// screen. The signals that end or stop the process wait until the step is done.
class SignalsHeld {
public:
    SignalsHeld() noexcept {
        sigset_t held;
        sigemptyset(&held);
        for (int sig : kEndingSignals) sigaddset(&held, sig);
        sigaddset(&held, SIGTSTP);
        ::sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

void leaveTerminal() noexcept {
    const SignalsHeld held;
    if (!g_terminal.active) return;
    g_terminal.active = 0;
    if (g_terminal.kittyImages) writeAll(g_terminal.outputFd, kKittyDelete.data(), kKittyDelete.size());
    if (g_terminal.alternateScreen) writeAll(g_terminal.outputFd, kLeave, sizeof kLeave - 1);
    ::tcsetattr(g_terminal.inputFd, TCSADRAIN, &g_terminal.original);
}

void enterTerminal() noexcept {
    const SignalsHeld held;
    ::tcsetattr(g_terminal.inputFd, TCSADRAIN, &g_terminal.raw);
    if (g_terminal.alternateScreen) writeAll(g_terminal.outputFd, kEnter, sizeof kEnter - 1);
    g_terminal.active = 1;
}

void onEndingSignal(int sig) {
    const int savedErrno = errno;
    leaveTerminal();
    ::signal(sig, SIG_DFL);
    // Blocked while this handler runs; taken with the default action as it returns.
    ::raise(sig);
    errno = savedErrno;
}

struct sigaction actionFor(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return action;
}

void onStop(int) {
    const int savedErrno = errno;
    const bool wasActive = g_terminal.active;
    leaveTerminal();
    struct sigaction stopDefault = actionFor(SIG_DFL);
    ::sigaction(SIGTSTP, &stopDefault, nullptr);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(SIGTSTP);  // the process stops here until the shell continues it
    struct sigaction again = actionFor(onStop);
    ::sigaction(SIGTSTP, &again, nullptr);
    if (wasActive) enterTerminal();
    g_terminal.resumed = 1;
    errno = savedErrno;
}

// Continued after a stop this process did not see coming (SIGSTOP): the shell may
// have set its own terminal modes meanwhile.
void onContinue(int) {
    const int savedErrno = errno;
    if (g_terminal.active) ::tcsetattr(g_terminal.inputFd, TCSADRAIN, &g_terminal.raw);
    g_terminal.resumed = 1;
    errno = savedErrno;
}

void onResize(int) { g_terminal.resized = 1; }

void leaveAtExit() { leaveTerminal(); }

void installHandlers() {
    std::size_t n = 0;
    const auto install = [&n](int sig, void (*handler)(int), bool keepIgnored) {
        SavedAction& saved = g_saved[n++];
        saved.signal = sig;
        saved.installed = false;
        if (::sigaction(sig, nullptr, &saved.previous) != 0) return;
        // A signal the caller chose to ignore (nohup's SIGHUP, a shell without job control's SIGTSTP) stays ignored.
        if (keepIgnored && saved.previous.sa_handler == SIG_IGN) return;
        struct sigaction action = actionFor(handler);
        saved.installed = ::sigaction(sig, &action, nullptr) == 0;
    };
    for (int sig : kEndingSignals) install(sig, onEndingSignal, true);
    install(SIGTSTP, onStop, true);
    install(SIGCONT, onContinue, false);
    install(SIGWINCH, onResize, false);
}

void restoreHandlers() {
    for (SavedAction& saved : g_saved) {
        if (saved.installed) ::sigaction(saved.signal, &saved.previous, nullptr);
        saved.installed = false;
    }
}

bool stopHandlerInstalled() {
    for (const SavedAction& saved : g_saved) {
        if (saved.signal == SIGTSTP) return saved.installed;
    }
    return false;
}

termios rawModeOf(termios t) {
    // Every key as typed: no line editing, no echo, no signals from Ctrl-C, Ctrl-\ or
    // Ctrl-Z, no flow control, no CR/NL translation. Output processing stays as it was.
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

}  // namespace

TerminalMode::TerminalMode(int inputFd, int outputFd, bool alternateScreen)
    : inputFd_(inputFd), outputFd_(outputFd) {
    if (g_owned) throw std::logic_error("the terminal is already taken by another frontend");
    termios original{};
    if (::tcgetattr(inputFd, &original) != 0) {
        throw std::runtime_error(std::string("the terminal frontend cannot take over the terminal: ") +
                                 std::strerror(errno));
    }
    g_terminal.inputFd = inputFd;
    g_terminal.outputFd = outputFd;
    g_terminal.original = original;
    g_terminal.raw = rawModeOf(original);
    g_terminal.resized = 0;
    g_terminal.resumed = 0;
    g_terminal.kittyImages = 0;
    g_terminal.alternateScreen = alternateScreen ? 1 : 0;
    installHandlers();
    static const bool atExitRegistered = std::atexit(leaveAtExit) == 0;
    (void)atExitRegistered;
    enterTerminal();
    g_owned = true;
}

TerminalMode::~TerminalMode() {
    leaveTerminal();
    restoreHandlers();
    g_owned = false;
}

TerminalSize TerminalMode::size() const {
    winsize ws{};
    for (int fd : {outputFd_, inputFd_}) {
        if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) return {ws.ws_col, ws.ws_row};
    }
    return {};
}

std::optional<PixelSize> TerminalMode::pixels() const {
    winsize ws{};
    for (int fd : {outputFd_, inputFd_}) {
        if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
            return PixelSize{ws.ws_xpixel, ws.ws_ypixel};
        }
    }
    return std::nullopt;
}

void TerminalMode::write(std::string_view bytes) const { writeAll(outputFd_, bytes.data(), bytes.size()); }

void TerminalMode::suspend() {
    // Without job control (SIGTSTP ignored by whoever started us) Ctrl-Z does nothing.
    if (stopHandlerInstalled()) ::raise(SIGTSTP);
}

void TerminalMode::setKittyImages(bool shown) { g_terminal.kittyImages = shown ? 1 : 0; }

bool TerminalMode::takeResized() {
    if (!g_terminal.resized) return false;
    g_terminal.resized = 0;
    return true;
}

bool TerminalMode::takeResumed() {
    if (!g_terminal.resumed) return false;
    g_terminal.resumed = 0;
    return true;
}

}  // namespace sc
