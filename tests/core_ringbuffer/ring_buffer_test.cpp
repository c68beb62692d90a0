// The byte ring: wrapped reads, growth sizes, bytes kept in order across growth, and a failed growth that
// loses nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "core/ringbuffer/ring_buffer.h"
#include "core/string/string_functions.h"
#include "core/winapi/winapi_table.h"

namespace vorna {
namespace {

// Installed as timeGetTime so every log line sees the same time.
std::uint32_t FixedTime() {
    return 0;
}

// Bytes first, first+1 and so on, wrapped to 0..255, so reordering or loss shows in the compared
// string; Sequence(3, 254) is 254, 255, 0.
std::string Sequence(int count, int first = 0) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += static_cast<char>((first + i) & 0xFF);
    return bytes;
}

class RingBufferTest : public testing::Test {
  protected:
    void SetUp() override {
        InitRingBuffer(&ring_);
        g_logFile = LOGFILESTATE{};
        // Opens the log in the working folder, then turns time stamps off, so Log() can compare
        // the file with exact text.
        CopyString(g_logFile.folder, std::filesystem::current_path().c_str());
        g_winApi.timeGetTime = FixedTime;
        OpenLogFile();
        g_logFile.noTimeStamp = 1;
    }
    void TearDown() override {
        FreeRingBuffer(&ring_);
        g_winApi.timeGetTime = nullptr;
    }

    // A ring of the given capacity whose stored bytes start at readIndex.
    void MakeRing(std::int32_t capacity, std::int32_t readIndex, const std::string& stored) {
        // Allocated through tracked memory so FreeRingBuffer in TearDown can release it.
        ring_.data =
            static_cast<std::uint8_t*>(AllocTrackedMemoryZeroed(static_cast<std::size_t>(capacity), "", 0));
        ring_.capacity = capacity;
        ring_.readIndex = readIndex;
        ring_.stored = static_cast<std::int32_t>(stored.size());
        for (std::size_t i = 0; i < stored.size(); ++i) {
            // Byte i goes to (readIndex + i) mod capacity; with capacity 16, readIndex 12 and 8
            // bytes, they fill 12..15 then 0..3, and writeIndex is 20 mod 16 = 4.
            ring_.data[(static_cast<std::size_t>(readIndex) + i) % static_cast<std::size_t>(capacity)] =
                static_cast<std::uint8_t>(stored[i]);
        }
        ring_.writeIndex = static_cast<std::int32_t>((static_cast<std::size_t>(readIndex) + stored.size()) %
                                                     static_cast<std::size_t>(capacity));
    }

    std::string Read(std::int32_t size, int peek = 0) {
        std::string out(static_cast<std::size_t>(size), '\0');
        // Peek 1 copies the bytes without consuming them.
        EXPECT_EQ(ReadRingBuffer(&ring_, out.data(), size, peek), 0);
        return out;
    }

