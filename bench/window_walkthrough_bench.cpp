// The demo walkthrough played in the window, on an X server of the benchmark's own
// (Xvfb: no GPU, as on a remote desktop or a machine without one), as `salescourse
// play --frontend window --keys ... --restart` plays it: every screen shown in the
// window as it comes. The CPU is the whole process's (a software rasterizer works
// in threads of its own) and the X server's; skipped where Xvfb is not installed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/builtin_programs.hpp"
#include "bench_support.hpp"
#include "frontends/window/window_frontend.hpp"
#include "state/course_startup.hpp"
#include "state/results_file.hpp"

namespace sc::bench {
namespace {

constexpr double kGoalCpuSeconds = 1.0;

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The CPU time (user and system) a process has used so far, from /proc.
double cpuSecondsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto end = text.rfind(')');
    if (end == std::string::npos) return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stoull(field);
        if (i == 15) system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Xvfb on a free display, ended with the object; no display where it does not start.
class OwnXvfb {
public:
    OwnXvfb() {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return;
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            return;
        }
        pollfd ready{fds[0], POLLIN, 0};
        while (::poll(&ready, 1, 10000) > 0) {
            char c;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number_ += c;
        }
        ::close(fds[0]);
    }
    ~OwnXvfb() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    OwnXvfb(const OwnXvfb&) = delete;
    OwnXvfb& operator=(const OwnXvfb&) = delete;
    std::optional<std::string> display() const {
        return number_.empty() ? std::nullopt : std::optional<std::string>(":" + number_);
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string number_;
};

void DemoWalkthroughInTheWindow(benchmark::State& bm) {
    OwnXvfb xvfb;
    const auto display = xvfb.display();
    if (!display) {
        bm.SkipWithError("Xvfb is not installed (or did not start)");
        return;
    }
    ::setenv("DISPLAY", display->c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir dir("salescourse-bench-window");
    const auto course = demoCourseDir();
    const std::string keys = demoKeys();
    double cpu = 0, wall = 0, serverCpu = 0;
    for (auto _ : bm) {
        const double cpuStart = processCpuSeconds(), serverStart = cpuSecondsOf(xvfb.pid());
        const auto wallStart = std::chrono::steady_clock::now();
        HeadlessRun run(course, dir.path() / "state", keys);
        WindowOptions options;
        options.scriptedKeys = run.keys.get();
        RunResult result;
        {
            WindowFrontend window(*run.machine, options);
            run.machine->keyboard.setSource(&window);
            run.machine->clock.setPresenter([&window] { window.present(); });
            Host host(*run.machine, *run.state, builtinPrograms(), run.settings.programs);
            host.onHandOver = [&] { saveResults(resultsPath(run.stateDir), *run.state); };
            startCourse(*run.machine, *run.state, run.settings, run.settings.learner, run.stateDir, /*restart=*/true);
            result = host.run("driver");
            window.present();
            run.machine->clock.setPresenter(nullptr);
            run.machine->keyboard.setSource(nullptr);
        }
        cpu += processCpuSeconds() - cpuStart;
        serverCpu += cpuSecondsOf(xvfb.pid()) - serverStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        if (result.end != RunEnd::CourseEnded || run.state->fillIns[4] != "Wayvane") {
            bm.SkipWithError(("the walkthrough did not play to the end of the course: " + result.error).c_str());
            return;
        }
    }
    const double n = static_cast<double>(bm.iterations());
    if (n == 0) return;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    bm.counters["cpu_ms"] = 1e3 * cpu / n;
    bm.counters["xvfb_cpu_ms"] = 1e3 * serverCpu / n;
    bm.counters["wall_ms"] = 1e3 * wall / n;
    bm.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    bm.counters["vs_goal"] = vsCeiling(cpu / n, kGoalCpuSeconds);
    bm.SetLabel("goal: CPU < 1 s for the whole course in the window under Xvfb; vs_goal = cpu/goal");
}
// Each run opens its own window, as a learner's run does; a few are enough.
BENCHMARK(DemoWalkthroughInTheWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace sc::bench
