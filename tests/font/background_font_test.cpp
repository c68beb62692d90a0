// Fonts created with background loading on: the handle is given at once and refused until a worker has
// built the font (its cache graphs' device work served by the main thread), after which it draws what a
// synchronous font draws; a build that fails, or a job that cannot be queued, leaves no handle.
#include "font/font_job.h"

#include <algorithm>
#include <vector>

#include "core/async/async_workers.h"
#include "core/async/main_thread_call.h"
#include "core/lifecycle/run_state.h"
#include "core/memory/tracked_memory.h"
#include "font_test_support.h"
#include "graphics/draw/screen_color.h"
#include "platform/os/thread.h"
#include "support/main_thread_service.h"
#include "vorna.h"

namespace vorna {
namespace {

constexpr const char* kFace = "ＭＳ ゴシック";
constexpr const char* kText = "スコア 12:34 評価ABC";
constexpr int kFontSize = 20;

struct KindCase {
    int kind;
    int edgeSize;  // -1: the default
};

constexpr KindCase kKinds[] = {
    {FONTKIND_PLAIN, -1}, {FONTKIND_EDGED, 2}, {FONTKIND_SMOOTH, -1}, {FONTKIND_SMOOTH_EDGED, 2}};

class BackgroundFontTest : public test::FontTest {
  protected:
    void TearDown() override {
        StopJobs();
        SetBackgroundLoading(0);
        ClearQuitState();
        FontTest::TearDown();
    }

    // The queue takes jobs from now on; no worker runs them before StartWorkers.
    void StartQueue() {
        ASSERT_EQ(StartUpAsyncLoad(plat::CurrentThreadId()), 0);
        queueStarted_ = true;
    }

    void StartWorkers() { ASSERT_EQ(StartAsyncLoadThreads(2), 0); }

    void StopJobs() {
        if (!queueStarted_) return;
        StopAsyncLoadThreads();
        ShutDownAsyncLoad();
        queueStarted_ = false;
    }

    static int CreateInBackground(const KindCase& kind) {
        SetBackgroundLoading(1);
        const int font = ::CreateFontToHandle(kFace, kFontSize, -1, kind.kind, -1, kind.edgeSize, 0, -1);
        SetBackgroundLoading(0);
        return font;
    }

    // The text across and down, as the screen shows it.
    static std::vector<std::uint32_t> DrawPicture(int font) {
        FillScreen(0x000000);
        const unsigned int white = MakeScreenColor(255, 255, 255);
        const unsigned int red = MakeScreenColor(255, 0, 0);
        EXPECT_EQ(::DrawTextWithFont(8, 8, kText, white, font, red, 0), 0);
        EXPECT_EQ(::DrawTextWithFont(400, 40, kText, white, font, red, 1), 0);
        return ReadScreen(INTRECT{0, 0, 640, 480});
    }

    // Every operation refuses a font still loading, although its handle lives.
    static void ExpectLoading(int font) {
        EXPECT_NE(CheckHandle(&g_fontSystem.table, font), nullptr);
        EXPECT_EQ(GetFontRecord(font), nullptr);
        EXPECT_EQ(IsFontHandleValid(font), 0);
        EXPECT_EQ(GetFontHandleSize(font), -1);
        EXPECT_EQ(::SetFontSpacing(2, font), -1);
        int size = 0;
        EXPECT_EQ(QueryFontSettings(nullptr, &size, nullptr, font), -1);
        int watch = -1;
        EXPECT_EQ(WatchFontDeletion(font, &watch), -1);
        EXPECT_EQ(watch, -1);
        EXPECT_EQ(::MeasureTextWidth(kText, -1, font, 0), -1);
        EXPECT_EQ(::DrawTextWithFont(0, 0, kText, 0, font, 0, 0), -1);
    }

