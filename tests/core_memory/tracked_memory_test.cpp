// The tracked allocator: block layout and guards, names and IDs, resizing, the leak report, and the
// stop after a damaged block.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cctype>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "core/string/string_functions.h"
#include "core/winapi/winapi_table.h"

namespace vorna {
namespace {

// Installed as g_winApi.timeGetTime in SetUp so the log code always reads the same time; TearDown
// sets the pointer back to null.
std::uint32_t FixedTime() {
    return 0;
}

// No test block has this size; the default watch size 0 would log every zero-byte block.
constexpr std::int32_t kUnwatchedSize = 0x7FFFFFFF;

// Copies exactly count bytes, zeros included, so comparisons of names and guards see every byte
// and not just the text up to the first zero.
std::string Bytes(const void* data, std::size_t count) {
    return std::string(static_cast<const char*>(data), count);
}

// Sixteen zero-padded lowercase hex digits, the form the dump is expected to print after "addr:".
std::string AddressText(const void* address) {
    char text[32];
    std::snprintf(text, sizeof(text), "%016" PRIxPTR, reinterpret_cast<std::uintptr_t>(address));
    return text;
}

// Every test starts with a fresh log (no time stamps) and default switches, and must free what it
// allocates: the clean-run test relies on it.
class TrackedMemoryTest : public testing::Test {
  protected:
    // Each test logs into its own folder named after the test, so no two tests ever read each
    // other's Log.txt. The log state is cleared before the folder is copied in and the file is
    // opened; time stamps are switched off after that.
    void SetUp() override {
        folder_ =
            std::filesystem::current_path() / testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder_);
        g_logFile = LOGFILESTATE{};
        CopyString(g_logFile.folder, folder_.c_str());
        g_winApi.timeGetTime = FixedTime;
        OpenLogFile();
        g_logFile.noTimeStamp = 1;
        g_trackedMemory.watchSize = kUnwatchedSize;
    }
    // Only the switches and the timer are reset. The block list, counters and nextId carry over
    // into the next test, which is why the counter tests measure against the values they read at
    // their start.
    void TearDown() override {
        g_trackedMemory.watchSize = 0;
        g_trackedMemory.logEveryOperation = 0;
        g_trackedMemory.logTotalAfterOperation = 0;
        g_trackedMemory.checkAll = 0;
        g_winApi.timeGetTime = nullptr;
    }

