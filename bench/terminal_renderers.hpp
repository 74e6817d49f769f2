#pragma once
// The three terminal renderers the benchmark sets side by side, each writing
// what it sends to the same counting sink: ours (TerminalScreen, only the cells
// that changed), a reference on ncurses (which sends only differences and prices
// every cursor move) and a full repaint of every cell every frame.

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/display.hpp"

namespace sc::bench {

// A pipe whose far end only counts: renderers write to its near end with
// write(2), as they would to a terminal, and `drain` reads back what came through.
class CountingSink {
public:
    CountingSink();
    ~CountingSink();
    CountingSink(const CountingSink&) = delete;
    CountingSink& operator=(const CountingSink&) = delete;

    int fd() const { return write_; }
    // How much the pipe holds before a write would wait.
    std::size_t capacity() const { return capacity_; }
    void write(std::string_view bytes);
    // Reads everything waiting in the pipe; the number of bytes.
    std::size_t drain();

private:
    int read_ = -1;
    int write_ = -1;
    std::size_t capacity_ = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws the display anew from nothing, as after a clear: a known starting point.
    virtual void redraw(const Display& display) = 0;
    // Brings the terminal from the last frame to this display.
    virtual void frame(const Display& display) = 0;
};

std::unique_ptr<Renderer> makeOurRenderer(CountingSink& sink);
std::unique_ptr<Renderer> makeFullRepaintRenderer(CountingSink& sink);
std::unique_ptr<Renderer> makeNcursesRenderer(CountingSink& sink);

}  // namespace sc::bench
