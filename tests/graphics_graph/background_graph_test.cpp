// Empty graphs built by background-loading workers, their device calls served on the main thread.
#include "graph_test_support.h"

#include "core/async/async_workers.h"
#include "core/async/main_thread_call.h"
#include "platform/os/thread.h"
#include "support/main_thread_service.h"

namespace vorna {
namespace {

class BackgroundGraphTest : public test::GraphicsSystemFixture {
  protected:
    void SetUp() override {
        GraphicsSystemFixture::SetUp();
        ASSERT_EQ(StartUpAsyncLoad(plat::CurrentThreadId()), 0);
        ASSERT_EQ(StartAsyncLoadThreads(2), 0);
    }

    void TearDown() override {
        StopAsyncLoadThreads();
        ShutDownAsyncLoad();
        GraphicsSystemFixture::TearDown();
    }

    // Serves the workers' device calls until the graph is no longer loading; false when it never ends.
    static bool WaitUntilLoaded(int graph) {
        return test::ServeMainThreadCallsUntil([graph] { return IsGraphLoading(graph) != 1; });
    }
};

TEST_F(BackgroundGraphTest, AGraphIsBuiltByAWorkerWithItsTexturesMadeOnTheMainThread) {
    const int graph = CreateEmptyGraph(&settings_, 300, 200, 0, 1, 0);
    ASSERT_GE(graph, 0);
    ASSERT_TRUE(WaitUntilLoaded(graph));
    ASSERT_NE(GetGraphEntry(graph, 0), nullptr);
    EXPECT_NE(GetGraphEntry(graph, 0)->source->tiles[0].texture, nullptr);
    EXPECT_EQ(GetGraphEntry(graph, 0)->width, 300);
}

TEST_F(BackgroundGraphTest, AFailedBackgroundBuildLeavesNoHandle) {
    const int graph = CreateEmptyGraph(&settings_, 0, 200, 0, 1, 0);
    ASSERT_GE(graph, 0);
    ASSERT_TRUE(WaitUntilLoaded(graph));
    EXPECT_EQ(IsGraphLoading(graph), -1);
}

}  // namespace
}  // namespace vorna