    // Binary mode keeps the "\r\n" endings as written, and the expected log texts include them.
    std::string Log() const {
        std::ifstream file(folder_ / "Log.txt", std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    // Set in SetUp; death tests read the Log.txt that their child process wrote here.
    std::filesystem::path folder_;
};

// The data starts right after the header and is aligned for any type. Both guards equal the
// header's first kTrackedGuardBytes bytes: the head guard inside the header, and the tail guard
// right after the last data byte, at data + 100.
TEST_F(TrackedMemoryTest, HeaderAndTailGuardSurroundTheData) {
    auto* data = static_cast<unsigned char*>(AllocTrackedMemory(100, "layout", 7));
    ASSERT_NE(data, nullptr);
    const TRACKEDBLOCK* block = GetTrackedBlock(data);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(block) + sizeof(TRACKEDBLOCK), data);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % alignof(std::max_align_t), 0u);
    EXPECT_EQ(block->size, 100);
    EXPECT_EQ(block->line, 7);
    const std::string fields = Bytes(block, kTrackedGuardBytes);
    EXPECT_EQ(Bytes(block->headGuard, kTrackedGuardBytes), fields);
    EXPECT_EQ(Bytes(data + 100, kTrackedGuardBytes), fields);
    // The guards cover the links too: the newest block's previous is null, its next is the older one.
    EXPECT_EQ(block->previous, nullptr);
    // The list head is the newest block, so each allocation goes in at the front.
    EXPECT_EQ(g_trackedMemory.head, block);
    FreeTrackedMemory(data);
}

// totalSize is the sum of live sizes and liveCount their number. A resize swaps the old size for
// the new one without changing the count: 10 + 20 = 30, then resizing 10 to 50 adds another 40,
// giving 70.
TEST_F(TrackedMemoryTest, CountersFollowEveryOperation) {
    const std::uint32_t total = g_trackedMemory.totalSize;
    const std::int32_t live = g_trackedMemory.liveCount;
    void* a = AllocTrackedMemory(10, "", 0);
    void* b = AllocTrackedMemory(20, "", 0);
    EXPECT_EQ(g_trackedMemory.totalSize, total + 30);
    EXPECT_EQ(g_trackedMemory.liveCount, live + 2);
    a = ReallocTrackedMemory(a, 50, "", 0);
    EXPECT_EQ(g_trackedMemory.totalSize, total + 70);
    FreeTrackedMemory(a);
    FreeTrackedMemory(b);
    EXPECT_EQ(g_trackedMemory.totalSize, total);
    EXPECT_EQ(g_trackedMemory.liveCount, live);
}

// given is the name passed in; stored is the block's whole 16-byte name field as it must read
// afterwards.
struct NameCase {
    const char* given;
    std::string stored;  // all 16 bytes
};

class TrackedNameTest : public TrackedMemoryTest, public testing::WithParamInterface<NameCase> {};

// The first check covers allocation. The resize to 4000 under another name and the resize back
// under the given name make sure a resize stores the name again in the same way.
TEST_P(TrackedNameTest, NameKeepsItsLastFifteenCharactersInAllocAndResize) {
    void* data = AllocTrackedMemory(4, GetParam().given, 0);
    EXPECT_EQ(Bytes(GetTrackedBlock(data)->name, kTrackedNameBytes), GetParam().stored);
    data = ReallocTrackedMemory(data, 4000, "another", 0);
    data = ReallocTrackedMemory(data, 8, GetParam().given, 0);
    EXPECT_EQ(Bytes(GetTrackedBlock(data)->name, kTrackedNameBytes), GetParam().stored);
    FreeTrackedMemory(data);
}

// A name keeps at most its last 15 characters and a terminating zero, and the bytes after the zero
// keep the 0xA5 fill. "sixteen_chars.cp" has 16 characters, so its first one goes; the
// 20-character path keeps "ore/twenty1.cpp"; null and "" both store a single zero.
INSTANTIATE_TEST_SUITE_P(
    Names, TrackedNameTest,
    testing::Values(NameCase{nullptr, std::string(1, '\0') + std::string(15, '\xA5')},
                    NameCase{"", std::string(1, '\0') + std::string(15, '\xA5')},
                    NameCase{"abc", std::string("abc\0", 4) + std::string(12, '\xA5')},
                    NameCase{"exactly15chars.", std::string("exactly15chars.\0", 16)},
                    NameCase{"sixteen_chars.cp", std::string("ixteen_chars.cp\0", 16)},
                    NameCase{"src/core/twenty1.cpp", std::string("ore/twenty1.cpp\0", 16)},
                    NameCase{"abcdefghijklmnopqrst", std::string("fghijklmnopqrst\0", 16)}));

// IDs are 16 bits and come from nextId, which wraps to 0 after 65535. Here a gets 65534 and b
// 65535; b's resize then takes 0 and leaves nextId at 1, so a resize uses up an ID even at the
// same size.
TEST_F(TrackedMemoryTest, IdsCountEveryAllocationAndResizeAndWrap) {
    g_trackedMemory.nextId = 65534;
    void* a = AllocTrackedMemory(8, "", 0);
    void* b = AllocTrackedMemory(8, "", 0);
    EXPECT_EQ(GetTrackedBlock(a)->id, 65534);
    EXPECT_EQ(GetTrackedBlock(b)->id, 65535);
    b = ReallocTrackedMemory(b, 8, "", 0);
    EXPECT_EQ(GetTrackedBlock(b)->id, 0);
    EXPECT_EQ(g_trackedMemory.nextId, 1);
    FreeTrackedMemory(a);
    FreeTrackedMemory(b);
}

// A same-size resize returns the same pointer but still gives the block a new ID.
TEST_F(TrackedMemoryTest, ResizeToTheSameSizeKeepsTheBlockInPlace) {
    void* data = AllocTrackedMemory(64, "", 0);
    const std::uint16_t id = GetTrackedBlock(data)->id;
    EXPECT_EQ(ReallocTrackedMemory(data, 64, "", 0), data);
    EXPECT_NE(GetTrackedBlock(data)->id, id);
    FreeTrackedMemory(data);
}

// The sizes run from one byte more than the old 8 up to 1 MiB; the failing size is printed with
// the message.
TEST_F(TrackedMemoryTest, GrowthReadsAsZeroAndKeepsTheOldBytes) {
    for (const std::size_t grown :
         {std::size_t{9}, std::size_t{41}, std::size_t{4096}, std::size_t{1 << 20}}) {
        auto* data = static_cast<unsigned char*>(AllocTrackedMemory(8, "", 0));
        std::memset(data, 0x5A, 8);
        data = static_cast<unsigned char*>(ReallocTrackedMemory(data, grown, "", 0));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(Bytes(data, 8), std::string(8, '\x5A'));
        EXPECT_EQ(Bytes(data + 8, grown - 8), std::string(grown - 8, '\0')) << grown;
        FreeTrackedMemory(data);
    }
}

// Freed blocks of some sizes are kept for the next allocation of a similar size, and a block may reach
// such a size by a resize: whatever the path, the heap block must hold the data and both guards.
TEST_F(TrackedMemoryTest, ReusedAndResizedBlocksHoldTheirDataAndGuards) {
    // The size of the first allocation, the size it is resized to before being freed, and the size
    // of the allocation that follows the free.
    struct Path {
        std::size_t first;
        std::size_t resized;
        std::size_t next;
    };
    // The sizes sit near 900, 1000 to 1100 and 4000 to 4096, and blocks are both grown into and
    // shrunk out of those sizes; {8, 8, 0} ends with a zero-byte allocation.
    const Path paths[] = {
        {1000, 1000, 1030}, {1030, 1000, 1030}, {8, 1030, 1040}, {4000, 3900, 4096},
        {4096, 5000, 4000}, {16, 4090, 4096},   {2000, 8, 2040}, {1100, 1100, 1100},
        {16, 16, 24},       {900, 900, 912},    {912, 8, 900},   {8, 8, 0},
    };
    for (const Path& path : paths) {
        void* data = ReallocTrackedMemory(AllocTrackedMemory(path.first, "", 0), path.resized, "", 0);
        // The heap block is measured through the header's address and must hold the header, the
        // data and the tail guard.
        EXPECT_GE(malloc_usable_size(GetTrackedBlock(data)), path.resized + kTrackedBlockOverhead);
        // Every data byte is written, so a block shorter than its size would have its tail guard
        // overwritten, and the free that follows would then stop the process.
        std::memset(data, 0x77, path.resized);
        FreeTrackedMemory(data);
        data = AllocTrackedMemory(path.next, "", 0);
        EXPECT_GE(malloc_usable_size(GetTrackedBlock(data)), path.next + kTrackedBlockOverhead)
            << path.first << " -> " << path.resized << ", then " << path.next;
        std::memset(data, 0x78, path.next);
        // 0 means the header and both guards of the reused block are intact.
        EXPECT_EQ(CheckTrackedBlock(GetTrackedBlock(data)), 0);
        FreeTrackedMemory(data);
    }
}

TEST_F(TrackedMemoryTest, ZeroedAllocationIsZero) {
    // Fill and free a block first, so the heap is likely to hand the same bytes back.
    void* dirty = AllocTrackedMemory(256, "", 0);
    std::memset(dirty, 0xFF, 256);
    FreeTrackedMemory(dirty);
    auto* data = static_cast<unsigned char*>(AllocTrackedMemoryZeroed(256, "", 0));
    EXPECT_EQ(Bytes(data, 256), std::string(256, '\0'));
    FreeTrackedMemory(data);
}

// With checkAll on, each resize and free checks the whole list and not only the blocks it touches.
TEST_F(TrackedMemoryTest, MovingAndUnlinkingKeepsNeighboursIntact) {
    g_trackedMemory.checkAll = 1;
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i) blocks.push_back(AllocTrackedMemory(16 + i, "", 0));
    // Resizes that move blocks in the middle, at the newest and at the oldest end of the list.
    for (std::size_t i : {std::size_t{3}, std::size_t{7}, std::size_t{0}}) {
        blocks[i] = ReallocTrackedMemory(blocks[i], 100000 + i, "", 0);
    }
    // The frees unlink blocks from the middle, from both ends, and then the rest, so every kind of
    // link change is made.
    for (std::size_t i : {std::size_t{4}, std::size_t{7}, std::size_t{0}, std::size_t{1}, std::size_t{2},
                          std::size_t{3}, std::size_t{5}, std::size_t{6}}) {
        FreeTrackedMemory(blocks[i]);
    }
    // 0 means no damaged block was found in what is left of the list.
    EXPECT_EQ(CheckAllTrackedBlocks(), 0);
}

