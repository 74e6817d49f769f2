#pragma once
// The PC speaker's beep: a short square-wave tone through the desktop's sound.
// The sound device is opened at the first beep, quietly: the sound libraries'
// own complaints about a missing card never reach the learner's terminal. Where
// there is no device, beep() says so and the window shows the beep instead.

#include <SDL.h>

#include <cstdint>
#include <string>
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
    // sound are not stored up beyond the next one. False where no sound device opens.
    bool beep();
    // Why no sound device opened, once beep() has said false.
    const std::string& failure() const { return failure_; }

private:
    void open();

    bool tried_ = false;
    bool ownsSubsystem_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::vector<std::int16_t> tone_;
    std::string failure_;
};

}  // namespace sc
