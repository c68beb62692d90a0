// Lights: the fixed table with its handles and top index, and the device slots handed out by type, sent
// only when a light's slot or contents changed.
#include "graphics/light/light.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/memory/tracked_memory.h"
#include "graphics_device/device_test_support.h"

namespace vorna {
namespace {

using plat::DeviceCall;
using plat::DeviceOp;

// The table index sits in the handle's low bits.
int IndexOf(int handle) {
    return handle & HANDLE_INDEX_MASK;
}

// The check value sits from bit 16 up; it lets a stale handle for a reused index be refused.
int CheckOf(int handle) {
    return (handle & HANDLE_CHECK_MASK) >> 16;
}

// Fixture for the table alone, without a device.
class LightTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::OpenTestLog();
        // The tracked block count before the test, so TearDown can find light records that were
        // not freed.
        liveBlocks_ = g_trackedMemory.liveCount;
    }
    void TearDown() override {
        ShutDownLights();
        EXPECT_EQ(g_lightTable.liveCount, 0);
        EXPECT_EQ(g_lightTable.topIndex, 0);
        EXPECT_EQ(g_trackedMemory.liveCount, liveBlocks_) << "light records left behind";
        // Reset so each test's first handle has check 0, which FirstLightTakesIndexZero… relies
        // on.
        g_lightTable.checkCounter = 0;
    }

    int liveBlocks_ = 0;
};

TEST_F(LightTableTest, FirstLightTakesIndexZeroAndCheckZeroWithTheLightType) {
    const int handle = AllocateLightHandle();
    EXPECT_EQ(IndexOf(handle), 0);
    EXPECT_EQ(CheckOf(handle), 0);
    // The handle type sits from bit 26 up.
    EXPECT_EQ((handle & HANDLE_TYPE_MASK) >> 26, HTYPE_LIGHT);
    const LIGHTRECORD* record = CheckLightHandle(handle);
    ASSERT_NE(record, nullptr);
    // Slot -1: the light is not yet on the device; changed and lightsChanged make the next refresh
    // send it.
    EXPECT_EQ(record->deviceSlot, -1);
    EXPECT_EQ(record->enabled, 1);
    EXPECT_EQ(record->changed, 1);
    EXPECT_FLOAT_EQ(record->light.Ambient.r, 0.33f);
    EXPECT_FLOAT_EQ(record->light.Range, 2000);
    EXPECT_FLOAT_EQ(record->light.Attenuation0, 0.1f);
    EXPECT_EQ(g_lightTable.lightsChanged, 1);
}

TEST_F(LightTableTest, TheCheckCounterWrapsAfter1023Creations) {
    // Each handle is freed at once, so index 0 is reused; after 1023 creations the 1024th gets
    // check 0 again.
    for (int i = 0; i < 1023; ++i) RemoveLightHandle(AllocateLightHandle());
    const int handle = AllocateLightHandle();
    EXPECT_EQ(CheckOf(handle), 0);
    EXPECT_EQ(IndexOf(handle), 0);
}

TEST_F(LightTableTest, RemovingTheTopLightLowersTheTopIndexPastEmptyEntries) {
    const int first = AllocateLightHandle();
    const int second = AllocateLightHandle();
    const int third = AllocateLightHandle();
    ASSERT_EQ(RemoveLightHandle(second), 0);
    // Indices 0, 1, 2 are used; topIndex stays one past the highest live entry, 3, while the
    // middle one goes.
    EXPECT_EQ(g_lightTable.topIndex, 3);
    ASSERT_EQ(RemoveLightHandle(third), 0);
    // Removing index 2 leaves index 1 empty too, so topIndex drops past it to 1.
    EXPECT_EQ(g_lightTable.topIndex, 1);
    EXPECT_EQ(IndexOf(AllocateLightHandle()), IndexOf(first) + 1);
}

TEST_F(LightTableTest, RemovalRefusesHandlesThatDoNotCheckOut) {
    const int handle = AllocateLightHandle();
    const int removed = AllocateLightHandle();
    ASSERT_EQ(RemoveLightHandle(removed), 0);
    // Same index and check but a graph type in the type bits.
    const int wrongType = (handle & ~HANDLE_TYPE_MASK) | (HTYPE_GRAPH << 26);
    // Flipping bit 16 changes only the check value.
    const int wrongCheck = handle ^ (1 << 16);
    // Index 4096 lies outside the table.
    const int indexTooHigh = (handle & ~HANDLE_INDEX_MASK) | 4096;
    for (int bad : {-1, wrongType, wrongCheck, indexTooHigh, removed}) {
        // Each bad handle, the already removed one included, returns -1 and leaves the live light
        // alone.
        EXPECT_EQ(RemoveLightHandle(bad), -1) << std::hex << bad;
    }
    EXPECT_EQ(g_lightTable.liveCount, 1);
}