TEST_F(TrackedMemoryTest, FreeingNullChangesNothing) {
    // The whole state is copied so the fields can be compared after the call.
    const TRACKEDMEMORYSTATE before = g_trackedMemory;
    // A null free returns 0 and takes no ID, since nextId stays the same.
    EXPECT_EQ(FreeTrackedMemory(nullptr), 0);
    EXPECT_EQ(g_trackedMemory.head, before.head);
    EXPECT_EQ(g_trackedMemory.liveCount, before.liveCount);
    EXPECT_EQ(g_trackedMemory.nextId, before.nextId);
}

// The dump lists blocks newest first, and the freed middle block is absent. Sizes are shown in
// bytes and in kb: 10 / 1024 = 0.010, 30 / 1024 = 0.029, and the total 40 / 1024 = 0.039. The data
// column shows at most 16 bytes, as text with 0x01 and 0xFF printed as '.', and as hex.
TEST_F(TrackedMemoryTest, DumpListsEveryLiveBlockNewestFirst) {
    auto* oldest = static_cast<char*>(AllocTrackedMemory(30, "first.cpp", 11));
    void* middle = AllocTrackedMemory(5, "second.cpp", 22);
    auto* newest = static_cast<char*>(AllocTrackedMemory(10, "third.cpp", 33));
    CopyString(oldest, "Hello, world! and more");
    std::memcpy(newest, "ab\x01\xFF", 4);
    std::memset(newest + 4, 'z', 6);
    FreeTrackedMemory(middle);
    // The IDs are read before the dump because they depend on nextId, which earlier tests have
    // moved on.
    const std::uint16_t oldestId = GetTrackedBlock(oldest)->id;
    const std::uint16_t newestId = GetTrackedBlock(newest)->id;

    DumpTrackedMemory();

    char newestLine[256];
    std::snprintf(
        newestLine, sizeof(newestLine),
        "\tsize:        10(     0.010kb)  file:third.cpp                   line:33     ID:%-5d  addr:%s"
        "  data:<ab..zzzzzz> [61 62 01 ff 7a 7a 7a 7a 7a 7a]\r\n",
        newestId, AddressText(newest).c_str());
    char oldestLine[256];
    std::snprintf(
        oldestLine, sizeof(oldestLine),
        "\tsize:        30(     0.029kb)  file:first.cpp                   line:11     ID:%-5d  addr:%s"
        "  data:<Hello, world! an> [48 65 6c 6c 6f 2c 20 77 6f 72 6c 64 21 20 61 6e]\r\n",
        oldestId, AddressText(oldest).c_str());
    EXPECT_EQ(Log(), std::string("\r\nAlloc memory dump\r\n") + newestLine + oldestLine +
                         "\tTotal size:40(0.039kb)  Alloc num:2\r\n\r\n");
    FreeTrackedMemory(oldest);
    FreeTrackedMemory(newest);
}

