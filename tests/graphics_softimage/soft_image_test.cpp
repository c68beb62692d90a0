// The soft-image table: set up and ended once each, and every entry's pixel buffer freed with it.
#include "graphics/softimage/soft_image.h"

#include <gtest/gtest.h>

#include "core/memory/tracked_memory.h"
#include "support/log_capture.h"

namespace vorna {
namespace {

// The fixture notes the tracked live block count at start; TearDown shuts the table down and
// checks that the count is back where it started.
class SoftImageTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::OpenTestLog();
        liveBlocks_ = g_trackedMemory.liveCount;
    }
    void TearDown() override {
        // This also runs after tests that already shut the table down; there it returns -1 and its
        // result is ignored.
        ShutDownSoftImageHandles();
        EXPECT_EQ(g_trackedMemory.liveCount, liveBlocks_) << "blocks left behind";
    }

    // A live soft image with a 4 x 3 pixel buffer of its own.
    static int MakeSoftImage() {
        const int handle = AllocateHandle(&g_softImages.table, -1);
        // The handle table gives back a raw entry, which is cast to a soft-image entry; the 4 x 3
        // ARGB8 buffer is then made into that entry's image.
        auto* entry = reinterpret_cast<SOFTIMAGEENTRY*>(CheckHandle(&g_softImages.table, handle));
        if (entry == nullptr || CreatePixelImageARGB8(4, 3, &entry->image) != 0) return -1;
        return handle;
    }

    int liveBlocks_ = 0;
};

TEST_F(SoftImageTableTest, StartsAndEndsOnceEach) {
    EXPECT_EQ(StartUpSoftImageHandles(), 0);
    EXPECT_EQ(g_softImages.tableReady, 1);
    // A second start-up is refused with -1, and a second shutdown likewise.
    EXPECT_EQ(StartUpSoftImageHandles(), -1);
    EXPECT_EQ(ShutDownSoftImageHandles(), 0);
    EXPECT_EQ(g_softImages.tableReady, 0);
    EXPECT_EQ(ShutDownSoftImageHandles(), -1);
}

TEST_F(SoftImageTableTest, HandlesCarryTheSoftImageType) {
    ASSERT_EQ(StartUpSoftImageHandles(), 0);
    const int handle = MakeSoftImage();
    ASSERT_GE(handle, 0);
    // Masking with HANDLE_TYPE_MASK and shifting right by 26 yields the handle's type field.
    EXPECT_EQ((handle & HANDLE_TYPE_MASK) >> 26, HTYPE_SOFTIMAGE);
    EXPECT_EQ(g_softImages.table.capacity, 8192);
}

TEST_F(SoftImageTableTest, DeletingAllOnAnEmptyTableDoesNothing) {
    ASSERT_EQ(StartUpSoftImageHandles(), 0);
    EXPECT_EQ(DeleteAllSoftImages(), 0);
    EXPECT_EQ(g_softImages.table.liveCount, 0);
}

TEST_F(SoftImageTableTest, DeletingAllFreesEveryPixelBuffer) {
    ASSERT_EQ(StartUpSoftImageHandles(), 0);
    const int first = MakeSoftImage();
    ASSERT_GE(first, 0);
    ASSERT_GE(MakeSoftImage(), 0);
    EXPECT_EQ(DeleteAllSoftImages(), 0);
    EXPECT_EQ(g_softImages.table.liveCount, 0);
    EXPECT_EQ(CheckHandle(&g_softImages.table, first), nullptr);
    // Deleting all frees both pixel buffers, leaving just the table's slot array, so the count is
    // exactly one above the start.
    EXPECT_EQ(g_trackedMemory.liveCount, liveBlocks_ + 1) << "only the slot array is left";
}

TEST_F(SoftImageTableTest, EndingTheTableFreesImagesStillThere) {
    ASSERT_EQ(StartUpSoftImageHandles(), 0);
    ASSERT_GE(MakeSoftImage(), 0);
    EXPECT_EQ(ShutDownSoftImageHandles(), 0);
    // Shutdown frees the image still present as well as the slot array, bringing the count back to
    // the start.
    EXPECT_EQ(g_trackedMemory.liveCount, liveBlocks_);
}

TEST_F(SoftImageTableTest, DeletingAllWithoutATableFails) {
    // StartUp was never called, so there is no table to delete from.
    EXPECT_EQ(DeleteAllSoftImages(), -1);
}

}  // namespace
}  // namespace vorna
