// The staging-texture cache on the recording fake: reuse by exact shape, the limit on loans of one shape,
// eviction of the least-used idle texture when full, and slots whose texture went with a device reset.
#include "graphics/device/memory_texture_cache.h"
#include "graphics_device/device_test_support.h"

namespace vorna {
namespace {

using namespace plat;

class MemoryTextureCacheTest : public test::FakeDeviceFixture {
  protected:
    void SetUp() override {
        FakeDeviceFixture::SetUp();
        ASSERT_EQ(StartDevice(), 0);
    }
    void TearDown() override {
        FreeAllMemoryTextures();
        FakeDeviceFixture::TearDown();
    }
    static int Acquire(int width, int height) {
        return AcquireMemoryTexture(width, height, 1, TEXFMT_ALPHA32, 0);
    }
};

TEST_F(MemoryTextureCacheTest, AReturnedTextureIsLentAgainForTheSameShape) {
    const int first = Acquire(256, 256);
    const int second = Acquire(256, 256);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    ReleaseMemoryTexture(first, 0);
    ClearRecordedDeviceCalls();
    EXPECT_EQ(Acquire(256, 256), first);
    EXPECT_EQ(g_memoryTextures.slots[first].useCount, 2u);
    EXPECT_EQ(CountRecordedCalls(DeviceOp::CreateTexture), 0);
    D3DSURFACE_DESC desc{};
    g_memoryTextures.slots[first].texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Pool, D3DPOOL_SYSTEMMEM);
    EXPECT_EQ(desc.Usage, D3DUSAGE_DYNAMIC);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
}

TEST_F(MemoryTextureCacheTest, TheSeventeenthLoanOfOneShapeIsRefused) {
    for (int i = 0; i < kMaxLoansOfOneShape; ++i) ASSERT_GE(Acquire(64, 64), 0);
    EXPECT_EQ(Acquire(64, 64), -1);
    EXPECT_GE(Acquire(64, 32), 0);
}

TEST_F(MemoryTextureCacheTest, AFullCacheRefillsTheLeastUsedIdleSlot) {
    // 128 shapes (power-of-two sizes up to 128 in two formats), each lent sixteen times: every slot used.
    int index = 0;
    for (int format : {TEXFMT_PLAIN16, TEXFMT_PLAIN32}) {
        for (int height = 1; height <= 128; height *= 2) {
            for (int width = 1; width <= 128; width *= 2) {
                for (int loan = 0; loan < kMaxLoansOfOneShape; ++loan) {
                    ASSERT_EQ(AcquireMemoryTexture(width, height, 1, format, 0), index++);
                }
            }
        }
    }
    for (int slot = 0; slot < kMemoryTextureSlots; ++slot) ReleaseMemoryTexture(slot, 0);
    EXPECT_EQ(Acquire(256, 256), kMemoryTextureSlots - 1);
    EXPECT_EQ(g_memoryTextures.slots[kMemoryTextureSlots - 1].width, 256);
    // Slot 0 is lent a second time; of the rest, used once each, the last is dropped for the next shape.
    ASSERT_EQ(AcquireMemoryTexture(1, 1, 1, TEXFMT_PLAIN16, 0), 0);
    ReleaseMemoryTexture(0, 0);
    ReleaseMemoryTexture(kMemoryTextureSlots - 1, 0);
    g_memoryTextures.slots[kMemoryTextureSlots - 1].useCount = 5;
    EXPECT_EQ(Acquire(512, 512), kMemoryTextureSlots - 2);
    EXPECT_EQ(g_memoryTextures.usedCount, kMemoryTextureSlots);
    EXPECT_EQ(g_memoryTextures.slots[kMemoryTextureSlots - 2].width, 512);
    EXPECT_EQ(g_memoryTextures.slots[0].width, 1);
}

TEST_F(MemoryTextureCacheTest, ASlotWithoutItsTextureIsNeverLent) {
    const int slot = Acquire(32, 32);
    ReleaseMemoryTexture(slot, 0);
    g_memoryTextures.slots[slot].texture->Release();  // as a device reset leaves it
    g_memoryTextures.slots[slot].texture = nullptr;
    const int other = Acquire(32, 32);
    EXPECT_NE(other, slot);
    ASSERT_GE(other, 0);
    EXPECT_NE(g_memoryTextures.slots[other].texture, nullptr);
}

TEST_F(MemoryTextureCacheTest, FailedCreationLeavesTheSlotFree) {
    FailNextFakeResourceCreations(1);
    EXPECT_EQ(Acquire(16, 16), -1);
    EXPECT_EQ(g_memoryTextures.usedCount, 0);
    EXPECT_EQ(test::CountInLog(test::ReadTestLog(), "メモリテクスチャの作成に失敗しました"), 1);
    EXPECT_EQ(Acquire(16, 16), 0);
    EXPECT_EQ(AcquireMemoryTexture(16, 16, 1, 99, 0), -1);
}

}  // namespace
}  // namespace vorna
