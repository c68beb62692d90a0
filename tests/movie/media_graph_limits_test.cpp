// What the media graph will not take for a movie: still pictures (the media libraries read image files as
// one-picture streams), pictures past the caller's cap, refused before they are decoded, and audio past
// its cap, dropped with a result that says so.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <string>

#include "graphics_image/image_fixtures.h"
#include "movie/handle/movie_record.h"
#include "movie_test_support.h"

namespace vorna {
namespace {

// Accepts every type and counts what it receives.
class CountingSink final : public plat::VideoRendererSink {
  public:
    // Accepts any type, so typesSet = 0 means the graph refused before any format was agreed.
    int CheckMediaType(const plat::VideoMediaType*) override { return plat::kMediaOk; }
    int SetMediaType(const plat::VideoMediaType*) override {
        ++typesSet;
        return plat::kMediaOk;
    }
    int DoRenderSample(const std::uint8_t*, std::size_t) override {
        ++samples;
        return plat::kMediaOk;
    }
    int typesSet = 0;
    int samples = 0;
};

std::uint64_t NoTime() {
    return 0;
}

// ru_maxrss is a peak that only grows, so a rise across a case bounds the memory that case
// allocated.
std::int64_t PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Rendered {
    plat::MediaGraph* graph;
    plat::MediaRenderFailure failure;
};

Rendered Render(const std::string& path, CountingSink* sink, const plat::MediaLimits& limits) {
    // Starts at None, so the field stays None if RenderMediaFile never writes the failure.
    Rendered result{nullptr, plat::MediaRenderFailure::None};
    result.graph = plat::RenderMediaFile(path.c_str(), sink, NoTime, limits, &result.failure);
    return result;
}

TEST(MediaGraphLimitsTest, StillPicturesAreNoMovies) {
    // 4 x 4 pixels of 3 bytes each, for the BMP cases.
    const test::Bytes rgb(4 * 4 * 3, 0x80);
    test::PngLayout png;
    png.width = 2;
    png.height = 1;
    const struct {
        const char* name;
        test::Bytes file;
    } cases[] = {
        {"picture.bmp", test::MakeBmp(4, 4, 24, 0, {}, rgb)},
        {"run_length_24.bmp", test::MakeBmp(4, 4, 24, 1, {}, rgb)},
        {"picture.png", test::MakePng(png, {test::Bytes(6, 0x40)})},
        {"picture.jpg", test::MakeJpeg({8, 8, 3, false, 90}, test::Bytes(8 * 8 * 3, 0x80))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(c.name, c.file);
        CountingSink sink;
        const Rendered rendered = Render(c.name, &sink, g_movieSystem.mediaLimits);
        EXPECT_EQ(rendered.graph, nullptr);
        plat::ReleaseMediaGraph(rendered.graph);
        EXPECT_EQ(rendered.failure, plat::MediaRenderFailure::NoMovingPicture);
        EXPECT_EQ(sink.typesSet, 0);
    }
}

TEST(MediaGraphLimitsTest, APicturePastTheCapIsRefusedBeforeItIsDecoded) {
    constexpr int kWidth = 64;
    constexpr int kHeight = 48;
    test::MediaClipRecipe recipe;
    recipe.width = kWidth;
    recipe.height = kHeight;
    ASSERT_TRUE(test::WriteMediaClip("small.mkv", recipe));
    // A VP8 stream whose key frame declares 8927 x 12366, about 110.4 M pixels, or about 165 MB at
    // 1.5 bytes per pixel in 4:2:0, from a file under 2048 bytes.
    const std::vector<std::uint8_t> declared = test::MakeVp8DeclaringSize(8927, 12366);
    ASSERT_FALSE(declared.empty());
    EXPECT_LT(declared.size(), 2048u);
    test::WriteBytes("declared.webm", declared);
    const plat::MediaLimits limits = g_movieSystem.mediaLimits;
    const struct {
        const char* name;
        std::int64_t maxPixels;
        plat::MediaRenderFailure failure;
    } cases[] = {
        {"small.mkv", kWidth * kHeight, plat::MediaRenderFailure::None},
        {"small.mkv", kWidth * kHeight - 1, plat::MediaRenderFailure::PictureTooLarge},
        // The container declares 16 x 16: the decoder refuses the key frame's own size.
        {"declared.webm", limits.maxPicturePixels, plat::MediaRenderFailure::NoFrame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " within " << c.maxPixels);
        CountingSink sink;
        const std::int64_t peakBefore = PeakResidentKilobytes();
        // Only the pixel cap varies; the audio cap stays the system's own.
        const Rendered rendered = Render(c.name, &sink, plat::MediaLimits{c.maxPixels, limits.maxAudioBytes});
        EXPECT_EQ(rendered.failure, c.failure);
        EXPECT_EQ(rendered.graph != nullptr, c.failure == plat::MediaRenderFailure::None);
        // A type is set only on success, showing that a refused picture never reached the sink's
        // format step.
        EXPECT_EQ(sink.typesSet, c.failure == plat::MediaRenderFailure::None ? 1 : 0);
        plat::ReleaseMediaGraph(rendered.graph);
        // The declared picture alone would take 165 MB decoded.
        EXPECT_LT(PeakResidentKilobytes() - peakBefore, 64 * 1024);
    }
}

TEST(MediaGraphLimitsTest, AudioPastTheCapIsDroppedAndReportedOnce) {
    constexpr int kSamples = 8000;
    // Two bytes per sample: 8000 samples make 16000 PCM bytes.
    constexpr std::size_t kPcmBytes = 2 * kSamples;
    test::MediaClipRecipe recipe;
    recipe.silentAudioSamples = kSamples;
    ASSERT_TRUE(test::WriteMediaClip("voiced.mkv", recipe));
    const struct {
        std::size_t maxAudioBytes;
        plat::MediaAudioResult result;
    } cases[] = {
        {kPcmBytes, plat::MediaAudioResult::Taken},
        {kPcmBytes - 1, plat::MediaAudioResult::TooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxAudioBytes);
        CountingSink sink;
        const Rendered rendered =
            Render("voiced.mkv", &sink,
                   plat::MediaLimits{g_movieSystem.mediaLimits.maxPicturePixels, c.maxAudioBytes});
        ASSERT_NE(rendered.graph, nullptr);
        plat::MediaAudio audio;
        EXPECT_EQ(plat::TakeMediaAudio(rendered.graph, &audio), c.result);
        // Nothing is handed over when the audio is too long.
        EXPECT_EQ(audio.pcm.size(), c.result == plat::MediaAudioResult::Taken ? kPcmBytes : 0u);
        // A second take returns None: the audio is handed out, or refused, only once.
        EXPECT_EQ(plat::TakeMediaAudio(rendered.graph, &audio), plat::MediaAudioResult::None);
        plat::ReleaseMediaGraph(rendered.graph);
    }
}

}  // namespace
}  // namespace vorna