    bool queueStarted_ = false;
};

// In software the glyphs go to the memory cache; on the device the worker makes the texture cache, whose
// textures and uploads only the main thread may make.
TEST_F(BackgroundFontTest, AFontMadeInTheBackgroundIsLoadingThenDrawsAsASynchronousOne) {
    for (const test::DrawBackend backend : {test::DrawBackend::Software, test::DrawBackend::GlDevice}) {
        SCOPED_TRACE(test::BackendName(backend));
        ASSERT_TRUE(StartWithFonts(backend, 32));
        StartQueue();
        std::vector<int> fonts;
        for (const KindCase& kind : kKinds) {
            SCOPED_TRACE(kind.kind);
            fonts.push_back(CreateInBackground(kind));
            ASSERT_GE(fonts.back(), 0);
            ExpectLoading(fonts.back());
        }
        StartWorkers();
        ASSERT_TRUE(test::ServeUntilJobsEnd());
        const int textureCache = backend == test::DrawBackend::GlDevice ? 1 : 0;
        for (std::size_t k = 0; k < std::size(kKinds); ++k) {
            SCOPED_TRACE(kKinds[k].kind);
            const FONTRECORD* record = GetFontRecord(fonts[k]);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->textureCache, textureCache);
            const std::vector<std::uint32_t> background = DrawPicture(fonts[k]);
            const int synchronous =
                ::CreateFontToHandle(kFace, kFontSize, -1, kKinds[k].kind, -1, kKinds[k].edgeSize, 0, -1);
            ASSERT_GE(synchronous, 0);
            EXPECT_EQ(background, DrawPicture(synchronous));
            EXPECT_GT(
                std::count_if(background.begin(), background.end(), [](std::uint32_t p) { return p != 0; }),
                500);
            EXPECT_EQ(::DeleteFontToHandle(synchronous), 0);
        }
        StopJobs();
        ShutDownGraphicsSystem();
    }
}

// A build that fails on the worker frees the handle there; a font deleted before its job ran takes the job
// with it.
TEST_F(BackgroundFontTest, ABackgroundFontThatIsNeverBuiltLeavesNoHandle) {
    ASSERT_TRUE(StartWithFonts(test::DrawBackend::Software, 32));
    StartQueue();
    const int liveFonts = g_fontSystem.table.liveCount;
    const int deleted = CreateInBackground(kKinds[0]);
    ASSERT_GE(deleted, 0);
    EXPECT_EQ(::DeleteFontToHandle(deleted), 0);
    EXPECT_EQ(CountAsyncJobs(), 0);
    // A quitting engine builds no font.
    SetQuitState();
    const int failing = CreateInBackground(kKinds[1]);
    ASSERT_GE(failing, 0);
    ExpectLoading(failing);
    StartWorkers();
    ASSERT_TRUE(test::ServeUntilJobsEnd());
    EXPECT_EQ(CheckHandle(&g_fontSystem.table, failing), nullptr);
    EXPECT_EQ(g_fontSystem.table.liveCount, liveFonts);
}

// A font still waiting for its job has no settings yet to build again after a device reset: its job builds
// it as it was asked for.
TEST_F(BackgroundFontTest, RecreatingAllFontsLeavesALoadingFontToItsJob) {
    ASSERT_TRUE(StartWithFonts(test::DrawBackend::Software, 32));
    StartQueue();
    const int font = CreateInBackground(kKinds[1]);
    ASSERT_GE(font, 0);
    ASSERT_EQ(RecreateAllFonts(), 0);
    ExpectLoading(font);
    StartWorkers();
    ASSERT_TRUE(test::ServeUntilJobsEnd());
    const FONTRECORD* record = GetFontRecord(font);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->size, kFontSize);
    EXPECT_EQ(record->kind, kKinds[1].kind);
    EXPECT_EQ(record->edgeSize, kKinds[1].edgeSize);
    EXPECT_STREQ(record->face, kFace);
}

// Without the background-loading machinery the job cannot be queued: no handle, no job block is left.
TEST_F(BackgroundFontTest, AFontWhoseJobCannotBeQueuedIsNotMade) {
    ASSERT_TRUE(StartWithFonts(test::DrawBackend::Software, 32));
    const int liveFonts = g_fontSystem.table.liveCount;
    const int liveBlocks = g_trackedMemory.liveCount;
    EXPECT_EQ(CreateInBackground(kKinds[0]), -1);
    EXPECT_EQ(g_fontSystem.table.liveCount, liveFonts);
    EXPECT_EQ(g_trackedMemory.liveCount, liveBlocks);
}

}  // namespace
}  // namespace vorna
