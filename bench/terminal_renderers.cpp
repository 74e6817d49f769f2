/*
 * Byte strings made from a Display go through a pipe that the same process later empties, so the
 * count is of bytes that really passed through write(2). One renderer keeps a screen state between
 * frames and sends what that state yields; the other builds the whole screen anew each time and
 * keeps only its string buffer. Both hold a reference to the sink, which must outlive them.
 * Writing and draining share one thread, so the caller has to drain before the pipe fills.
 */
#include "terminal_renderers.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "frontends/terminal/terminal_screen.hpp"
#include "terminal_picture.hpp"

namespace sc::bench {

CountingSink::CountingSink() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    read_ = fds[0];
    write_ = fds[1];
    // A big pipe lets a stretch of frames through without a drain between them.
    ::fcntl(write_, F_SETPIPE_SZ, 1 << 20);
    // The kernel may round or refuse the size asked for, so the real one is read back; callers
    // place their drains by it.
    const int size = ::fcntl(write_, F_GETPIPE_SZ);
    capacity_ = size > 0 ? static_cast<std::size_t>(size) : 65536;
    ::fcntl(read_, F_SETFL, ::fcntl(read_, F_GETFL) | O_NONBLOCK);
}

CountingSink::~CountingSink() {
    ::close(read_);
    ::close(write_);
}

// The write end stays blocking: with too little room left, this waits for a drain that the same
// thread can't make.
void CountingSink::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(write_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error(std::string("write to the counting sink: ") + std::strerror(errno));
        // A write may take only part of the bytes; the loop sends the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::size_t CountingSink::drain() {
    static char buffer[1 << 16];
    std::size_t total = 0;
    for (;;) {
        const ssize_t n = ::read(read_, buffer, sizeof buffer);
        if (n > 0) {
            total += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // An empty pipe ends the loop with EAGAIN, as the read end doesn't block.
        return total;
    }
}

namespace {

constexpr TerminalSize kTerminal{TerminalPicture::kColumns, TerminalPicture::kRows};

class OurRenderer : public Renderer {
public:
    explicit OurRenderer(CountingSink& sink) : sink_(sink), screen_(ColourDepth::Ansi16) {}
    void redraw(const Display& display) override {
        // Drops what the screen believes is shown, so the next frame can't be a mere difference.
        screen_.invalidate();
        frame(display);
    }
    void frame(const Display& display) override {
        const std::string bytes = screen_.frame(display, kTerminal, false);
        if (!bytes.empty()) sink_.write(bytes);
    }

private:
    CountingSink& sink_;
    TerminalScreen screen_;
};

// CGA colour numbers have blue in bit 0 and red in bit 2; ANSI ones the other way round.
constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Every cell of every frame: a position at the start of each row, colours where
// they change, every glyph; the cursor hidden while drawing.
class FullRepaintRenderer : public Renderer {
public:
    explicit FullRepaintRenderer(CountingSink& sink) : sink_(sink) {}
    // A frame depends on nothing sent before, so a redraw needs no extra step.
    void redraw(const Display& display) override { frame(display); }
    void frame(const Display& display) override {
        const TerminalPicture p = pictureOf(display);
        out_.clear();
        out_ += "\x1b[?25l";
        // No cell has the value -1, so the first cell sets its colours.
        int fg = -1, bg = -1, blink = -1;
        for (int r = 0; r < TerminalPicture::kRows; ++r) {
            out_ += "\x1b[" + std::to_string(r + 1) + ";1H";
            for (int c = 0; c < TerminalPicture::kColumns; ++c) {
                const TerminalPicture::Cell& cell = p.at(r, c);
                if (cell.foreground != fg || cell.background != bg || int(cell.blink) != blink) {
                    fg = cell.foreground;
                    bg = cell.background;
                    blink = cell.blink;
                    // The leading 0 resets blink from the cell before. Foreground 12 on background
                    // 1 gives 90 + 1 and 40 + 4: "0;91;44m".
                    out_ += "\x1b[0;" + std::to_string(fg < 8 ? 30 + kAnsiOrder[fg] : 90 + kAnsiOrder[fg - 8]) + ";" +
                            std::to_string(bg < 8 ? 40 + kAnsiOrder[bg] : 100 + kAnsiOrder[bg - 8]) +
                            (blink ? ";5m" : "m");
                }
                cp437::appendUtf8(out_, cell.glyph);
            }
        }
        if (p.cursorVisible) {
            // Terminal positions count from 1, the picture's from 0. A hidden cursor needs nothing
            // here, as the frame began by hiding it.
            out_ += "\x1b[" + std::to_string(p.cursorRow + 1) + ";" + std::to_string(p.cursorColumn + 1) + "H\x1b[?25h";
        }
        sink_.write(out_);
    }

private:
    CountingSink& sink_;
    std::string out_;
};

}  // namespace

std::unique_ptr<Renderer> makeOurRenderer(CountingSink& sink) { return std::make_unique<OurRenderer>(sink); }
std::unique_ptr<Renderer> makeFullRepaintRenderer(CountingSink& sink) {
    return std::make_unique<FullRepaintRenderer>(sink);
}

}  // namespace sc::bench
