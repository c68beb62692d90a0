// The engine's movie renderer: the media types it accepts, the rows it turns top-down, samples shorter
// than their type refused, and a change of type that waits for the main thread's copy of the frame.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "movie/renderer/movie_renderer.h"
#include "movie_test_support.h"
#include "support/thread_probe.h"
#include "support/wait_until.h"

namespace vorna {
namespace {

using plat::MediaFormatBlock;
using plat::MediaMajorType;
using plat::VideoMediaType;
using plat::VideoSubtype;

// Each test gets a freshly created renderer filter, checked to be non-null and to report a result
// of 0, and deleted again in TearDown. Connect plays the graph's part: it checks a type and sets
// it only when the check passes, so later renders run against a type that was set. The tests read
// and write the renderer's fields directly: subtypeIndex, pitch, bottomUp, frameBuffer,
// frameReady, frameLock and width. The last test shares frameLock between the main thread and a
// streaming thread, and it depends on the lock being released before that thread is joined.
class MovieRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Starting at -1 means the check below passes only if the creator really wrote 0 back.
        int result = -1;
        renderer_ = CreateMovieRendererFilter(&result);
        ASSERT_NE(renderer_, nullptr);
        EXPECT_EQ(result, 0);
    }
    void TearDown() override { DeleteMovieRenderer(renderer_); }

    // Checked and set, as the graph connects it.
    int Connect(VideoSubtype subtype, int width, int height) {
        const VideoMediaType type{MediaMajorType::Video, subtype, MediaFormatBlock::VideoInfo, width, height};
        const int checked = renderer_->CheckMediaType(&type);
        // A failed check's code is returned unchanged, so the caller sees which refusal happened,
        // and SetMediaType is never reached with a type that failed its check.
        return checked != plat::kMediaOk ? checked : renderer_->SetMediaType(&type);
    }

    MovieRenderer* renderer_ = nullptr;
};

