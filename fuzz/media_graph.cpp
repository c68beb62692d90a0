// Any file through the media-graph path (the media libraries' demuxers and decoders): rendered into the
// engine's movie renderer, its audio taken, then run on a clock that has every frame due at once until
// the stream ends or a few frames have been shown, rewound and released.
extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <cstdint>
#include <fstream>

#include "fuzz_support.h"
#include "movie/convert/yuv_tables.h"
#include "movie/renderer/movie_renderer.h"
#include "platform/codec/media_graph.h"
#include "platform/os/clock.h"
#include "platform/os/thread.h"

namespace {

constexpr const char* kMoviePath = "movie";
// Below the engine's own caps: a run should spend its time on many inputs, not on one large picture.
constexpr plat::MediaLimits kLimits{std::int64_t{1024} * 1024, std::size_t{16} << 20};
constexpr int kMaxShownFrames = 8;
// Far past the end of any movie a fuzzer makes: every frame is due at once.
constexpr std::uint64_t kLateUs = std::uint64_t{1} << 40;
constexpr std::int64_t kHundredNsPerUs = 10;
constexpr std::uint32_t kPatienceMs = 2000;

std::atomic<std::uint64_t> g_clockUs{0};

std::uint64_t Clock() {
    return g_clockUs.load();
}

// Forwards to the engine's renderer and counts the frames it was handed.
class CountingSink final : public plat::VideoRendererSink {
  public:
    explicit CountingSink(vorna::MovieRenderer* renderer) : renderer_(renderer) {}
    int CheckMediaType(const plat::VideoMediaType* type) override { return renderer_->CheckMediaType(type); }
    int SetMediaType(const plat::VideoMediaType* type) override { return renderer_->SetMediaType(type); }
    int DoRenderSample(const std::uint8_t* data, std::size_t bytes) override {
        ++shown;
        return renderer_->DoRenderSample(data, bytes);
    }
    std::atomic<int> shown{0};

  private:
    vorna::MovieRenderer* renderer_;
};

// Until the graph's position has run past its last frame (it stays with the frames shown until the last
// has been), a few frames are shown, or the patience runs out.
void Play(plat::MediaGraph* graph, const CountingSink& sink) {
    g_clockUs = 0;
    plat::RunMediaGraph(graph);
    g_clockUs = kLateUs;
    const std::uint32_t start = plat::TickMilliseconds();
    while (plat::GetMediaCurrentPosition(graph) < static_cast<std::int64_t>(kLateUs) * kHundredNsPerUs &&
           sink.shown < kMaxShownFrames && plat::TickMilliseconds() - start < kPatienceMs) {
        plat::SleepMilliseconds(1);
    }
    plat::PauseMediaGraph(graph);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vorna::fuzz::EnterPrivateDirectory();
    // The libraries' complaints about broken files would be most of what a run prints.
    av_log_set_level(AV_LOG_QUIET);
    vorna::BuildYuvToRgbTables();
    std::ofstream(kMoviePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    int result = 0;
    vorna::MovieRenderer* renderer = vorna::CreateMovieRendererFilter(&result);
    if (renderer == nullptr) std::abort();
    CountingSink sink(renderer);
    plat::MediaRenderFailure failure = plat::MediaRenderFailure::None;
    plat::MediaGraph* graph = plat::RenderMediaFile(kMoviePath, &sink, Clock, kLimits, &failure);
    if (graph != nullptr) {
        plat::MediaAudio audio;
        plat::TakeMediaAudio(graph, &audio);
        Play(graph, sink);
        plat::RewindMediaGraph(graph);
        plat::ReleaseMediaGraph(graph);
    }
    vorna::DeleteMovieRenderer(renderer);
    return 0;
}
