#pragma once
// The PC speaker's beep: a short square-wave tone through the desktop's sound.
// The sound device is opened at the first beep; where there is none, the beep
// is silent and nothing else changes.

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace sc {

class WindowBeep {
public:
    // BASIC's BEEP: 800 Hz for a quarter of a second.
    static constexpr int kFrequency = 800;
    static constexpr int kMilliseconds = 250;

    WindowBeep() = default;
    ~WindowBeep();
    WindowBeep(const WindowBeep&) = delete;
    WindowBeep& operator=(const WindowBeep&) = delete;

    // Sounds one beep after any still sounding; beeps that come faster than they
    // sound are not stored up beyond the next one.
    void beep();

private:
    void open();

    bool tried_ = false;
    bool ownsSubsystem_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::vector<std::int16_t> tone_;
};

}  // namespace sc
