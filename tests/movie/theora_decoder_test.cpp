// The Theora player on fixture files made by libtheora's encoder: the picture (not the coded frame) in
// its right orientation, frames in order, skips and wraps, and files it must refuse.
#include <gtest/gtest.h>

#include <cstring>

#include "movie/theora/theora_decoder.h"
#include "movie_test_support.h"
#include "platform/os/thread.h"

namespace vorna {
namespace {

// Each test encodes a fixture movie from a recipe, keeps its bytes and a memory stream over them
// in the fixture, and opens a decoder with a chosen frame stock. TearDown closes the decoder
// before those members go away. ShownFrame converts the current frame into the decoder's image and
// maps one pixel back to the nearest fixture frame, so the checks compare frame numbers rather
// than colours. The refusal cases are built by plain functions that return damaged or empty byte
// vectors.
constexpr int kFrames = 12;

class TheoraDecoderTest : public ::testing::Test {
  protected:
    // The YUV tables must exist before the decoder converts its first frame.
    void SetUp() override { BuildYuvToRgbTables(); }

    void TearDown() override {
        if (decoder_ != nullptr) CloseTheoraMovie(decoder_);
    }

    // Each test calls Open once. file_ and memory_ hold the bytes and the stream the decoder
    // reads, so they must outlive it.
    THEORADECODER* Open(const test::TheoraMovieRecipe& recipe, int stock = kMovieFrameStock) {
        file_ = test::EncodeTheoraMovie(recipe);
        memory_ = std::make_unique<test::MemoryFile>(file_.bytes);
        decoder_ = OpenTheoraMovie(memory_->ops(), memory_->stream(), stock);
        return decoder_;
    }

    // The fixture frame the converted picture shows at (x, y).
    int ShownFrame(int x = 0, int y = 0) {
        // Updating first brings the image up to the decoder's current frame before the pixel is
        // read.
        UpdateTheoraFrameImage(decoder_);
        return test::FrameOfPixel(test::ImagePixel(*GetTheoraFrameImage(decoder_), x, y), kFrames);
    }

    test::TheoraMovieFile file_;
    std::unique_ptr<test::MemoryFile> memory_;
    THEORADECODER* decoder_ = nullptr;
};

TEST_F(TheoraDecoderTest, ShowsThePictureUprightAtItsOwnSizeNotTheCodedSize) {
    test::TheoraMovieRecipe recipe;
    recipe.width = 38;
    recipe.height = 22;
    recipe.pictureX = 4;
    recipe.pictureY = 6;
    recipe.frames = kFrames;
    recipe.content = test::TheoraMovieRecipe::Content::SplitHalves;
    ASSERT_NE(Open(recipe), nullptr);
    double rate = 0;
    std::int64_t frames = 0;
    int width = 0;
    int height = 0;
    QueryTheoraInfo(decoder_, &rate, &frames, &width, &height);
    EXPECT_EQ(rate, 30.0);
    EXPECT_EQ(frames, kFrames);
    EXPECT_EQ(width, 38);
    EXPECT_EQ(height, 22);
    EXPECT_EQ(GetTheoraFrameImage(decoder_)->width, 38);
    EXPECT_EQ(GetTheoraFrameImage(decoder_)->height, 22);
    // The coded frame is 48 x 32 with its halves split at row 16: picture rows 0..9 lie above it.
    EXPECT_EQ(ShownFrame(0, 0), 0);
    EXPECT_EQ(ShownFrame(37, 9), 0);
    // The picture starts at coded row 6, so picture row 9 is coded row 15, the last row of the
    // upper half, and picture row 10 is coded row 16.
    EXPECT_EQ(ShownFrame(0, 10), test::kLowerHalfShift);
    EXPECT_EQ(ShownFrame(37, 21), test::kLowerHalfShift);
}

TEST_F(TheoraDecoderTest, StepsSkipsAndWrapsShowTheFrameAskedFor) {
    test::TheoraMovieRecipe recipe;
    recipe.frames = kFrames;
    ASSERT_NE(Open(recipe, 4), nullptr);
    EXPECT_EQ(GetTheoraFrameNumber(decoder_), 0);
    EXPECT_EQ(ShownFrame(), 0);
    struct Step {
        int advance;
        int shown;
    };
    // Single steps, a skip past the stock, the wrap to the start, and jumps of more than the whole movie.
    const Step steps[] = {{1, 1},           {1, 2}, {6, 8}, {3, 11}, {1, 0}, {2, 2}, {kFrames * 3 + 5, 7},
                          {kFrames - 1, 6}, {0, 6}};
    // With a stock of 4: 0+1+1 = 2, +6 = 8, +3 = 11, +1 = 12 which wraps to 0, +2 = 2, +41 = 43
    // which is 7 modulo 12, +11 = 18 which is 6, and +0 stays at 6.
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "advance " << step.advance << " to " << step.shown);
        AdvanceTheoraFrame(decoder_, step.advance);
        EXPECT_EQ(GetTheoraFrameNumber(decoder_), step.shown);
        EXPECT_EQ(ShownFrame(), step.shown);
    }
}