// The log must hold only the dump, so allocation, resize and free write nothing while the switches
// are off and no size is watched. An empty list still gets the heading and a zero total.
TEST_F(TrackedMemoryTest, CleanRunDumpsNoBlock) {
    void* a = AllocTrackedMemory(10, "", 0);
    void* b = ReallocTrackedMemory(AllocTrackedMemory(20, "", 0), 2000, "", 0);
    FreeTrackedMemory(a);
    FreeTrackedMemory(b);
    DumpTrackedMemory();
    EXPECT_EQ(Log(), "\r\nAlloc memory dump\r\n\tTotal size:0(0.000kb)  Alloc num:0\r\n\r\n");
}

// With watch size 0, a zero-byte block logs a line when it is allocated, which must be the very
// first line of the log, and another when it is freed; its data column is empty.
TEST_F(TrackedMemoryTest, DefaultWatchSizeLogsZeroByteBlocks) {
    g_trackedMemory.watchSize = 0;
    void* data = AllocTrackedMemory(0, "empty", 5);
    FreeTrackedMemory(data);
    const std::string log = Log();
    EXPECT_EQ(log.rfind("mem alloc  \tsize:         0(     0.000kb)  file:empty ", 0), 0u) << log;
    EXPECT_NE(log.find("  data:<> []\r\nmem free  \tsize:         0"), std::string::npos) << log;
}

