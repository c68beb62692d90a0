// Movies opened through LoadGraphFile and drawn: the frames a graph shows follow an injected clock, read
// back from the screen on the OpenGL device and in software; the movie goes with its graph.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include <filesystem>

#include "core/async/async_workers.h"
#include "core/async/job_queue.h"
#include "core/async/main_thread_call.h"
#include "core/file/archive_cache.h"
#include "core/file/file_system.h"
#include "core/lifecycle/run_state.h"
#include "core/system/clock.h"
#include "core/system/system_info.h"
#include "core_archive/archive_fixture.h"
#include "engine/subsystem_hooks.h"
#include "graphics/device/graph_device_release.h"
#include "graphics/load/graph_load.h"
#include "graphics/restore/device_restore.h"
#include "graphics_draw/draw_test_support.h"
#include "graphics_image/image_fixtures.h"
#include "movie/graph/movie_graph.h"
#include "movie/handle/movie_record.h"
#include "movie_test_support.h"
#include "support/log_capture.h"
#include "support/main_thread_service.h"
#include "support/wait_until.h"

namespace vorna {
namespace {

constexpr int kFrames = 12;
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr std::uint64_t kMicrosecondsPerSecond = 1000000;

std::atomic<std::uint64_t> g_fakeMicroseconds{1000000};

std::uint64_t FakeCounter() {
    return g_fakeMicroseconds.load();
}

class MovieGraphTest : public test::DrawTest, public ::testing::WithParamInterface<test::DrawBackend> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Start(GetParam()));
        InstallSubsystemHooks();
        BuildYuvToRgbTables();
        saved_ = g_systemInfo;
        g_systemInfo.usePerformanceCounter = 1;
        g_systemInfo.performanceFrequency = kMicrosecondsPerSecond;
        SetPerformanceCounterSource(FakeCounter);
        ASSERT_EQ(StartUpMovieSystem(), 0);
    }

    // The graphs go first, each with its movie, then the movie table.
    void TearDown() override {
        DrawTest::TearDown();
        ShutDownMovieSystem();
        SetPerformanceCounterSource(nullptr);
        g_systemInfo = saved_;
    }

    static void PassTime(double seconds) {
        g_fakeMicroseconds += static_cast<std::uint64_t>(std::llround(seconds * kMicrosecondsPerSecond));
    }

    int LoadTheora(bool withVorbis = false) {
        test::TheoraMovieRecipe recipe;
        recipe.width = kWidth;
        recipe.height = kHeight;
        recipe.frames = kFrames;
        recipe.withVorbis = withVorbis;
        test::WriteBytes("clip.ogv", test::EncodeTheoraMovie(recipe).bytes);
        return LoadGraphFile("clip.ogv", 0);
    }

    // The fixture frame the graph shows when drawn at the screen's corner.
    int DrawnFrame(int graph, std::uint32_t (*convert)(const test::YuvColor&) = nullptr) {
        FillScreen(0);
        EXPECT_EQ(DrawGraphAt(0, 0, graph, 0), 0);
        return test::FrameOfPixel(ScreenPixel(kWidth / 2, kHeight / 2), kFrames, convert);
    }

    // Draws until the graph shows the frame (the streaming thread delivers on its own time); the frame
    // shown last.
    int DrawUntilShown(int graph, int frame) {
        int shown = -1;
        test::WaitUntil([&] { return (shown = DrawnFrame(graph, test::FullRangeColor)) == frame; });
        return shown;
    }

    SYSTEMINFO saved_{};
};

TEST_P(MovieGraphTest, ATheoraMovieLoadsAsAGraphOfItsSizeShowingItsFirstFrame) {
    const int graph = LoadTheora();
    ASSERT_GE(graph, 0);
    int width = 0;
    int height = 0;
    ASSERT_EQ(GetGraphSize(graph, &width, &height), 0);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_EQ(DrawnFrame(graph), 0);
    // Paused: time passing changes nothing.
    PassTime(1.0);
    EXPECT_EQ(DrawnFrame(graph), 0);
}

