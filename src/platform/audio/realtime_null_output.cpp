// An output that hears nothing but keeps time: a thread mixes as many frames as the clock says have been
// played and drops them, so buffers advance, loop and end as they would on a sound card.
#include <atomic>
#include <thread>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/sound_device.h"
#include "platform/os/clock.h"
#include "platform/os/thread.h"

namespace plat::detail {

namespace {

constexpr std::uint32_t kPeriodMs = 5;
// Longer pauses (a stopped debugger, a loaded machine) are not made up for in one burst.
constexpr std::uint64_t kMaxFramesPerPass = kMixRate / 10;

class RealtimeNullOutput final : public AudioOutput {
  public:
    explicit RealtimeNullOutput(std::shared_ptr<Mixer> mixer)
        : mixer_(std::move(mixer)), thread_([this] { Run(); }) {}
    ~RealtimeNullOutput() override {
        stop_.store(true);
        thread_.join();
    }

    const char* Name() const override { return "null output (real time)"; }

  private:
    void Run() {
        std::vector<std::int16_t> scratch(kMaxFramesPerPass * kMixChannels);
        const std::uint64_t frequency = PerformanceFrequency();
        std::uint64_t last = PerformanceCounter();
        std::uint64_t owedTicks = 0;
        while (!stop_.load()) {
            SleepMilliseconds(kPeriodMs);
            const std::uint64_t now = PerformanceCounter();
            owedTicks += now - last;
            last = now;
            std::uint64_t frames = owedTicks * kMixRate / frequency;
            owedTicks -= frames * frequency / kMixRate;
            if (frames > kMaxFramesPerPass) {
                frames = kMaxFramesPerPass;
                owedTicks = 0;
            }
            mixer_->Render(scratch.data(), static_cast<int>(frames));
        }
    }

    std::shared_ptr<Mixer> mixer_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenRealtimeNullOutput(std::shared_ptr<Mixer> mixer) {
    return std::make_unique<RealtimeNullOutput>(std::move(mixer));
}

}  // namespace plat::detail
