#include "frontends/window/window_beep.hpp"

#include <alsa/asoundlib.h>

namespace sc {
namespace {

constexpr int kSampleRate = 48000;
constexpr std::int16_t kLevel = 32767 / 4;

// The speaker's square wave as signed 16-bit mono samples, a quarter of full volume.
std::vector<std::int16_t> beepTone(int sampleRate, int frequency, int milliseconds) {
    const auto samples = static_cast<std::size_t>(static_cast<long>(sampleRate) * milliseconds / 1000);
    std::vector<std::int16_t> tone(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        // The first half of each period high, the second low.
        const long phase = static_cast<long>(i) * frequency * 2 / sampleRate;
        tone[i] = phase % 2 == 0 ? kLevel : static_cast<std::int16_t>(-kLevel);
    }
    return tone;
}

// alsa-lib writes every fault it meets to stderr, eight lines for a machine
// without a sound card, while SDL goes on to its next audio driver. Its handler
// is the process's (SDL loads the same libasound), so the faults go nowhere; the
// one that matters reaches the course log through failure().
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

WindowBeep::~WindowBeep() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void WindowBeep::open() {
    tried_ = true;
    snd_lib_error_set_handler(&quietAlsa);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure_ = SDL_GetError();
        return;
    }
    ownsSubsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    // No changes allowed: SDL converts to whatever the device takes, so the tone is made once.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) {
        failure_ = SDL_GetError();
        return;
    }
    tone_ = beepTone(kSampleRate, kFrequency, kMilliseconds);
    SDL_PauseAudioDevice(device_, 0);
}

bool WindowBeep::beep() {
    if (!tried_) open();
    if (device_ == 0) return false;
    const auto bytes = static_cast<Uint32>(tone_.size() * sizeof(std::int16_t));
    if (SDL_GetQueuedAudioSize(device_) > bytes) return true;
    SDL_QueueAudio(device_, tone_.data(), bytes);
    return true;
}

}  // namespace sc
