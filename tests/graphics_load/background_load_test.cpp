// Background loads: handles given at once and refused by drawing until their job has run on a worker, whose
// device calls the main thread serves; paths fixed when the job is queued.
#include "load_test_support.h"

#include <unistd.h>

#include <sys/stat.h>

#include "graphics/draw/draw_settings.h"

namespace vorna {
namespace {

// Each test here starts with background loading on, so loads queue a job instead of reading at
// once.
class BackgroundLoadTest : public test::LoadFixture {
  protected:
    void SetUp() override {
        LoadFixture::SetUp();
        // Workers are not started yet, so queued jobs cannot run until a test calls StartWorkers.
        SetBackgroundLoading(1);
    }
};

TEST_F(BackgroundLoadTest, AGraphCanBeDrawnOnlyOnceItsJobHasRun) {
    test::WriteFile("later.png", test::MakeNamedPng(30, 20));
    const int graph = LoadGraphFile("later.png", 0);
    ASSERT_GE(graph, 0);
    // The handle exists at once but counts as loading and is refused as a valid graph, and gives
    // no entry, until its job runs.
    EXPECT_EQ(IsGraphLoading(graph), 1);
    EXPECT_EQ(IsGraphHandleValid(graph), 0);
    EXPECT_EQ(GetGraphEntry(graph, 0), nullptr);
    EXPECT_EQ(QueryGraphSize(graph, nullptr, nullptr), 0);
    EXPECT_EQ(CountAsyncJobs(), 1);
    StartWorkers();
    // The main thread serves the worker's device calls until the job queue is empty.
    ASSERT_TRUE(test::ServeUntilJobsEnd());
    EXPECT_EQ(IsGraphLoading(graph), 0);
    EXPECT_EQ(IsGraphHandleValid(graph), 1);
    test::ExpectNamedPixels(graph, 0, 0);
}

TEST_F(BackgroundLoadTest, ADividedLoadCountsEveryCellAsLoadingUntilItsJobHasRun) {
    test::WriteFile("frames.png", test::MakeNamedPng(64, 32));
    const int before = test::LiveGraphs();
    int handles[8] = {};
    ASSERT_EQ(LoadGraphFileDivided("frames.png", 8, 4, 2, 16, 16, handles, 0), 0);
    // Every cell handle, not only the first, reports loading before the job runs.
    for (const int graph : handles) EXPECT_EQ(IsGraphLoading(graph), 1);
    StartWorkers();
    ASSERT_TRUE(test::ServeUntilJobsEnd());
    // Eight more live graphs than before means the whole image used for cutting was deleted after
    // the cells were made.
    EXPECT_EQ(test::LiveGraphs(), before + 8) << "the base graph is gone";
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(IsGraphLoading(handles[i]), 0);
        // Cell i comes from column i % 4 and row i / 4, e.g. cell 5 from (16, 16).
        test::ExpectNamedPixels(handles[i], i % 4 * 16, i / 4 * 16);
    }
}

TEST_F(BackgroundLoadTest, AFailedJobRemovesTheHandlesItWasGiven) {
    test::WriteFile("short.png", test::MakeNamedPng(32, 16));
    const int before = test::LiveGraphs();
    const int graph = LoadGraphFile("gone.png", 0);
    int handles[4] = {};
    // A 32 x 16 image cannot hold 2 rows of 16, so this job fails when it runs, although queuing
    // succeeds.
    ASSERT_EQ(LoadGraphFileDivided("short.png", 4, 2, 2, 16, 16, handles, 0), 0);
    EXPECT_GE(graph, 0);
    StartWorkers();
    ASSERT_TRUE(test::ServeUntilJobsEnd());
    EXPECT_EQ(test::LiveGraphs(), before);
    // After its job fails a handle is removed, so it reports -1 instead of loading or loaded.
    EXPECT_EQ(IsGraphLoading(graph), -1);
    for (const int cell : handles) EXPECT_EQ(IsGraphLoading(cell), -1);
    const std::string log = test::ReadTestLog();
    EXPECT_EQ(test::CountInLog(log, "gone.png がありません"), 1);
    EXPECT_EQ(test::CountInLog(log, "グラフィックの分割に失敗しました"), 1);
}

TEST_F(BackgroundLoadTest, QueuedPathsDoNotFollowALaterChangeOfDirectory) {
    ASSERT_EQ(mkdir("images", 0755), 0);
    ASSERT_EQ(mkdir("elsewhere", 0755), 0);
    test::WriteFile("images/one.png", test::MakeNamedPng(16, 16));
    test::WriteFile("images/cells.png", test::MakeNamedPng(32, 16));
    char home[kMaxPath] = {};
    ASSERT_EQ(GetStreamCurrentDirectory(home), 0);
    // Relative paths are taken against the stream current directory.
    ASSERT_EQ(SetStreamCurrentDirectory("images"), 0);
    const int graph = LoadGraphFile("one.png", 0);
    int handles[2] = {};
    ASSERT_EQ(LoadGraphFileDivided("cells.png", 2, 2, 1, 16, 16, handles, 0), 0);
    // The directory changes before the workers run; the loads must still use images, where they
    // were queued.
    ASSERT_EQ(SetStreamCurrentDirectory("../elsewhere"), 0);
    StartWorkers();
    ASSERT_TRUE(test::ServeUntilJobsEnd());
    // Restored before the checks so later tests start from the original directory.
    ASSERT_EQ(SetStreamCurrentDirectory(home), 0);
    test::ExpectNamedPixels(graph, 0, 0);
    test::ExpectNamedPixels(handles[1], 16, 0);
}

TEST_F(BackgroundLoadTest, AGraphFromPixelImagesIsLoadedByItsJob) {
    PIXELIMAGE color = test::MakeNamedImage(10, 10);
    GRAPHLOADPARAMS settings{};
    FillGraphLoadParams(&settings);
    const int graph = LoadGraphFromPixelImages(&settings, 0, -1, &color, nullptr, 1, 0, 1, 0);
    ASSERT_GE(graph, 0);
    EXPECT_EQ(IsGraphLoading(graph), 1);
    StartWorkers();
    ASSERT_TRUE(test::ServeUntilJobsEnd());
    // Only the colour bits are compared.
    EXPECT_EQ(test::GraphPixel(graph, 9, 3) & test::kRgb, test::NamedColor(9, 3) & test::kRgb);
    // Freed only after the job queue has ended.
    FreePixelImage(&color);
}

}  // namespace
}  // namespace vorna