TEST_P(MovieGraphTest, DrawnFramesFollowTheClockWrappingOrHoldingTheLast) {
    struct Case {
        const char* name;
        int playType;
        double seconds[3];
        int frames[3];
        bool endsStopped;
    };
    // 30 frames a second: 0.2 s is frame 6, 0.3 s more frame 15 (the wrap shows 3), 1.5 s in all frame 45.
    const Case cases[] = {
        {"once", 1, {0.2, 0.3, 1.0}, {6, kFrames - 1, kFrames - 1}, true},
        {"looping", 3, {0.2, 0.2, 1.1}, {6, 0, 45 % kFrames}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int graph = LoadTheora();
        ASSERT_GE(graph, 0);
        ASSERT_EQ(PlayMovieGraph(graph, c.playType), 0);
        for (int step = 0; step < 3; ++step) {
            PassTime(c.seconds[step]);
            EXPECT_EQ(DrawnFrame(graph), c.frames[step]) << "step " << step;
        }
        const MOVIERECORD* movie = GetMovieRecord(GetGraphEntry(graph, 0)->movie);
        ASSERT_NE(movie, nullptr);
        EXPECT_EQ(movie->stopped, c.endsStopped ? 1 : 0);
        EXPECT_EQ(DeleteGraph(graph), 0);
    }
}

// With background loading on, a worker opens the movie and builds its graph, its device work served by
// the main thread; the graph counts as loading until then.
TEST_P(MovieGraphTest, ABackgroundLoadOpensTheMovieOnAWorker) {
    ASSERT_EQ(StartUpAsyncLoad(plat::CurrentThreadId()), 0);
    ASSERT_EQ(StartAsyncLoadThreads(2), 0);
    SetBackgroundLoading(1);
    const int graph = LoadTheora(true);
    SetBackgroundLoading(0);
    const bool done = test::ServeUntilJobsEnd();
    StopAsyncLoadThreads();
    ShutDownAsyncLoad();
    ASSERT_TRUE(done);
    ASSERT_GE(graph, 0);
    EXPECT_EQ(IsGraphLoading(graph), 0);
    EXPECT_EQ(DrawnFrame(graph), 0);
    ASSERT_EQ(PlayMovieGraph(graph, 1), 0);
    PassTime(0.1);
    EXPECT_EQ(DrawnFrame(graph), 3);
}

TEST_P(MovieGraphTest, AMovieGoesWithItsGraph) {
    const int graph = LoadTheora(true);
    ASSERT_GE(graph, 0);
    const int movie = GetGraphEntry(graph, 0)->movie;
    ASSERT_NE(GetMovieRecord(movie), nullptr);
    EXPECT_EQ(g_movieSystem.table.liveCount, 1);
    EXPECT_EQ(DeleteGraph(graph), 0);
    EXPECT_EQ(GetMovieRecord(movie), nullptr);
    EXPECT_EQ(g_movieSystem.table.liveCount, 0);
}

TEST_P(MovieGraphTest, AFileTheTheoraPlayerRefusesPlaysThroughTheMediaGraph) {
    test::WriteBytes("clip.y4m", test::MakeY4mMovie(kWidth, kHeight, kFrames, 30));
    const int graph = LoadGraphFile("clip.y4m", 0);
    ASSERT_GE(graph, 0);
    const MOVIERECORD* movie = GetMovieRecord(GetGraphEntry(graph, 0)->movie);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->theora, 0);
    EXPECT_EQ(movie->width, kWidth);
    // The paused graph shows its first frame; once it runs, frames arrive as the clock reaches them.
    EXPECT_EQ(DrawnFrame(graph, test::FullRangeColor), 0);
    ASSERT_EQ(PlayMovieGraph(graph, 1), 0);
    PassTime(0.1);
    EXPECT_EQ(DrawUntilShown(graph, 3), 3);
}