TEST_F(LightTableTest, DirectionalLightsStoreTheirDirectionNormalised) {
    const LIGHTRECORD* record = CheckLightHandle(CreateDirectionalLight(1, -1, 1));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->light.Type, plat::D3DLIGHT_DIRECTIONAL);
    // (1, -1, 1) divided by its length, the square root of 3, gives about 0.57735 per axis.
    EXPECT_NEAR(record->light.Direction.x, 0.57735f, 1e-5f);
    EXPECT_NEAR(record->light.Direction.y, -0.57735f, 1e-5f);
    EXPECT_NEAR(record->light.Direction.z, 0.57735f, 1e-5f);
}

TEST_F(LightTableTest, AZeroDirectionMakesNoLight) {
    // A zero vector has no direction, so no entry is taken and one log line names the function.
    EXPECT_EQ(CreateDirectionalLight(0, 0, 0), -1);
    EXPECT_EQ(g_lightTable.liveCount, 0);
    EXPECT_EQ(test::CountInLog(test::ReadTestLog(), "in CreateDirectionalLight"), 1);
}

TEST_F(LightTableTest, AFullTableRefusesTheNextLightAndReusesAFreedEntry) {
    std::vector<int> handles;
    for (int i = 0; i < kMaxLights; ++i) handles.push_back(AllocateLightHandle());
    EXPECT_EQ(AllocateLightHandle(), -1);
    // A valid direction is refused too when no entry is free.
    EXPECT_EQ(CreateDirectionalLight(0, 0, 1), -1);
    ASSERT_EQ(RemoveLightHandle(handles[7]), 0);
    // The entry freed at index 7 is taken by the next allocation.
    EXPECT_EQ(IndexOf(AllocateLightHandle()), 7);
}

TEST_F(LightTableTest, RemovingAllKeepsTheDefaultLightUntilShutDown) {
    const int defaultLight = CreateDefaultLight();
    ASSERT_GE(defaultLight, 0);
    // A second call returns the existing default light instead of making another.
    EXPECT_EQ(CreateDefaultLight(), defaultLight);
    AllocateLightHandle();
    AllocateLightHandle();
    // Removing all lights keeps the default light, so one stays live.
    EXPECT_EQ(RemoveAllLightHandles(), 0);
    EXPECT_EQ(g_lightTable.liveCount, 1);
    EXPECT_NE(CheckLightHandle(defaultLight), nullptr);
    EXPECT_EQ(ShutDownLights(), 0);
    // Only shutdown removes the default light and resets the sentinel to -1.
    EXPECT_EQ(g_lightTable.defaultLight, -1);
    EXPECT_EQ(CheckLightHandle(defaultLight), nullptr);
}

// Fixture with a fake device whose calls are recorded; the recording is cleared after start-up so
// each test sees only its own calls.
class LightDeviceTest : public test::FakeDeviceFixture {
  protected:
    void SetUp() override {
        FakeDeviceFixture::SetUp();
        ASSERT_EQ(StartDevice(), 0);
        plat::ClearRecordedDeviceCalls();
    }
    void TearDown() override {
        ShutDownLights();
        // Zeroing the table would leave defaultLight and highestSlot at 0, which names a real
        // entry and slot, so both get their -1 back.
        std::memset(&g_lightTable, 0, sizeof(g_lightTable));
        g_lightTable.defaultLight = -1;
        g_lightTable.highestSlot = -1;
        FakeDeviceFixture::TearDown();
    }

    // Sets the type straight on the record; the allocation already marked it changed, so the next
    // refresh sends it.
    static int MakeLight(std::int32_t type) {
        const int handle = AllocateLightHandle();
        CheckLightHandle(handle)->light.Type = type;
        return handle;
    }

    // The device slot and light type of every SetLight since the recording was cleared.
    static std::vector<std::pair<std::uint32_t, std::int32_t>> SentLights() {
        std::vector<std::pair<std::uint32_t, std::int32_t>> sent;
        for (const DeviceCall& call : plat::RecordedDeviceCalls()) {
            if (call.op != DeviceOp::SetLight) continue;
            plat::D3DLIGHT9 light;
            std::memcpy(&light, call.data.data(), sizeof(light));
            sent.emplace_back(call.args[0], light.Type);
        }
        return sent;
    }

    // The last LightEnable value of a slot, or -1.
    static std::int64_t LastEnable(std::uint32_t slot) {
        std::int64_t value = -1;
        for (const DeviceCall& call : plat::RecordedDeviceCalls()) {
            if (call.op == DeviceOp::LightEnable && call.args[0] == slot) value = call.args[1];
        }
        return value;
    }
};

