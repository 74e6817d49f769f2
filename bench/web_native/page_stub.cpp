// The page's side of the web player for its C++ built natively (bench/web_native):
// the engine's calls into the page do nothing but what the engine needs back (a
// key, a saved state, the course's title), so what the process spends is the web
// frontend's own work, the same C++ the browser runs as WebAssembly. The keys are
// the page's key codes (keys.js's keyOf), one a line in decimal, from the file
// SALESCOURSE_PAGE_KEYS; at the end the process prints its CPU time from
// getrusage (microseconds) on standard error: "cpu-seconds USER SYSTEM".
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

namespace {

std::vector<int> keys;
std::size_t nextKeyAt = 0;
bool keysRead = false;

void readKeys() {
    keysRead = true;
    const char* file = std::getenv("SALESCOURSE_PAGE_KEYS");
    if (file == nullptr) return;
    std::ifstream in(file);
    for (int code; in >> code;) keys.push_back(code);
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// Printed when the process ends, whichever way the course ended.
struct CpuReport {
    ~CpuReport() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::fprintf(stderr, "cpu-seconds %.6f %.6f keys %zu of %zu\n", seconds(usage.ru_utime),
                     seconds(usage.ru_stime), nextKeyAt, keys.size());
    }
} report;

}  // namespace

extern "C" {

void pageDraw(const std::uint8_t*, int, int, int, int, int, int) {}
void pageCursor(int, int, int, int, int) {}
void pageBorder(int) {}
void pageBeep() {}
void pageStopped(const char* text, int length) {
    if (length > 0) std::fprintf(stderr, "stopped: %.*s\n", length, text);
}
void pageSheet(const char*, int) {}
void pageRead(const char*, int) {}
void pagePlace(const char*, int) {}
void pageAsked(const char*) {}
int pageHighContrast() { return 0; }
int pageStateToSave() { return 1; }
int pageSaveState() { return 1; }
void pageAnswer(const char*, const char*) {}
void pageQuit(const char*) {}
void pageCompleted() {}
void pageCourseTitle(char* out, int size) { std::snprintf(out, static_cast<std::size_t>(size), "%s", "salescourse"); }

// The next of the page's keys; past the last one the run ends, as a page left open does nothing more.
int pageNextKey() {
    if (!keysRead) readKeys();
    if (nextKeyAt >= keys.size()) {
        std::fprintf(stderr, "the keys ran out before the course ended\n");
        std::exit(2);
    }
    return keys[nextKeyAt++];
}

void emscripten_sleep(unsigned int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // extern "C"