// A video-range movie on the media graph shows the colours the Theora road (video-range BT.601) gives.
TEST_P(MovieGraphTest, AVideoRangeMediaGraphMovieShowsVideoRangeColours) {
    test::WriteBytes("clip.y4m", test::MakeY4mMovie(kWidth, kHeight, 2, 30, "LIMITED"));
    const int graph = LoadGraphFile("clip.y4m", 0);
    ASSERT_GE(graph, 0);
    FillScreen(0);
    ASSERT_EQ(DrawGraphAt(0, 0, graph, 0), 0);
    const std::uint32_t expected = test::ConvertedColor(test::FlatFrameColor(0));
    EXPECT_LE(test::ColorDistance(ScreenPixel(kWidth / 2, kHeight / 2), expected), 3);
}

// At its stop position a looping media-graph movie starts again from its first frame; one that plays
// once stops there.
TEST_P(MovieGraphTest, AMediaGraphMovieAtItsEndRestartsWhenLoopingAndStopsOtherwise) {
    test::WriteBytes("clip.y4m", test::MakeY4mMovie(kWidth, kHeight, kFrames, 30));
    for (const int playType : {3, 1}) {
        SCOPED_TRACE(playType);
        const int graph = LoadGraphFile("clip.y4m", 0);
        ASSERT_GE(graph, 0);
        const MOVIERECORD* movie = GetMovieRecord(GetGraphEntry(graph, 0)->movie);
        ASSERT_NE(movie, nullptr);
        ASSERT_EQ(PlayMovieGraph(graph, playType), 0);
        PassTime(0.3);
        EXPECT_EQ(DrawUntilShown(graph, 9), 9);
        PassTime(0.2);  // past the 0.4 s the movie lasts
        const int last = playType == 3 ? 0 : kFrames - 1;
        const int stopped = playType == 3 ? 0 : 1;
        EXPECT_EQ(DrawUntilShown(graph, last), last);
        // The decoder notes the stream's end after handing over its last frame, so the stop can come a
        // few draws after that frame is shown.
        test::WaitUntil([&] {
            DrawnFrame(graph, test::FullRangeColor);
            return movie->stopped == stopped;
        });
        EXPECT_EQ(movie->stopped, stopped);
        EXPECT_EQ(DeleteGraph(graph), 0);
    }
}

// A movie whose frames carry their alpha in the right half becomes a graph of half the movie's width.
TEST_P(MovieGraphTest, AlphaInTheRightHalfMakesAGraphOfHalfTheWidth) {
    g_movieSystem.loadAlphaInRightHalf = 1;
    const int graph = LoadTheora();
    g_movieSystem.loadAlphaInRightHalf = 0;
    ASSERT_GE(graph, 0);
    int width = 0;
    ASSERT_EQ(GetGraphSize(graph, &width, nullptr), 0);
    EXPECT_EQ(width, kWidth / 2);
    EXPECT_EQ(DrawGraphAt(0, 0, graph, 0), 0);
}

// The media libraries cannot open a file inside an archive: it plays from a temporary copy, which goes
// with the movie.
TEST_P(MovieGraphTest, AMovieInsideAnArchivePlaysFromATemporaryCopyDeletedWithIt) {
    SetFileSystemOps(nullptr);
    SetStartUpDirectory(nullptr);
    const ARCHIVESOURCE tree =
        test::DirNode("", {test::FileNode("clip.y4m", test::MakeY4mMovie(kWidth, kHeight, kFrames, 30))});
    test::WriteBytes("movies.vna", BuildArchiveImage(tree, ARCHIVEWRITEOPTIONS{}));
    const int graph = LoadGraphFile("movies/clip.y4m", 0);
    ASSERT_GE(graph, 0);
    const MOVIERECORD* movie = GetMovieRecord(GetGraphEntry(graph, 0)->movie);
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(movie->temporaryCopy, 1);
    const std::string copy = movie->fileName;
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(DrawnFrame(graph, test::FullRangeColor), 0);
    EXPECT_EQ(DeleteGraph(graph), 0);
    EXPECT_FALSE(std::filesystem::exists(copy));
    ForgetRememberedArchive();
    LockArchiveFileSystem();
    DropUnusedArchives();
    UnlockArchiveFileSystem();
}