    static std::string Log() {
        std::ifstream file("Log.txt", std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    RINGBUFFER ring_;
};

TEST_F(RingBufferTest, ReadingMoreThanIsStoredFailsAndChangesNothing) {
    MakeRing(16, 3, Sequence(8));
    // A whole-record copy and byte compare show that the failed read moved no index and changed no
    // count.
    const RINGBUFFER before = ring_;
    char out[10];
    EXPECT_EQ(ReadRingBuffer(&ring_, out, 10, 0), -1);
    EXPECT_EQ(std::memcmp(&ring_, &before, sizeof(ring_)), 0);
}

TEST_F(RingBufferTest, WrappedReadTakesTheEndThenTheStart) {
    // Four bytes come from the block's end and four from its start, leaving readIndex at 4.
    MakeRing(16, 12, Sequence(8, 100));
    EXPECT_EQ(Read(8), Sequence(8, 100));
    EXPECT_EQ(ring_.readIndex, 4);
    EXPECT_EQ(ring_.stored, 0);
}

TEST_F(RingBufferTest, PeekLeavesTheBytesStored) {
    MakeRing(16, 14, Sequence(6, 7));
    EXPECT_EQ(Read(5, 1), Sequence(5, 7));
    EXPECT_EQ(ring_.readIndex, 14);
    EXPECT_EQ(ring_.stored, 6);
    EXPECT_EQ(Read(6), Sequence(6, 7));
}

TEST_F(RingBufferTest, ReadIndexAtTheEndStandsForTheStart) {
    MakeRing(16, 0, Sequence(4, 1));
    // A read index equal to the capacity is taken as 0, so the four bytes at the block's start
    // come back and the index ends at 4.
    ring_.readIndex = 16;
    ring_.writeIndex = 4;
    EXPECT_EQ(Read(4), Sequence(4, 1));
    EXPECT_EQ(ring_.readIndex, 4);
}

TEST_F(RingBufferTest, GrowthSizesAndStoredBytesMoveToTheStart) {
    // An empty ring reserving 100 bytes is given 1100.
    EXPECT_EQ(ReserveRingBuffer(&ring_, 100), 0);
    EXPECT_EQ(ring_.capacity, 1100);
    FreeRingBuffer(&ring_);

    // 1000 stored bytes that wrap around the end of the block.
    MakeRing(1050, 900, Sequence(1000, 3));
    // 1000 stored plus 50 fits 1050 exactly, so the capacity stays; 100 more does not, and the
    // ring grows to 2600 with the wrapped bytes copied to the front in order.
    EXPECT_EQ(ReserveRingBuffer(&ring_, 50), 0);
    EXPECT_EQ(ring_.capacity, 1050);
    EXPECT_EQ(ReserveRingBuffer(&ring_, 100), 0);
    EXPECT_EQ(ring_.capacity, 2600);
    EXPECT_EQ(ring_.readIndex, 0);
    EXPECT_EQ(ring_.writeIndex, 1000);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(ring_.data), 1000), Sequence(1000, 3));
}

TEST_F(RingBufferTest, FailedGrowthKeepsTheStoredBytes) {
    MakeRing(1100, 900, Sequence(1000, 9));
    const std::uint8_t* block = ring_.data;
    // 2147483000 + 1500 + 1000 bytes do not fit the ring's 32-bit capacity.
    EXPECT_EQ(ReserveRingBuffer(&ring_, 2147483000), -1);
    EXPECT_EQ(ring_.data, block);
    EXPECT_EQ(ring_.capacity, 1100);
    EXPECT_EQ(ring_.stored, 1000);
    EXPECT_EQ(Read(1000), Sequence(1000, 9));
    // The logged size is the sum the ring tried to allocate, 2147485500, while the old block,
    // capacity and bytes all remain usable.
    EXPECT_EQ(Log(), "リングバッファの再確保に失敗しました(確保しようとしたサイズ 2147485500 byte)\r\n");
}

TEST_F(RingBufferTest, NegativeSizesAreRefusedWithALogLine) {
    char out[1];
    // A negative size is refused by both read and reserve, nothing is allocated, and a line is
    // logged.
    EXPECT_EQ(ReadRingBuffer(&ring_, out, -1, 0), -1);
    EXPECT_EQ(ReserveRingBuffer(&ring_, -1), -1);
    EXPECT_EQ(ring_.data, nullptr);
    EXPECT_NE(Log(), "");
}

TEST_F(RingBufferTest, AppendAndReadBehaveAsAFifoThroughWrapsAndGrowth) {
    std::deque<char> model;
    std::uint32_t noise = 12345;
    // A fixed linear congruential sequence, so every run makes the same mix of appends and reads.
    auto next = [&noise](std::uint32_t limit) {
        noise = noise * 1103515245u + 12345u;
        return static_cast<std::int32_t>((noise >> 8) % limit);
    };
    int written = 0;
    for (int step = 0; step < 2000; ++step) {
        // Two steps in three append up to 699 bytes continuing the byte counter; the rest read up
        // to 899.
        if (next(3) != 0) {
            const std::string bytes = Sequence(next(700), written);
            written += static_cast<int>(bytes.size());
            ASSERT_EQ(AppendRingBuffer(&ring_, bytes.data(), static_cast<std::int32_t>(bytes.size())), 0);
            model.insert(model.end(), bytes.begin(), bytes.end());
        } else {
            const std::int32_t size = next(900);
            std::string out(static_cast<std::size_t>(size), '\0');
            // A read larger than the model holds must fail and leave the ring as it was, so the
            // model is left unchanged.
            if (static_cast<std::size_t>(size) > model.size()) {
                ASSERT_EQ(ReadRingBuffer(&ring_, out.data(), size, 0), -1);
                continue;
            }
            ASSERT_EQ(ReadRingBuffer(&ring_, out.data(), size, 0), 0);
            ASSERT_EQ(out, std::string(model.begin(), model.begin() + size)) << "step " << step;
            model.erase(model.begin(), model.begin() + size);
        }
        // After every step the stored count must equal the model's size.
        ASSERT_EQ(ring_.stored, static_cast<std::int32_t>(model.size()));
    }
}

TEST_F(RingBufferTest, FreeClearsTheRecord) {
    ASSERT_EQ(AppendRingBuffer(&ring_, "abc", 3), 0);
    // The ring's block is one tracked allocation, so freeing it lowers the live count by exactly
    // one.
    const std::int32_t live = g_trackedMemory.liveCount;
    EXPECT_EQ(FreeRingBuffer(&ring_), 0);
    EXPECT_EQ(g_trackedMemory.liveCount, live - 1);
    EXPECT_EQ(ring_.data, nullptr);
    EXPECT_EQ(ring_.capacity, 0);
    EXPECT_EQ(ring_.stored, 0);
}

}  // namespace
}  // namespace vorna
