/*
 * Exercises region handles made from rectangles: uniting them, testing points against them,
 * deleting them and refusing handles that are stale or null. It also checks that a window keeps
 * its own copy of a region it is given, and that window-region calls refuse null windows, deleted
 * regions and calls from another thread. Rectangles are half-open: (0, 0, 10, 10) holds (9, 9) but
 * not (10, 5) or (5, 10).
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/window/region.h"
#include "window_test_support.h"

namespace plat {
namespace {

using testing::RecordingWindow;

struct Probe {
    int x, y;
    bool inside;
};

// Two rectangles side by side with a gap, the second lower than the first.
RegionHandle MakeTwoRectRegion() {
    const RegionHandle left = CreateRectRegion(0, 0, 10, 10);
    const RegionHandle right = CreateRectRegion(20, 0, 30, 5);
    // The destination may also be a source, so the result replaces the left rectangle; the right
    // one can then be deleted while the probes still hold.
    EXPECT_TRUE(UniteRegions(left, left, right));
    EXPECT_TRUE(DeleteRegion(right));
    return left;
}

// The second rectangle covers x 20 to 29 and y 0 to 4, so (25, 5) and (30, 0) fall just outside it
// and (15, 2) lies in the gap.
constexpr Probe kTwoRectProbes[] = {
    {0, 0, true},  {9, 9, true},  {10, 5, false}, {5, 10, false}, {15, 2, false},
    {20, 0, true}, {29, 4, true}, {25, 5, false}, {30, 0, false}, {-1, 0, false},
};

void ExpectProbes(RegionHandle region) {
    for (const Probe& probe : kTwoRectProbes) {
        EXPECT_EQ(IsPointInRegion(region, probe.x, probe.y), probe.inside) << probe.x << ", " << probe.y;
    }
}

TEST(RegionTest, UnionHoldsThePointsOfEitherRectangle) {
    const RegionHandle region = MakeTwoRectRegion();
    ExpectProbes(region);
    EXPECT_TRUE(DeleteRegion(region));
}

TEST(RegionTest, RectangleWithoutAreaIsEmptyAndUnitesAsNothing) {
    // Zero width makes this empty, and in the next line left is greater than right, which is also
    // empty.
    const RegionHandle empty = CreateRectRegion(5, 5, 5, 50);
    const RegionHandle flipped = CreateRectRegion(10, 10, 0, 0);
    EXPECT_FALSE(IsPointInRegion(empty, 5, 5));
    EXPECT_FALSE(IsPointInRegion(flipped, 5, 5));
    const RegionHandle region = MakeTwoRectRegion();
    // Uniting an empty region into the two-rectangle region must leave every probe unchanged.
    ASSERT_TRUE(UniteRegions(region, empty, region));
    ExpectProbes(region);
    // Empty regions are still live handles, and each must be deleted.
    for (RegionHandle handle : {empty, flipped, region}) EXPECT_TRUE(DeleteRegion(handle));
}

TEST(RegionTest, DeletedOrMadeUpHandlesAreRefused) {
    const RegionHandle gone = CreateRectRegion(0, 0, 4, 4);
    const RegionHandle kept = CreateRectRegion(0, 0, 4, 4);
    ASSERT_TRUE(DeleteRegion(gone));
    EXPECT_FALSE(IsRegion(gone));
    EXPECT_FALSE(DeleteRegion(gone));
    EXPECT_FALSE(DeleteRegion(nullptr));
    // A stale handle fails the union whether it is a source or the destination.
    EXPECT_FALSE(UniteRegions(kept, kept, gone));
    EXPECT_FALSE(UniteRegions(gone, kept, kept));
    EXPECT_FALSE(IsPointInRegion(gone, 1, 1));
    EXPECT_TRUE(IsPointInRegion(kept, 1, 1));
    EXPECT_TRUE(DeleteRegion(kept));
}

TEST(WindowRegionTest, WindowKeepsItsOwnCopyUntilTakenOff) {
    RecordingWindow window;
    const RegionHandle region = MakeTwoRectRegion();
    ASSERT_TRUE(SetWindowRgn(window.handle(), region));
    // The window's copy outlives the object it was made from.
    ASSERT_TRUE(DeleteRegion(region));
    // A zero-area region serves only as the destination that GetWindowRgn fills.
    const RegionHandle copy = CreateRectRegion(0, 0, 0, 0);
    ASSERT_TRUE(GetWindowRgn(window.handle(), copy));
    ExpectProbes(copy);

    // Passing null takes the region off, after which the window has no region to copy out.
    ASSERT_TRUE(SetWindowRgn(window.handle(), nullptr));
    EXPECT_FALSE(GetWindowRgn(window.handle(), copy));
    EXPECT_TRUE(DeleteRegion(copy));
}

TEST(WindowRegionTest, UnknownWindowRegionOrThreadIsRefused) {
    RecordingWindow window;
    const RegionHandle region = CreateRectRegion(0, 0, 8, 8);
    EXPECT_FALSE(SetWindowRgn(nullptr, region));
    // Starting at true means a false result can only come from the call on the other thread.
    bool fromOtherThread = true;
    std::thread([&] { fromOtherThread = SetWindowRgn(window.handle(), region); }).join();
    EXPECT_FALSE(fromOtherThread);
    // Both refused calls left the window without any region.
    EXPECT_FALSE(GetWindowRgn(window.handle(), region));

    const RegionHandle gone = CreateRectRegion(0, 0, 8, 8);
    ASSERT_TRUE(DeleteRegion(gone));
    EXPECT_FALSE(SetWindowRgn(window.handle(), gone));
    EXPECT_FALSE(GetWindowRgn(window.handle(), region));
    EXPECT_TRUE(DeleteRegion(region));
}

}  // namespace
}  // namespace plat
