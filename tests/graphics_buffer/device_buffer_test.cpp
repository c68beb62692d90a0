// Vertex and index buffers on the recording device: ranges, writes with and without a device buffer, a
// lock that fails, bad handles, the refill after a device rebuild and the release by the delete callback.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/lifecycle/run_state.h"
#include "graphics/buffer/device_buffer.h"
#include "graphics/buffer/device_buffer_create.h"
#include "graphics/buffer/device_buffer_write.h"
#include "graphics/restore/device_restore.h"
#include "graphics_graph/graph_test_support.h"

namespace vorna {
namespace {

// Set as both the vertex and the pixel shader version of the fake device profile in SetUp.
constexpr std::uint32_t kShaderModel2 = 0xFFFE0200;
// Matches sizeof(std::uint32_t), which SystemCopy and DeviceContents rely on when they read
// elementCount values; 4 x 10 gives the 40-byte size the rebuild test expects in the create call.
constexpr int kElementSize = 4;
constexpr int kElementCount = 10;

using Elements = std::vector<std::uint32_t>;

// Returns count consecutive values from start, e.g. Sequence(3, 40) gives {40, 41, 42}; count must
// not be negative.
Elements Sequence(int count, std::uint32_t start) {
    Elements elements(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        elements[static_cast<std::size_t>(i)] = start + static_cast<std::uint32_t>(i);
    return elements;
}

// One kind of buffer, so that each case runs on vertex and index buffers alike.
struct BUFFERKINDCASE {
    // Becomes the test-name suffix in INSTANTIATE_TEST_SUITE_P, so it must be usable in a gtest
    // name.
    const char* name;
    // The handle table this kind's handles live in; CheckHandle and FreeHandle both take it.
    HANDLETABLE* table;
    int (*create)(int elementSize, int elementCount);
    // The tests expect 0 when the write is accepted and -1 when it is refused.
    int (*write)(int firstElement, const void* data, int elementCount, int handle);
    // Compared byte for byte with the test log; exactly one occurrence is expected after a failed
    // lock.
    const char* lockFailure;
    // The recorded operation the rebuild test counts; calls of the other kind are skipped.
    plat::DeviceOp createOp;
    std::uint32_t formatArgument;  // the vertex format, or the index format
};

// BadHandlesAreRefused picks the other entry by comparing tables, so it relies on there being two
// kinds with distinct tables.
const BUFFERKINDCASE kKinds[] = {
    {"vertex", &g_deviceBufferTables.vertex, CreateVertexBufferHandle, WriteVertexBufferData,
     "頂点バッファのロックに失敗しました", plat::DeviceOp::CreateVertexBuffer, 0x2D2},
    {"index", &g_deviceBufferTables.index, CreateIndexBufferHandle, WriteIndexBufferData,
     "インデックスバッファのロックに失敗しました", plat::DeviceOp::CreateIndexBuffer, plat::D3DFMT_INDEX16},
};

// Casts whatever CheckHandle finds in the kind's table; callers dereference it without a null
// check, so the handle must still be live.
DEVICEBUFFERENTRY* Entry(const BUFFERKINDCASE& kind, int handle) {
    return reinterpret_cast<DEVICEBUFFERENTRY*>(CheckHandle(kind.table, handle));
}

Elements SystemCopy(const DEVICEBUFFERENTRY& entry) {
    Elements elements(static_cast<std::size_t>(entry.elementCount));
    std::memcpy(elements.data(), entry.systemCopy, elements.size() * sizeof(std::uint32_t));
    return elements;
}

// Locks the whole buffer (offset 0, size 0), copies elementCount values and unlocks. A failed lock
// is recorded as a test failure and yields zeros instead of a read through null.
Elements DeviceContents(const DEVICEBUFFERENTRY& entry) {
    void* locked = nullptr;
    EXPECT_EQ(entry.deviceBuffer->Lock(0, 0, &locked, 0), plat::D3D_OK);
    Elements elements(static_cast<std::size_t>(entry.elementCount));
    if (locked != nullptr) std::memcpy(elements.data(), locked, elements.size() * sizeof(std::uint32_t));
    entry.deviceBuffer->Unlock();
    return elements;
}

// The graphics system on a device that processes vertices in hardware, so that buffers live on it.
class DeviceBufferTest : public ::testing::TestWithParam<BUFFERKINDCASE> {
  protected:
    // The log is opened first so that lock-failure messages are captured. The recording backend is
    // selected and configured before start-up. The buffer is created last, once the system is
    // running and marked initialised, so that it gets a device buffer.
    void SetUp() override {
        test::OpenTestLog();
        test::ResetGraphicsGlobals();
        g_windowState.windowMode = 1;
        test::SetScreenSize(640, 480, 32);
        config_.profile.desktopMode = plat::D3DDISPLAYMODE{1920, 1080, 60, plat::D3DFMT_X8R8G8B8};
        config_.profile.vertexShaderVersion = kShaderModel2;
        config_.profile.pixelShaderVersion = kShaderModel2;
        plat::SelectDirect3DBackend(plat::Direct3DBackend::Recording);
        plat::ConfigureFakeDirect3D(config_);
        g_runState.inputOff = 1;
        ASSERT_EQ(StartUpGraphicsSystem(), 0);
        test::SetDrawArea(0, 0, 640, 480);
        g_runState.initialised = 1;
        handle_ = GetParam().create(kElementSize, kElementCount);
        ASSERT_GE(handle_, 0);
    }

    // The cooperative level is restored before shutdown; the live-object count of zero then checks
    // that shutdown released every device object, including buffers the tests leave allocated.
    void TearDown() override {
        plat::SetFakeCooperativeLevel(plat::D3D_OK);
        ShutDownGraphicsSystem();
        EXPECT_EQ(plat::CountLiveDirect3DObjects(), 0);
        plat::ConfigureFakeDirect3D(plat::FakeDeviceConfig{});
        g_runState.initialised = 0;
        g_runState.inputOff = 0;
        test::ResetGraphicsGlobals();
    }

    DEVICEBUFFERENTRY& EntryOf() { return *Entry(GetParam(), handle_); }
    int Write(int first, const Elements& data) {
        return GetParam().write(first, data.data(), static_cast<int>(data.size()), handle_);
    }

    test::ImmediateVerticalBlank blank_;
    plat::FakeDeviceConfig config_;
    int handle_ = -1;
};

// Each refused write is checked afterwards against both copies, which must still equal the first
// full write.
TEST_P(DeviceBufferTest, WritesInsideTheBufferReachBothCopiesAndOthersAreRefused) {
    ASSERT_NE(EntryOf().deviceBuffer, nullptr);
    const Elements whole = Sequence(kElementCount, 100);
    EXPECT_EQ(Write(0, whole), 0);
    // first 10 + count 1 = 11 > 10 elements.
    EXPECT_EQ(Write(kElementCount, Sequence(1, 7)), -1) << "one element past the end";
    EXPECT_EQ(Write(-1, Sequence(1, 7)), -1);
    // 5 + 6 = 11 > 10, although the start is inside the buffer.
    EXPECT_EQ(Write(5, Sequence(6, 7)), -1) << "a range that runs past the end";
    EXPECT_EQ(GetParam().write(0, nullptr, 1, handle_), -1);
    const std::uint32_t stray = 7;
    EXPECT_EQ(GetParam().write(2, &stray, -1, handle_), -1) << "a negative count";
    EXPECT_EQ(SystemCopy(EntryOf()), whole);
    EXPECT_EQ(DeviceContents(EntryOf()), whole);

    Elements expected = whole;
    expected[8] = 1;
    expected[9] = 2;
    // Elements 8..9 end exactly at the count of 10, so the range is accepted.
    EXPECT_EQ(Write(8, Sequence(2, 1)), 0) << "the last two elements";
    EXPECT_EQ(SystemCopy(EntryOf()), expected);
    EXPECT_EQ(DeviceContents(EntryOf()), expected);
}

TEST_P(DeviceBufferTest, BadHandlesAreRefused) {
    const BUFFERKINDCASE& other = GetParam().table == kKinds[0].table ? kKinds[1] : kKinds[0];
    const int foreign = other.create(kElementSize, kElementCount);
    ASSERT_GE(foreign, 0);
    const Elements data = Sequence(1, 5);
    // -1 and 0 are expected to be refused, as are a live handle from the other table and handle_ +
    // 1, which was never issued.
    for (const int handle : {-1, 0, foreign, handle_ + 1}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(GetParam().write(0, data.data(), 1, handle), -1);
    }
    // The foreign buffer is still all zeros, so none of the refused writes landed in it.
    EXPECT_EQ(SystemCopy(*Entry(other, foreign)), Elements(kElementCount, 0));
    ASSERT_EQ(FreeHandle(GetParam().table, handle_), 0);
    EXPECT_EQ(Write(0, data), -1) << "a freed handle";
}

TEST_P(DeviceBufferTest, WithoutADeviceBufferOnlyTheSystemCopyChanges) {
    // Only the device buffer is released; the handle and its system copy stay usable.
    ASSERT_EQ(FreeDeviceBufferEntry(&EntryOf().head), 0);
    ASSERT_EQ(EntryOf().deviceBuffer, nullptr);
    const Elements data = Sequence(3, 40);
    // Cleared just before the write, so any device call the write made would show up.
    plat::ClearRecordedDeviceCalls();
    EXPECT_EQ(Write(4, data), 0);
    EXPECT_TRUE(plat::RecordedDeviceCalls().empty());
    // Only elements 4..6 change; the rest keep the zeros from creation.
    EXPECT_EQ(SystemCopy(EntryOf()), (Elements{0, 0, 0, 0, 40, 41, 42, 0, 0, 0}));
}

TEST_P(DeviceBufferTest, AFailedLockIsLoggedAndLeavesTheSystemCopyAlone) {
    const Elements before = Sequence(kElementCount, 1);
    ASSERT_EQ(Write(0, before), 0);
    void* held = nullptr;
    // This lock is held while the write runs, so the write's own lock fails.
    ASSERT_EQ(EntryOf().deviceBuffer->Lock(0, 0, &held, 0), plat::D3D_OK) << "a lock held elsewhere";
    EXPECT_EQ(Write(0, Sequence(kElementCount, 50)), -1);
    // Released before DeviceContents, which takes its own lock.
    EntryOf().deviceBuffer->Unlock();
    EXPECT_EQ(test::CountInLog(test::ReadTestLog(), GetParam().lockFailure), 1);
    EXPECT_EQ(SystemCopy(EntryOf()), before);
    EXPECT_EQ(DeviceContents(EntryOf()), before);
}

TEST_P(DeviceBufferTest, ADeviceRebuildMakesTheBufferAgainWithTheWholeCopy) {
    const Elements data = Sequence(kElementCount, 900);
    ASSERT_EQ(Write(0, data), 0);
    // Held, so that the new buffer cannot take the old one's address.
    plat::Direct3DBuffer9* old = EntryOf().deviceBuffer;
    // The extra reference keeps the old buffer alive through the restore. The Release below
    // returns 0 only if the engine dropped its own reference.
    old->AddRef();
    plat::ClearRecordedDeviceCalls();
    ASSERT_EQ(RestoreGraphicsDevice(), 0);
    EXPECT_EQ(old->Release(), 0u) << "the engine still held the old buffer";
    ASSERT_EQ(g_screenState.hardware, 1);
    ASSERT_NE(EntryOf().deviceBuffer, nullptr);
    EXPECT_NE(EntryOf().deviceBuffer, old);
    EXPECT_EQ(DeviceContents(EntryOf()), data);
    EXPECT_EQ(SystemCopy(EntryOf()), data);
    // Exactly one creation of this kind is expected: 40 bytes, write-only, the kind's format, in
    // the default pool.
    int creations = 0;
    for (const plat::DeviceCall& call : plat::RecordedDeviceCalls()) {
        if (call.op != GetParam().createOp) continue;
        ++creations;
        EXPECT_EQ(call.args[0], static_cast<std::uint32_t>(kElementSize * kElementCount));
        EXPECT_EQ(call.args[1], plat::D3DUSAGE_WRITEONLY);
        EXPECT_EQ(call.args[2], GetParam().formatArgument);
        EXPECT_EQ(call.args[3], static_cast<std::uint32_t>(plat::D3DPOOL_DEFAULT));
    }
    EXPECT_EQ(creations, 1);
}

TEST_P(DeviceBufferTest, TheDeleteCallbackReleasesTheDeviceBuffer) {
    ASSERT_NE(EntryOf().deviceBuffer, nullptr);
    const int live = plat::CountLiveDirect3DObjects();
    ASSERT_EQ(FreeHandle(GetParam().table, handle_), 0);
    // FreeHandle's delete callback must release exactly one device object, the buffer.
    EXPECT_EQ(plat::CountLiveDirect3DObjects(), live - 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeviceBufferTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<BUFFERKINDCASE>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace vorna
