// The system's audio output: an SDL2 device whose callback pulls the mix. SDL converts when the hardware
// runs at another format, so the mixer always produces 44100 Hz 16-bit stereo.
#include <SDL.h>

#include <string>

#include "platform/audio/audio_output.h"
#include "platform/audio/sound_device.h"

namespace plat::detail {

namespace {

// About 11.6 ms per callback: short enough for the engine's 1/8-second refills to stay far ahead.
constexpr Uint16 kCallbackFrames = 512;
constexpr int kBytesPerOutputFrame = kMixChannels * static_cast<int>(sizeof(std::int16_t));

class SystemOutput final : public AudioOutput {
  public:
    explicit SystemOutput(std::shared_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {}
    ~SystemOutput() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        subsystemStarted_ = true;
        SDL_AudioSpec wanted{};
        wanted.freq = kMixRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = kMixChannels;
        wanted.samples = kCallbackFrames;
        wanted.callback = &SystemOutput::Pull;
        wanted.userdata = mixer_.get();
        SDL_AudioSpec obtained{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device_ == 0) return false;
        const char* driver = SDL_GetCurrentAudioDriver();
        name_ = std::string("SDL2 ") + (driver != nullptr ? driver : "audio");
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    const char* Name() const override { return name_.c_str(); }

  private:
    static void Pull(void* mixer, Uint8* stream, int bytes) {
        static_cast<Mixer*>(mixer)->Render(reinterpret_cast<std::int16_t*>(stream),
                                           bytes / kBytesPerOutputFrame);
    }

    std::shared_ptr<Mixer> mixer_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystemStarted_ = false;
    std::string name_;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenSystemOutput(std::shared_ptr<Mixer> mixer) {
    auto output = std::make_unique<SystemOutput>(std::move(mixer));
    if (!output->Open()) return nullptr;
    return output;
}

}  // namespace plat::detail
