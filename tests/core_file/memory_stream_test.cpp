/*
 * Tests the in-memory stream, both through its STREAMOPS table and through the direct functions. A
 * read counts only whole elements. The end flag is set only by a read that finds nothing left, and
 * a seek clears it. Seeks are clamped into the range from 0 to the size. Opening refuses a null
 * buffer or a negative size by returning 0.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/file/stream.h"

namespace vorna {
namespace {

TEST(MemoryStream, ReadsWholeElementsAndReportsTheEnd) {
    const char data[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    const STREAMOPS* ops = GetMemoryStreamOps();
    const STREAMVALUE stream = OpenMemoryStream(data, sizeof data);
    ASSERT_NE(stream, 0u);

    char buffer[16] = {};
    // Asking for 4 elements of 4 bytes from 10 bytes gives two whole elements (8 bytes), leaving
    // the position at 8.
    EXPECT_EQ(ops->read(buffer, 4, 4, stream), 2u);
    EXPECT_EQ(std::memcmp(buffer, "01234567", 8), 0);
    EXPECT_EQ(ops->tell(stream), 8);
    // Less than one element left: the bytes are handed over, but no whole element is claimed.
    std::memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(ops->read(buffer, 4, 4, stream), 0u);
    EXPECT_EQ(std::memcmp(buffer, "89", 2), 0);
    // The short read that took the last two bytes did not set the end flag. Only the next read,
    // which finds nothing, does.
    EXPECT_EQ(ops->atEnd(stream), 0);
    EXPECT_EQ(ops->read(buffer, 4, 4, stream), 0u);
    EXPECT_NE(ops->atEnd(stream), 0);
    // Seeking back clears the end flag again.
    EXPECT_EQ(ops->seek(stream, 0, kSeekStart), 0);
    EXPECT_EQ(ops->atEnd(stream), 0);
    EXPECT_EQ(ops->read(buffer, 0, 4, stream), 0u) << "element size 0";
    EXPECT_EQ(ops->read(buffer, 1, 0, stream), 0u) << "count 0";
    EXPECT_EQ(ops->idle(stream), 1);
    EXPECT_EQ(ops->close(stream), 0);
}

TEST(MemoryStream, SeeksAreClamped) {
    const char data[10] = {};
    const STREAMVALUE stream = OpenMemoryStream(data, sizeof data);
    struct Case {
        std::int32_t offset;
        int origin;
        std::int32_t expected;
    };
    // The cases share one stream, so each current-relative case starts where the previous case
    // left off: 4 then +3 gives 7. After 10, an unknown origin (9) with offset 6 lands at 0, not
    // at 6, and still returns 0. Then -20 from 0 clamps to 0.
    const Case cases[] = {
        {-5, kSeekStart, 0}, {15, kSeekStart, 10}, {4, kSeekStart, 4}, {3, kSeekCurrent, 7},
        {-2, kSeekEnd, 8},   {5, kSeekEnd, 10},    {6, 9, 0},          {-20, kSeekCurrent, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(SeekMemoryStream(stream, c.offset, c.origin), 0);
        EXPECT_EQ(TellMemoryStream(stream), c.expected) << c.offset << " from " << c.origin;
    }
    CloseMemoryStream(stream);
    // Rejected opens yield the value 0, the same value the first test asserts a successful open is
    // not.
    EXPECT_EQ(OpenMemoryStream(nullptr, 4), 0u);
    EXPECT_EQ(OpenMemoryStream(data, -1), 0u);
}

}  // namespace
}  // namespace vorna