// Each operation logs its new size, in call order, and the total line appears again after the
// free.
TEST_F(TrackedMemoryTest, SwitchesLogEveryOperationAndTheTotal) {
    g_trackedMemory.logEveryOperation = 1;
    g_trackedMemory.logTotalAfterOperation = 1;
    void* data = AllocTrackedMemory(3, "", 0);
    data = ReallocTrackedMemory(data, 6, "", 0);
    FreeTrackedMemory(data);
    const std::string log = Log();
    const std::size_t alloc = log.find("mem alloc  \tsize:         3(");
    const std::size_t realloc = log.find("mem realloc  \tsize:         6(");
    const std::size_t freed = log.find("mem free  \tsize:         6(");
    ASSERT_NE(alloc, std::string::npos) << log;
    ASSERT_NE(realloc, std::string::npos) << log;
    ASSERT_NE(freed, std::string::npos) << log;
    EXPECT_LT(alloc, realloc);
    EXPECT_LT(realloc, freed);
    EXPECT_NE(log.find("Alloc num:", freed), std::string::npos);
}

// A size above kMaxTrackedSize makes allocation return null, and makes a resize return null while
// the old block keeps its size. Each refusal writes a report that lists the live block, so that
// report must appear twice in the log.
TEST_F(TrackedMemoryTest, RefusedSizesReturnNullAndLogTheReport) {
    void* kept = AllocTrackedMemory(16, "kept", 0);
    EXPECT_EQ(AllocTrackedMemory(kMaxTrackedSize + 1, "", 0), nullptr);
    EXPECT_EQ(ReallocTrackedMemory(kept, kMaxTrackedSize + 1, "", 0), nullptr);
    EXPECT_EQ(GetTrackedBlock(kept)->size, 16);
    EXPECT_EQ(FreeTrackedMemory(kept), 0);
    const std::string log = Log();
    const std::string reportWithKeptBlock = "Alloc memory dump\r\n\tsize:        16(";
    const std::size_t first = log.find(reportWithKeptBlock);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find(reportWithKeptBlock, first + 1), std::string::npos) << log;
}

// Four threads each make 300 allocations of 0 to 70 bytes (t * 7 + i % 50), resize every third one
// to 64 and free their oldest block every second round. checkAll makes each operation walk the
// whole list while the other threads are changing it.
TEST_F(TrackedMemoryTest, ConcurrentUseKeepsTheListIntact) {
    g_trackedMemory.checkAll = 1;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            std::vector<void*> mine;
            for (int i = 0; i < 300; ++i) {
                mine.push_back(AllocTrackedMemory(static_cast<std::size_t>(t * 7 + i % 50), "", 0));
                if (i % 3 == 0) mine.back() = ReallocTrackedMemory(mine.back(), 64, "", 0);
                if (i % 2 == 0) {
                    FreeTrackedMemory(mine.front());
                    mine.erase(mine.begin());
                }
            }
            for (void* data : mine) FreeTrackedMemory(data);
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(CheckAllTrackedBlocks(), 0);
}

