// The main-thread forms of device calls: called on the main thread they call the device at once; called
// from a background worker they run on the main thread and hand the result and out-parameters back.
#include <atomic>

#include "core/async/async_workers.h"
#include "graphics/device/main_thread_forms.h"
#include "graphics_device/device_test_support.h"
#include "platform/os/thread.h"
#include "support/main_thread_service.h"

namespace vorna {
namespace {

using namespace plat;

// Set by the worker job once all of its calls have returned, and polled by the main thread while
// it serves those calls. It is atomic because two threads touch it.
std::atomic<bool> g_jobDone;
// These results are written on the worker and read by the test only after it sees g_jobDone set.
// The atomic store that sets g_jobDone comes after these writes, so they are visible to the main
// thread by then.
int g_jobResult;
Direct3DTexture9* g_jobTexture;
int g_jobBufferResult;

// Runs on an async worker thread. Each ViaMainThread call here blocks until the main thread serves
// it, so the job only finishes while the test keeps serving main-thread calls.
int CreateFromWorker(ASYNCJOB*) {
    g_jobResult =
        CreateTextureViaMainThread(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &g_jobTexture, nullptr, 1);
    Direct3DVertexBuffer9* buffer = nullptr;
    g_jobBufferResult = CreateVertexBufferViaMainThread(64, 0, 0, D3DPOOL_MANAGED, &buffer, 1);
    // The out-parameter starts as nullptr, so a failed creation leaves nothing to release.
    if (buffer != nullptr) ReleaseComObjectViaMainThread(buffer, 1);
    // Stored last, so everything the job wrote is published before the main thread stops serving.
    g_jobDone = true;
    return 0;
}

// The fixture starts the fake device and then clears the recording, so each test counts only the
// calls it makes itself.
class MainThreadFormsTest : public test::FakeDeviceFixture {
  protected:
    void SetUp() override {
        FakeDeviceFixture::SetUp();
        ASSERT_EQ(StartDevice(), 0);
        ClearRecordedDeviceCalls();
    }
};

TEST_F(MainThreadFormsTest, OnTheMainThreadTheDeviceIsCalledAtOnce) {
    Direct3DTexture9* texture = nullptr;
    ASSERT_EQ(
        CreateTextureViaMainThread(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr, 0),
        D3D_OK);
    // A single recorded CreateTexture right after the call shows that the main-thread form called
    // the device directly.
    EXPECT_EQ(CountRecordedCalls(DeviceOp::CreateTexture), 1);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(LockTextureViaMainThread(texture, 0, &locked, nullptr, 0, 0), D3D_OK);
    EXPECT_EQ(UnlockTextureViaMainThread(texture, 0, 0), D3D_OK);
    EXPECT_EQ(ReleaseComObjectViaMainThread(texture, 0), 0);
}

// With the device released, both buffer forms return -1 rather than a device error code, and the
// out-pointer is left null.
TEST_F(MainThreadFormsTest, BuffersWithoutADeviceFailInBothPaths) {
    ReleaseDevice();
    Direct3DVertexBuffer9* buffer = nullptr;
    EXPECT_EQ(CreateVertexBufferViaMainThread(64, 0, 0, D3DPOOL_MANAGED, &buffer, 0), -1);
    Direct3DIndexBuffer9* indices = nullptr;
    EXPECT_EQ(CreateIndexBufferViaMainThread(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, 0), -1);
    EXPECT_EQ(buffer, nullptr);
}

TEST_F(MainThreadFormsTest, AWorkersCallRunsOnTheMainThreadAndReturnsItsResult) {
    g_jobDone = false;
    g_jobTexture = nullptr;
    // The async loader gets this thread's id, which makes it the thread that serves the workers'
    // calls.
    ASSERT_EQ(StartUpAsyncLoad(plat::CurrentThreadId()), 0);
    ASSERT_EQ(StartAsyncLoadThreads(2), 0);
    ASYNCJOB* job = AllocateAsyncJob(0);
    ASSERT_NE(job, nullptr);
    job->callback = CreateFromWorker;
    QueueAsyncJob(job);
    // The result is checked only after the worker threads are stopped and the loader shut down, so
    // a failed wait does not leave threads running.
    const bool done = test::ServeMainThreadCallsUntil([] { return g_jobDone.load(); });
    StopAsyncLoadThreads();
    ShutDownAsyncLoad();
    ASSERT_TRUE(done);
    EXPECT_EQ(g_jobResult, D3D_OK);
    EXPECT_EQ(g_jobBufferResult, 0);
    ASSERT_NE(g_jobTexture, nullptr);
    D3DLOCKED_RECT locked{};
    // The texture is used through its own methods, which shows that the out-parameter passed back
    // from the worker holds a working texture.
    EXPECT_EQ(g_jobTexture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    g_jobTexture->UnlockRect(0);
    g_jobTexture->Release();
}

}  // namespace
}  // namespace vorna
