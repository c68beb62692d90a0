// Ogg Theora at 640 x 480: the engine's player (decode thread, frame stock, fixed-point conversion into
// X8R8G8B8 on the main thread) against bare libtheora decoding the same file through its legacy
// interface, both from memory; and the cost of one converted frame put into a movie graph on the device.
// The file is made by libtheora's encoder from a moving pattern that keeps the decoder busy.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/graph/graph_record.h"
#include "movie/convert/yuv_tables.h"
#include "movie/graph/movie_graph.h"
#include "movie/handle/movie_record.h"
#include "movie/theora/theora_decoder.h"
#include "support/theora_writer.h"
#include "vorna.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 60;
constexpr std::size_t kFeedBytes = 4096;

const std::vector<std::uint8_t>& MovieBytes() {
    static const std::vector<std::uint8_t> bytes = [] {
        vorna::test::TheoraMovieRecipe recipe;
        recipe.width = kWidth;
        recipe.height = kHeight;
        recipe.frames = kFrames;
        recipe.content = vorna::test::TheoraMovieRecipe::Content::Busy;
        return vorna::test::EncodeTheoraMovie(recipe).bytes;
    }();
    return bytes;
}

// libtheora alone: headers, then every packet decoded and its picture asked for.
int DecodeWithLibtheora(const std::vector<std::uint8_t>& bytes) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_stream_state stream;
    theora_info info;
    theora_comment comment;
    theora_state state;
    theora_info_init(&info);
    theora_comment_init(&comment);
    bool streamReady = false;
    bool decoding = false;
    int headers = 0;
    int frames = 0;
    ogg_page page;
    ogg_packet packet;
    for (std::size_t at = 0; at < bytes.size(); at += kFeedBytes) {
        const std::size_t count = std::min(kFeedBytes, bytes.size() - at);
        std::copy_n(bytes.data() + at, count, ogg_sync_buffer(&sync, static_cast<long>(count)));
        ogg_sync_wrote(&sync, static_cast<long>(count));
        while (ogg_sync_pageout(&sync, &page) == 1) {
            if (!streamReady) {
                ogg_stream_init(&stream, ogg_page_serialno(&page));
                streamReady = true;
            }
            ogg_stream_pagein(&stream, &page);
            while (ogg_stream_packetout(&stream, &packet) == 1) {
                if (headers < 3) {
                    theora_decode_header(&info, &comment, &packet);
                    if (++headers == 3) decoding = theora_decode_init(&state, &info) == 0;
                    continue;
                }
                if (!decoding) continue;
                theora_decode_packetin(&state, &packet);
                yuv_buffer yuv;
                theora_decode_YUVout(&state, &yuv);
                benchmark::DoNotOptimize(yuv.y[0]);
                ++frames;
            }
        }
    }
    if (decoding) theora_clear(&state);
    if (streamReady) ogg_stream_clear(&stream);
    theora_comment_clear(&comment);
    theora_info_clear(&info);
    ogg_sync_clear(&sync);
    return frames;
}

void BareLibtheora(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = MovieBytes();
    for (auto _ : state) benchmark::DoNotOptimize(DecodeWithLibtheora(bytes));
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// The engine's player shows every frame in turn, each converted into the picture image.
void EnginePlayer(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = MovieBytes();
    vorna::BuildYuvToRgbTables();
    for (auto _ : state) {
        const vorna::STREAMVALUE stream =
            vorna::OpenMemoryStream(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        vorna::THEORADECODER* decoder =
            vorna::OpenTheoraMovie(vorna::GetMemoryStreamOps(), stream, vorna::kMovieFrameStock);
        if (decoder == nullptr) {
            state.SkipWithError("the movie did not open");
            break;
        }
        for (int frame = 1; frame < kFrames; ++frame) {
            vorna::AdvanceTheoraFrame(decoder, 1);
            vorna::UpdateTheoraFrameImage(decoder);
        }
        benchmark::DoNotOptimize(vorna::GetTheoraFrameImage(decoder)->pixels);
        vorna::CloseTheoraMovie(decoder);
        vorna::CloseMemoryStream(stream);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// A directory of its own for the movie file, removed with everything in it when the benchmark ends.
class ScratchDirectory {
  public:
    ScratchDirectory() {
        char pattern[] = "/tmp/vorna_movie_bench_XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        path_ = pattern;
        home_ = std::filesystem::current_path();
        entered_ = chdir(pattern) == 0;
    }
    ~ScratchDirectory() {
        if (entered_) std::filesystem::current_path(home_);
        if (!path_.empty()) std::filesystem::remove_all(path_);
    }
    bool Entered() const { return entered_; }

  private:
    std::filesystem::path path_;
    std::filesystem::path home_;
    bool entered_ = false;
};

// One converted frame into a movie graph's texture on the OpenGL device, waited for.
void FrameUpload(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const ScratchDirectory scratch;
    if (!scratch.Entered()) {
        state.SkipWithError("no scratch directory");
        return;
    }
    std::ofstream("clip.ogv", std::ios::binary)
        .write(reinterpret_cast<const char*>(MovieBytes().data()),
               static_cast<std::streamsize>(MovieBytes().size()));
    ChangeWindowMode(1);
    ChangeScreenMode(kWidth, kHeight, 32, 0);
    const int graph = InitializeEngine() == 0 ? LoadGraphFile("clip.ogv", 0) : -1;
    const vorna::GRAPHRECORD* record = graph >= 0 ? vorna::GetGraphEntry(graph, 0) : nullptr;
    if (record == nullptr || !vorna::IsHardwareSource(record->source)) {
        state.SkipWithError("the movie graph was not made on the device");
        TerminateEngine();
        return;
    }
    vorna::MOVIERECORD* movie = vorna::GetMovieRecord(record->movie);
    for (auto _ : state) {
        vorna::MarkTheoraFrameDirty(movie->decoder);
        vorna::CopyMovieFrameToGraph(movie, graph);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
    TerminateEngine();
}

BENCHMARK(BareLibtheora)->MinTime(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EnginePlayer)->MinTime(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FrameUpload)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