// ---- Damaged blocks ----

using TrackedMemoryDeathTest = TrackedMemoryTest;

// The damage report in the log is read only from the text after this line.
constexpr char kDamageMessage[] = "以下のメモリ確保情報が破損しました、強制終了します\r\n";

// Splits on "\r\n"; a last line without an ending is still checked.
int CountLinesStartingWith(const std::string& log, const std::string& start) {
    int count = 0;
    for (std::size_t at = 0; at < log.size();) {
        if (log.compare(at, start.size(), start) == 0) ++count;
        const std::size_t end = log.find("\r\n", at);
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return count;
}

TEST_F(TrackedMemoryDeathTest, OneByteOverrunStopsTheProcessAtFree) {
    // The block runs in a child process that must exit with kDamagedBlockExitCode; the parent then
    // reads the log the child left in the test folder.
    EXPECT_EXIT(
        {
            auto* data = static_cast<unsigned char*>(AllocTrackedMemory(24, "overrun", 1));
            data[24] ^= 0xFF;
            FreeTrackedMemory(data);
        },
        testing::ExitedWithCode(kDamagedBlockExitCode), "HEAD  BASE:");
    const std::string log = Log();
    ASSERT_NE(log.find(kDamageMessage), std::string::npos) << log;
    const std::string report = log.substr(log.find(kDamageMessage) + std::strlen(kDamageMessage));
    // One hex line each for the header, its copy and the tail, and the block's own line three
    // times.
    EXPECT_EQ(CountLinesStartingWith(report, "HEAD  BASE:"), 1);
    EXPECT_EQ(CountLinesStartingWith(report, "HEAD TEMP1:"), 1);
    EXPECT_EQ(CountLinesStartingWith(report, "HEAD TEMP2:"), 1);
    EXPECT_EQ(CountLinesStartingWith(report, "\tsize:        24("), 3);
    // The header and its copy still agree; the tail guard's first byte is the one that was overwritten.
    const std::string base = report.substr(report.find("HEAD  BASE:") + 11, 2);
    const std::string temp1 = report.substr(report.find("HEAD TEMP1:") + 11, 2);
    const std::string temp2 = report.substr(report.find("HEAD TEMP2:") + 11, 2);
    EXPECT_EQ(base, "6f");  // 'o' of "overrun"
    EXPECT_EQ(temp1, "6f");
    EXPECT_EQ(temp2, "90");
}

// Flipping one bit of the first tail guard byte is enough to stop the process, and the header line
// is then checked character by character.
TEST_F(TrackedMemoryDeathTest, HexLinesShowAllGuardBytesInGroupsOfFour) {
    EXPECT_EXIT(
        {
            auto* data = static_cast<unsigned char*>(AllocTrackedMemory(4, "abcdefghijklmno", 0x0201));
            data[4] ^= 0x01;
            FreeTrackedMemory(data);
        },
        testing::ExitedWithCode(kDamagedBlockExitCode), "");
    const std::string log = Log();
    const std::size_t at = log.find("HEAD  BASE:");
    ASSERT_NE(at, std::string::npos) << log;
    const std::string line = log.substr(at, log.find("\r\n", at) - at);
    // Name, then ID (any), line 0x0201 and size 4 little-endian, the older block's address (any) and a
    // null newer-block link: sixteen bytes, a gap, sixteen bytes, a gap, eight bytes.
    // '?' stands for a hex digit whose value the test does not know.
    const std::string expected =
        "HEAD  BASE:61 62 63 64  65 66 67 68  69 6a 6b 6c  6d 6e 6f 00"
        "    ?? ?? 01 02  04 00 00 00  ?? ?? ?? ??  ?? ?? ?? ??    00 00 00 00  00 00 00 00";
    // The length is checked first so the loop never reads past the line.
    ASSERT_EQ(line.size(), expected.size()) << line;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == '?') {
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(line[i]))) << line;
        } else {
            EXPECT_EQ(line[i], expected[i]) << "at " << i << " in " << line;
        }
    }
}