TEST_F(MovieRendererTest, AcceptsTheEightUncompressedLayoutsOnlyInAVideoInfoBlock) {
    struct Case {
        const char* name;
        VideoMediaType type;
        int result;
        int index;
    };
    const Case cases[] = {
        {"RGB24",
         {MediaMajorType::Video, VideoSubtype::RGB24, MediaFormatBlock::VideoInfo, 4, 4},
         plat::kMediaOk,
         RENDERSUBTYPE_RGB24},
        {"RGB32",
         {MediaMajorType::Video, VideoSubtype::RGB32, MediaFormatBlock::VideoInfo, 4, 4},
         plat::kMediaOk,
         RENDERSUBTYPE_RGB32},
        {"YV12",
         {MediaMajorType::Video, VideoSubtype::YV12, MediaFormatBlock::VideoInfo, 4, 4},
         plat::kMediaOk,
         RENDERSUBTYPE_YV12},
        {"NV12",
         {MediaMajorType::Video, VideoSubtype::NV12, MediaFormatBlock::VideoInfo, 4, 4},
         plat::kMediaOk,
         RENDERSUBTYPE_NV12},
        {"YUY2",
         {MediaMajorType::Video, VideoSubtype::YUY2, MediaFormatBlock::VideoInfo, 4, 4},
         plat::kMediaOk,
         RENDERSUBTYPE_YUY2},
        {"UYVY",
         {MediaMajorType::Video, VideoSubtype::UYVY, MediaFormatBlock::VideoInfo, 4, 4},
         plat::kMediaOk,
         RENDERSUBTYPE_UYVY},
        {"YVYU",
         {MediaMajorType::Video, VideoSubtype::YVYU, MediaFormatBlock::VideoInfo, 4, 4},
         plat::kMediaOk,
         RENDERSUBTYPE_YVYU},
        {"NV11",
         {MediaMajorType::Video, VideoSubtype::NV11, MediaFormatBlock::VideoInfo, 4, 4},
         plat::kMediaOk,
         RENDERSUBTYPE_NV11},
        {"VideoInfo2 block",
         {MediaMajorType::Video, VideoSubtype::YV12, MediaFormatBlock::VideoInfo2, 4, 4},
         plat::kMediaInvalidArg,
         -1},
        {"audio",
         {MediaMajorType::Audio, VideoSubtype::YV12, MediaFormatBlock::VideoInfo, 4, 4},
         plat::kMediaFail,
         -1},
        {"unknown subtype",
         {MediaMajorType::Video, VideoSubtype::None, MediaFormatBlock::VideoInfo, 4, 4},
         plat::kMediaFail,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting to -1 before each case keeps the index of the previous accepted layout from
        // passing a refused case, whose expected index is this same -1.
        renderer_->subtypeIndex = -1;
        // The refusals differ: a VideoInfo2 format block gives kMediaInvalidArg, while an audio
        // major type or an unknown subtype gives kMediaFail.
        EXPECT_EQ(renderer_->CheckMediaType(&c.type), c.result);
        EXPECT_EQ(renderer_->subtypeIndex, c.index);
    }
    EXPECT_EQ(renderer_->CheckMediaType(nullptr), plat::kMediaPointer);
}

TEST_F(MovieRendererTest, ABottomUpRgb24FrameOfWidthThreeArrivesTopDownAtAPitchOfTwelve) {
    ASSERT_EQ(Connect(VideoSubtype::RGB24, 3, 2), plat::kMediaOk);
    // Three RGB24 pixels take 9 bytes, and the row is padded to the next multiple of 4, which is
    // 12, so the two-row sample is 24 bytes.
    EXPECT_EQ(renderer_->pitch, 12);
    EXPECT_EQ(renderer_->bottomUp, 1);
    std::vector<std::uint8_t> sample(24);
    for (std::size_t i = 0; i < 12; ++i) sample[i] = 0x10;  // the bottom row comes first
    for (std::size_t i = 12; i < 24; ++i) sample[i] = 0x20;
    ASSERT_EQ(renderer_->DoRenderSample(sample.data(), sample.size()), plat::kMediaOk);
    // A rendered sample sets frameReady to 1, marking a frame for the reader.
    EXPECT_EQ(renderer_->frameReady.load(), 1);
    // After the flip, the top row (0x20) starts the frame buffer and the bottom row (0x10) starts
    // at byte 12, one pitch further on.
    EXPECT_EQ(renderer_->frameBuffer[0], 0x20);
    EXPECT_EQ(renderer_->frameBuffer[12], 0x10);
}

TEST_F(MovieRendererTest, AYuvSampleIsConvertedIntoTheFrameBuffer) {
    ASSERT_EQ(Connect(VideoSubtype::YUY2, 2, 1), plat::kMediaOk);
    EXPECT_EQ(renderer_->bottomUp, 0);
    // In YUY2 order Y0 U Y1 V, both pixels share U 128 and V 255 and have Y 255. In full range G
    // is (255*32768 - 127*23396) >> 15 = 164 = 0xA4, while R and B clamp to 255, giving 0xFFFFA4FF
    // for each pixel.
    const std::uint8_t sample[4] = {255, 128, 255, 255};
    ASSERT_EQ(renderer_->DoRenderSample(sample, sizeof(sample)), plat::kMediaOk);
    // The frame buffer is read as 32-bit pixels, so a YUV sample is stored converted rather than
    // copied.
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(renderer_->frameBuffer);
    EXPECT_EQ(pixels[0], 0xFFFFA4FFu);
    EXPECT_EQ(pixels[1], 0xFFFFA4FFu);
}

TEST_F(MovieRendererTest, ASampleShorterThanItsTypeIsRefusedUnread) {
    struct Case {
        VideoSubtype subtype;
        int width;
        int height;
        std::size_t bytes;
    };
    // Each length is one byte short of its type. RGB24 at 3x2 needs 2 rows of 12. RGB32 at 2x2
    // needs 16. YV12 at 3x3 needs 9 luma bytes plus two 2x2 chroma planes, 17. NV11 at 5x2 needs
    // 10 luma bytes plus 2 rows of 4 chroma bytes, 18. UYVY at 3x1 needs one row of two 4-byte
    // pairs, 8.
    for (const Case c : {Case{VideoSubtype::RGB24, 3, 2, 23}, Case{VideoSubtype::RGB32, 2, 2, 15},
                         Case{VideoSubtype::YV12, 3, 3, 16}, Case{VideoSubtype::NV11, 5, 2, 17},
                         Case{VideoSubtype::UYVY, 3, 1, 7}}) {
        SCOPED_TRACE(static_cast<int>(c.subtype));
        ASSERT_EQ(Connect(c.subtype, c.width, c.height), plat::kMediaOk);
        // Exactly as long as claimed, so that a read past it is caught by the sanitizers.
        std::vector<std::uint8_t> sample(c.bytes, 0x40);
        EXPECT_EQ(renderer_->DoRenderSample(sample.data(), sample.size()), plat::kMediaFail);
        // A refused sample must leave no frame marked ready.
        EXPECT_EQ(renderer_->frameReady.load(), 0);
        sample.push_back(0x40);
        // One more byte makes the sample exactly its type's size, and that length must now pass.
        EXPECT_EQ(renderer_->DoRenderSample(sample.data(), sample.size()), plat::kMediaOk);
    }
    // A null sample is reported as kMediaPointer, distinct from the kMediaFail of a short sample.
    EXPECT_EQ(renderer_->DoRenderSample(nullptr, 0), plat::kMediaPointer);
}

TEST_F(MovieRendererTest, ANewMediaTypeWaitsUntilTheFrameBeingReadIsReleased) {
    ASSERT_EQ(Connect(VideoSubtype::RGB32, 4, 4), plat::kMediaOk);
    std::atomic<bool> changed{false};
    std::thread streaming;
    {
        // Holding frameLock plays the main thread reading the frame. The lock is released at the
        // end of this block, before the join below; joining while still holding it would leave the
        // streaming thread waiting forever.
        const std::lock_guard reading(renderer_->frameLock);
        const std::uint8_t* frame = renderer_->frameBuffer;
        // The thread sets a larger 8x8 type. changed is atomic because it is written on that
        // thread and read on this one.
        streaming = std::thread([&] {
            const VideoMediaType type{MediaMajorType::Video, VideoSubtype::RGB32, MediaFormatBlock::VideoInfo,
                                      8, 8};
            renderer_->SetMediaType(&type);
            changed = true;
        });
        // WaitUntil polls until the streaming thread is seen blocked on frameLock, so the checks
        // below run while SetMediaType is waiting, not before it has started.
        ASSERT_TRUE(test::WaitUntil([&] { return test::ThreadsWaitingOn(renderer_->frameLock) > 0; }))
            << "the streaming thread never waited for the frame";
        EXPECT_FALSE(changed.load()) << "the frame was replaced while the main thread read it";
        // The buffer pointer taken under the lock must be unchanged, so the frame was neither
        // reallocated nor replaced while the lock was held.
        EXPECT_EQ(renderer_->frameBuffer, frame);
    }
    streaming.join();
    EXPECT_TRUE(changed.load());
    // Once the lock is released, the change goes through and width takes the new value of 8.
    EXPECT_EQ(renderer_->width, 8);
}

}  // namespace
}  // namespace vorna
