#pragma once
// Runs `salescourse play` in a child process with what a test needs around it:
// a limit on the size of the files it writes (a full disk without root), its own
// environment variables, and its standard output and error read back through
// pipes, which no file size limit touches. A run that hangs is ended by an alarm.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace sc::test {

struct PlayRun {
    int status = -1;  // the exit status; -1 when the run ended by a signal
    std::string out;  // what it wrote to standard output (--screen-out /dev/stdout)
    std::string err;
};

struct PlayLimits {
    rlim_t fileSize = RLIM_INFINITY;  // bytes
    std::vector<std::pair<std::string, std::string>> env;  // an empty value unsets the variable
    unsigned alarmSeconds = 30;
};

inline std::string readAll(int fd) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

// Starts `salescourse play ARGS...` without waiting; its pid. Output is dropped.
inline pid_t startPlay(const std::vector<std::string>& args, const PlayLimits& limits = {}) {
    std::vector<const char*> argv = {SALESCOURSE_BINARY, "play"};
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        for (const auto& [name, value] : limits.env) {
            if (value.empty()) ::unsetenv(name.c_str());
            else ::setenv(name.c_str(), value.c_str(), 1);
        }
        ::alarm(limits.alarmSeconds);
        ::execv(SALESCOURSE_BINARY, const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    return pid;
}

inline int exitStatusOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline PlayRun play(const std::vector<std::string>& args, const PlayLimits& limits = {}) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    std::vector<const char*> argv = {SALESCOURSE_BINARY, "play"};
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        for (const auto& [name, value] : limits.env) {
            if (value.empty()) ::unsetenv(name.c_str());
            else ::setenv(name.c_str(), value.c_str(), 1);
        }
        const rlimit size{limits.fileSize, limits.fileSize};
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::alarm(limits.alarmSeconds);
        ::execv(SALESCOURSE_BINARY, const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    PlayRun run;
    run.out = readAll(out[0]);  // the snapshot is the larger of the two; stderr fits in its pipe
    run.err = readAll(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    run.status = exitStatusOf(pid);
    return run;
}

}  // namespace sc::test