// offset is the header byte that gets incremented; tailReadable says whether the TEMP2 line must
// show hex bytes.
struct HeaderDamageCase {
    const char* name;
    std::size_t offset;  // into the header
    bool tailReadable;
};

class TrackedHeaderDamageTest : public TrackedMemoryDeathTest,
                                public testing::WithParamInterface<HeaderDamageCase> {};

// Damage anywhere in the header stops the free. The tail guard is shown only when the size field
// agrees with its copy in the head guard. That copy sits at offset 20: a 16-byte name, then a
// 2-byte ID and a 2-byte line, as the hex line above lays out.
TEST_P(TrackedHeaderDamageTest, DamagedHeaderStopsTheProcessAndTheTailIsReadOnlyWhenTheSizeAgrees) {
    EXPECT_EXIT(
        {
            auto* data = static_cast<unsigned char*>(AllocTrackedMemory(32, "header", 0));
            reinterpret_cast<unsigned char*>(GetTrackedBlock(data))[GetParam().offset] += 1;
            FreeTrackedMemory(data);
        },
        testing::ExitedWithCode(kDamagedBlockExitCode), "HEAD TEMP1:");
    const std::string log = Log();
    ASSERT_NE(log.find(kDamageMessage), std::string::npos) << log;
    const std::size_t temp2 = log.find("HEAD TEMP2:");
    ASSERT_NE(temp2, std::string::npos);
    // The first character after the 11-character label is a hex digit only when the tail was
    // dumped.
    const bool hexShown = std::isxdigit(static_cast<unsigned char>(log[temp2 + 11])) != 0;
    EXPECT_EQ(hexShown, GetParam().tailReadable) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, TrackedHeaderDamageTest,
    testing::Values(HeaderDamageCase{"Name", 2, true},
                    HeaderDamageCase{"Id", offsetof(TRACKEDBLOCK, id), true},
                    HeaderDamageCase{"Size", offsetof(TRACKEDBLOCK, size), false},
                    HeaderDamageCase{"HeadGuardCopyOfSize", offsetof(TRACKEDBLOCK, headGuard) + 20, false},
                    HeaderDamageCase{"NextLink", offsetof(TRACKEDBLOCK, next), true}),
    [](const testing::TestParamInfo<HeaderDamageCase>& info) { return info.param.name; });

TEST_F(TrackedMemoryDeathTest, OverrunIntoANeighbourIsReportedNotWrittenOver) {
    // Each operation rewrites the guards of the blocks whose links it changes; an overrun there must
    // stop the process instead of being repaired silently.
    EXPECT_EXIT(
        {
            auto* victim = static_cast<unsigned char*>(AllocTrackedMemory(8, "victim", 0));
            victim[8] ^= 0x10;
            AllocTrackedMemory(8, "newer", 0);
        },
        testing::ExitedWithCode(kDamagedBlockExitCode), "victim");
    EXPECT_EXIT(
        {
            auto* victim = static_cast<unsigned char*>(AllocTrackedMemory(8, "victim", 0));
            void* newer = AllocTrackedMemory(8, "newer", 0);
            victim[8] ^= 0x10;
            ReallocTrackedMemory(newer, 4000, "newer", 0);
        },
        testing::ExitedWithCode(kDamagedBlockExitCode), "victim");
}

// The damaged block is two blocks away from the one being allocated, so only the check of the
// whole list can reach it.
TEST_F(TrackedMemoryDeathTest, CheckAllFindsADamagedBlockAwayFromTheOperation) {
    EXPECT_EXIT(
        {
            auto* victim = static_cast<unsigned char*>(AllocTrackedMemory(8, "victim", 0));
            AllocTrackedMemory(8, "between", 0);
            victim[8] ^= 0x10;
            g_trackedMemory.checkAll = 1;
            AllocTrackedMemory(8, "bystander", 0);
        },
        testing::ExitedWithCode(kDamagedBlockExitCode), "victim");
}

}  // namespace
}  // namespace vorna