// The movie layer's line ends, so the loader's next line stands on its own.
TEST_P(MovieGraphTest, AFileThatIsNeitherImageNorMovieFailsTheLoad) {
    test::WriteBytes("junk.bin", std::vector<std::uint8_t>(300, 0x5A));
    EXPECT_EQ(LoadGraphFile("junk.bin", 0), -1);
    EXPECT_EQ(g_movieSystem.table.liveCount, 0);
    EXPECT_EQ(
        test::CountInLog(test::ReadTestLog(), "ムービーファイルオープン処理時にエラーが発生しました\r\n"), 1);
}

// The fall-back takes a file that no reader took for a movie only when it carries no image format's
// signature (a damaged image is no movie) and the media libraries find a moving picture of a size a graph
// may hold; either way the log names the file.
TEST_P(MovieGraphTest, TheFallBackNamesTheFileItTakesOrRefuses) {
    const test::Bytes rgb(4 * 4 * 3, 0x80);
    const test::Bytes junk(64, 0x5A);
    test::Bytes pngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    test::Bytes jpegSignature = {0xFF, 0xD8, 0xFF, 0xE0};
    test::Bytes ddsSignature = {'D', 'D', 'S', ' '};
    for (test::Bytes* file : {&pngSignature, &jpegSignature, &ddsSignature}) test::Append(*file, junk);
    const char* const kRefused =
        "のロードに失敗しました（画像形式のファイルなのでムービーとしては開きません）";
    const char* const kTaken = "は画像として読めないのでムービーとして開きます";
    const struct {
        const char* name;
        test::Bytes file;
        const char* line;  // after the file's name
        bool loads;
    } cases[] = {
        {"run_length_24.bmp", test::MakeBmp(4, 4, 24, 1, {}, rgb), kRefused, false},
        {"damaged.png", pngSignature, kRefused, false},
        {"damaged.jpg", jpegSignature, kRefused, false},
        {"damaged.dds", ddsSignature, kRefused, false},
        {"start_img.png", test::MakeVp8DeclaringSize(8927, 12366),
         "の画像を画素数の上限内で復号できませんでした", false},
        {"clip.y4m", test::MakeY4mMovie(kWidth, kHeight, kFrames, 30), kTaken, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(c.name, c.file);
        const std::size_t logBefore = test::ReadTestLog().size();
        const int graph = LoadGraphFile(c.name, 0);
        const std::string log = test::ReadTestLog().substr(logBefore);
        EXPECT_EQ(test::CountInLog(log, std::string(c.name) + " " + c.line), 1) << log;
        EXPECT_EQ(graph >= 0, c.loads);
        EXPECT_EQ(g_movieSystem.table.liveCount, c.loads ? 1 : 0);
        if (graph >= 0) {
            EXPECT_EQ(DeleteGraph(graph), 0);
        }
    }
}

// Only a device loses its textures.
using MovieGraphDeviceTest = MovieGraphTest;

TEST_P(MovieGraphDeviceTest, AfterTheDeviceReleasedItsTexturesTheGraphReceivesItsFrameAgain) {
    const int graph = LoadTheora();
    ASSERT_GE(graph, 0);
    ASSERT_EQ(PlayMovieGraph(graph, 1), 0);
    PassTime(0.2);
    ASSERT_EQ(DrawnFrame(graph), 6);
    ASSERT_EQ(PauseMovieGraph(graph), 0);
    ASSERT_EQ(ReleaseGraphDeviceObjects(), 0);
    ASSERT_EQ(RecreateGraphDeviceObjects(), 0);
    EXPECT_EQ(DrawnFrame(graph), 6);
}

INSTANTIATE_TEST_SUITE_P(Device, MovieGraphDeviceTest, ::testing::Values(test::DrawBackend::GlDevice),
                         [](const auto&) { return "GlDevice"; });

INSTANTIATE_TEST_SUITE_P(Backends, MovieGraphTest,
                         ::testing::Values(test::DrawBackend::GlDevice, test::DrawBackend::Software),
                         [](const auto& info) {
                             return info.param == test::DrawBackend::GlDevice ? "GlDevice" : "Software";
                         });

}  // namespace
}  // namespace vorna