TEST_F(TheoraDecoderTest, AnUpdateWithNothingNewReportsNothingUntilTheFrameIsMarkedDirty) {
    test::TheoraMovieRecipe recipe;
    recipe.frames = kFrames;
    ASSERT_NE(Open(recipe), nullptr);
    // Right after opening, an update has nothing new to convert and reports 0.
    EXPECT_EQ(UpdateTheoraFrameImage(decoder_), 0);
    // Zeroing the first pixel's 4 bytes means only a real reconversion can make it show frame 0
    // again.
    std::memset(GetTheoraFrameImage(decoder_)->pixels, 0, 4);
    MarkTheoraFrameDirty(decoder_);
    // Marking the frame dirty makes the next update convert again and report 1.
    EXPECT_EQ(UpdateTheoraFrameImage(decoder_), 1);
    EXPECT_EQ(ShownFrame(), 0);
}

TEST_F(TheoraDecoderTest, AVorbisStreamBesideThePictureIsPassedOver) {
    test::TheoraMovieRecipe recipe;
    recipe.frames = kFrames;
    recipe.withVorbis = true;
    ASSERT_NE(Open(recipe), nullptr);
    std::int64_t frames = 0;
    // Null out-pointers are passed for the values that are not wanted.
    QueryTheoraInfo(decoder_, nullptr, &frames, nullptr, nullptr);
    // The Vorbis stream adds nothing to the frame count.
    EXPECT_EQ(frames, kFrames);
    AdvanceTheoraFrame(decoder_, kFrames - 1);
    EXPECT_EQ(ShownFrame(), kFrames - 1);
}

TEST_F(TheoraDecoderTest, ASeekAfterTheThreadHasEndedReturnsAtOnce) {
    test::TheoraMovieRecipe recipe;
    recipe.frames = kFrames;
    ASSERT_NE(Open(recipe), nullptr);
    // Asking the decoder's thread to end and then joining it leaves no thread to serve requests.
    decoder_->endRequest = 1;
    decoder_->thread.Join();
    ASSERT_EQ(decoder_->threadState.load(), THEORATHREAD_ENDED);
    // With no thread, a seek returns -1 at once instead of waiting for an answer.
    EXPECT_EQ(SeekTheoraMovie(decoder_, 5), -1);
    AdvanceTheoraFrame(decoder_, 1);
    // An advance yields no new image either, so the update reports 0.
    EXPECT_EQ(UpdateTheoraFrameImage(decoder_), 0);
}

std::vector<std::uint8_t> CutBeforeThirdHeader() {
    test::TheoraMovieRecipe recipe;
    const test::TheoraMovieFile file = test::EncodeTheoraMovie(recipe);
    // Cutting at the end of the second header page keeps the first two headers but drops the
    // third.
    return {file.bytes.begin(), file.bytes.begin() + static_cast<std::ptrdiff_t>(file.headerPageEnds[1])};
}

std::vector<std::uint8_t> WithoutFrames() {
    test::TheoraMovieRecipe recipe;
    recipe.frames = 0;
    return test::EncodeTheoraMovie(recipe).bytes;
}

std::vector<std::uint8_t> NotOgg() {
    // 200 bytes that contain no Ogg page.
    return std::vector<std::uint8_t>(200, 'x');
}

std::vector<std::uint8_t> OggWithoutTheora() {
    test::TheoraMovieRecipe recipe;
    recipe.withVorbis = true;
    // Skipping every byte before headerPageEnds[0] removes the file's first page.
    const test::TheoraMovieFile file = test::EncodeTheoraMovie(recipe);
    // Only the Vorbis stream's pages: everything after the Theora stream's first page up to its second.
    return {file.bytes.begin() + static_cast<std::ptrdiff_t>(file.headerPageEnds[0]), file.bytes.end()};
}

TEST(TheoraRefusals, FilesWithoutAPlayablePictureAreRefusedCleanly) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> (*make)();
    };
    const Case cases[] = {{"cut before its third header", CutBeforeThirdHeader},
                          {"no frame", WithoutFrames},
                          {"not Ogg", NotOgg},
                          {"no Theora stream", OggWithoutTheora}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's bytes and memory stream live only for that iteration, and opening must
        // return nullptr rather than a decoder.
        const std::vector<std::uint8_t> bytes = c.make();
        test::MemoryFile file(bytes);
        EXPECT_EQ(OpenTheoraMovie(file.ops(), file.stream(), kMovieFrameStock), nullptr);
    }
}

}  // namespace
}  // namespace vorna