// Lights are made point, spot, directional, yet slots go by type: directional first, then spot,
// then point.
TEST_F(LightDeviceTest, DirectionalLightsTakeTheLowestSlotsThenSpotThenPoint) {
    const int point = MakeLight(plat::D3DLIGHT_POINT);
    const int spot = MakeLight(plat::D3DLIGHT_SPOT);
    const int directional = MakeLight(plat::D3DLIGHT_DIRECTIONAL);
    ASSERT_EQ(RefreshDeviceLights(), 0);
    using Sent = std::pair<std::uint32_t, std::int32_t>;
    EXPECT_EQ(SentLights(),
              (std::vector<Sent>{
                  {0, plat::D3DLIGHT_DIRECTIONAL}, {1, plat::D3DLIGHT_SPOT}, {2, plat::D3DLIGHT_POINT}}));
    EXPECT_EQ(CheckLightHandle(directional)->deviceSlot, 0);
    EXPECT_EQ(CheckLightHandle(spot)->deviceSlot, 1);
    EXPECT_EQ(CheckLightHandle(point)->deviceSlot, 2);
    // slotMap maps a device slot back to the table index of its light.
    EXPECT_EQ(g_lightTable.slotMap[0], IndexOf(directional));
    EXPECT_EQ(g_lightTable.highestSlot, 2);
    for (std::uint32_t slot = 0; slot < 3; ++slot) EXPECT_EQ(LastEnable(slot), 1) << slot;
    EXPECT_EQ(g_renderCache.lighting, 1);
}

TEST_F(LightDeviceTest, UnchangedLightsAreNotSentAgain) {
    MakeLight(plat::D3DLIGHT_DIRECTIONAL);
    MakeLight(plat::D3DLIGHT_POINT);
    RefreshDeviceLights();
    plat::ClearRecordedDeviceCalls();
    // With nothing changed, the second refresh sends no light.
    RefreshDeviceLights();
    EXPECT_TRUE(SentLights().empty());
    // Even with the table-wide flag set, a light is resent only if its slot or contents differ.
    g_lightTable.lightsChanged = 1;
    RefreshDeviceLights();
    EXPECT_TRUE(SentLights().empty()) << "slots and contents are the same";
}

TEST_F(LightDeviceTest, ResendAllSendsEveryEnabledLightAgain) {
    MakeLight(plat::D3DLIGHT_DIRECTIONAL);
    MakeLight(plat::D3DLIGHT_POINT);
    RefreshDeviceLights();
    plat::ClearRecordedDeviceCalls();
    // The resend request makes the refresh send every enabled light and then clears resendAll.
    RequestLightResend();
    RefreshDeviceLights();
    EXPECT_EQ(SentLights().size(), 2u);
    EXPECT_EQ(g_lightTable.resendAll, 0);
}

TEST_F(LightDeviceTest, RemovingALightMovesTheLaterOnesDownAndDisablesTheFreedSlot) {
    MakeLight(plat::D3DLIGHT_DIRECTIONAL);
    const int second = MakeLight(plat::D3DLIGHT_DIRECTIONAL);
    const int point = MakeLight(plat::D3DLIGHT_POINT);
    RefreshDeviceLights();
    plat::ClearRecordedDeviceCalls();
    ASSERT_EQ(RemoveLightHandle(second), 0);
    RefreshDeviceLights();
    using Sent = std::pair<std::uint32_t, std::int32_t>;
    // Slots were 0, 1, 2; the point light moves from 2 to 1 and is the only one sent, while the
    // first directional light keeps slot 0.
    EXPECT_EQ(SentLights(), (std::vector<Sent>{{1, plat::D3DLIGHT_POINT}}));
    EXPECT_EQ(CheckLightHandle(point)->deviceSlot, 1);
    // The freed top slot is disabled on the device and highestSlot drops to 1.
    EXPECT_EQ(LastEnable(2), 0);
    EXPECT_EQ(g_lightTable.highestSlot, 1);
}

TEST_F(LightDeviceTest, LightingUseSwitchesTheRenderStateAndTheRefreshKeepsIt) {
    MakeLight(plat::D3DLIGHT_DIRECTIONAL);
    // The render state changes at once, not at the next refresh.
    ASSERT_EQ(ChangeLightingUse(1), 0);
    EXPECT_EQ(LastRenderState(plat::D3DRS_LIGHTING), 1);
    ASSERT_EQ(ChangeLightingUse(0), 0);
    EXPECT_EQ(LastRenderState(plat::D3DRS_LIGHTING), 0);
    EXPECT_EQ(g_lightTable.lightingOff, 1);
    EXPECT_EQ(g_lightTable.lightsChanged, 1);
    RefreshDeviceLights();
    // The refresh keeps lighting off even though a light exists.
    EXPECT_EQ(LastRenderState(plat::D3DRS_LIGHTING), 0);
    EXPECT_EQ(g_renderCache.lighting, 0);
}

}  // namespace
}  // namespace vorna
