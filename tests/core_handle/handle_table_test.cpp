/*
 * Tests the handle table. A handle packs type bits, a check value taken from a counter (bits from
 * 16) and a slot index. A handle is accepted only when its type, index, check value and slot state
 * all match a live entry. The tests trace which slot a new handle takes, how check values wrap and
 * survive a shut-down, how the used index range and the newest-first live list follow frees and
 * resizes, how a delete callback can keep an entry, and how a pending load hides an entry from
 * CheckLoadedHandle. Failures are logged under the type's message name.
 */
#include "core/handle/handle_table.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/handle/handle_types.h"
#include "support/log_capture.h"

namespace vorna {
namespace {

// The table returns HANDLEHEAD pointers that are cast to this struct, so head must come first. The
// value field feeds the keep predicates, and initCalls counts init callbacks.
struct TESTENTRY {
    HANDLEHEAD head;
    int value;
    int initCalls;
};

// Type code 5 placed in the type field, for tables set up directly rather than by handle type.
constexpr int kTestTypeBits = 5 << kHandleTypeShift;

HANDLETABLE g_table;
int g_deleteCalls;

// Init callback: the count it keeps shows that it ran once per allocation.
int MarkInitialised(HANDLEHEAD* entry) {
    ++reinterpret_cast<TESTENTRY*>(entry)->initCalls;
    return 0;
}

// Keeps every entry whose value is 1.
int KeepValueOne(HANDLEHEAD* entry) {
    // Counts every call, whether or not the entry is kept.
    ++g_deleteCalls;
    return reinterpret_cast<TESTENTRY*>(entry)->value == 1 ? 1 : 0;
}

// Returns 1 for odd values, which keeps those entries.
int KeepOddValues(HANDLEHEAD* entry) {
    return reinterpret_cast<TESTENTRY*>(entry)->value % 2;
}

TESTENTRY* EntryOf(int handle) {
    return reinterpret_cast<TESTENTRY*>(CheckHandle(&g_table, handle));
}

int CheckOf(int handle) {
    return (handle & HANDLE_CHECK_MASK) >> kHandleCheckShift;
}
int IndexOf(int handle) {
    return handle & HANDLE_INDEX_MASK;
}

class HandleTableTest : public testing::Test {
  protected:
    void SetUp() override {
        test::OpenTestLog();
        // Assigning an empty table also clears the check counter, which ShutDownHandleTable on its
        // own does not.
        g_table = HANDLETABLE{};
        g_deleteCalls = 0;
    }
    void TearDown() override { ShutDownHandleTable(&g_table); }

    void SetUpTestTable(int capacity, HANDLEENTRYCALLBACK deleteEntry = nullptr) {
        ASSERT_EQ(SetUpHandleTable(&g_table, kTestTypeBits, sizeof(TESTENTRY), capacity, MarkInitialised,
                                   deleteEntry, "テスト"),
                  0);
    }

    // Handles made in a row, one per slot from 0.
    std::vector<int> Fill(int count) {
        std::vector<int> handles;
        for (int i = 0; i < count; ++i) handles.push_back(AllocateHandle(&g_table, -1));
        return handles;
    }
};

TEST_F(HandleTableTest, HandlesCarryTypeCheckValueAndIndex) {
    ASSERT_EQ(SetUpHandleTableOfType(&g_table, HTYPE_GRAPH, sizeof(TESTENTRY), MarkInitialised, nullptr), 0);
    const int first = AllocateHandle(&g_table, -1);
    const int second = AllocateHandle(&g_table, -1);
    // The first handle gets check 1 at index 0, the second check 2 at index 1, each with the graph
    // type in the bits from 26.
    EXPECT_EQ(first, (HTYPE_GRAPH << 26) | (1 << 16) | 0);
    EXPECT_EQ(second, (HTYPE_GRAPH << 26) | (2 << 16) | 1);
    EXPECT_EQ(g_table.capacity, 32768);
    EXPECT_EQ(EntryOf(first)->initCalls, 1);
    EXPECT_EQ(EntryOf(first)->head.entrySize, static_cast<int>(sizeof(TESTENTRY)));
}

TEST_F(HandleTableTest, RefusesHandlesThatAreNotValidInTheTable) {
    SetUpTestTable(8);
    const std::vector<int> handles = Fill(2);
    FreeHandle(&g_table, handles[1]);
    const int reused = AllocateHandle(&g_table, -1);
    ASSERT_EQ(IndexOf(reused), 1);
    // It has a plausible check value and the right type bits, but slot 5 was never allocated.
    const int neverMade = ComposeHandle(CheckOf(handles[0]), kTestTypeBits, 5);
    const struct {
        const char* name;
        int handle;
    } cases[] = {
        {"minus one", -1},
        {"sign bit set", static_cast<int>(static_cast<unsigned>(handles[0]) | 0x80000000u)},
        {"another type's bits", (handles[0] & ~HANDLE_TYPE_MASK) | (HTYPE_FONT << 26)},
        {"index at the capacity", ComposeHandle(CheckOf(handles[0]), kTestTypeBits, 8)},
        {"stale: slot reused by a newer entry", handles[1]},
        {"slot never used", neverMade},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckHandle(&g_table, c.handle), nullptr);
        // Every operation refuses every invalid handle, and none of them frees anything: both real
        // entries stay live.
        EXPECT_EQ(AddPendingLoad(&g_table, c.handle, 0), -1);
        EXPECT_EQ(ResizeHandleEntry(&g_table, c.handle, 128), -1);
        EXPECT_EQ(FreeHandle(&g_table, c.handle), -1);
    }
    EXPECT_EQ(g_table.liveCount, 2);
    EXPECT_NE(CheckHandle(&g_table, handles[0]), nullptr);
    EXPECT_NE(CheckHandle(&g_table, reused), nullptr);
}

TEST_F(HandleTableTest, CheckValuesRunToTenTwentyTwoThenWrapToZero) {
    SetUpTestTable(2);
    std::vector<int> checks;
    // With capacity 2, each allocation uses a fresh check value. The 1022nd allocation gets 1022,
    // the next wraps to 0 and then 1, so 1023 distinct values are used.
    for (int i = 0; i < 1024; ++i) {
        const int handle = AllocateHandle(&g_table, -1);
        checks.push_back(CheckOf(handle));
        FreeHandle(&g_table, handle);
    }
    EXPECT_EQ(checks[0], 1);
    EXPECT_EQ(checks[1021], 1022);
    EXPECT_EQ(checks[1022], 0);
    EXPECT_EQ(checks[1023], 1);
    // The counter survives a shut-down, so a table set up again does not repeat handles at once.
    ShutDownHandleTable(&g_table);
    SetUpTestTable(2);
    // After 1024 allocations the counter stands at 1. Shutting down does not reset it, so the next
    // value is 2.
    EXPECT_EQ(CheckOf(AllocateHandle(&g_table, -1)), 2);
}

TEST_F(HandleTableTest, FullTableLogsItsTypeNameAndCapacity) {
    ASSERT_EQ(SetUpHandleTableOfType(&g_table, HTYPE_FONT, sizeof(TESTENTRY), nullptr, nullptr), 0);
    // Fonts have a capacity of 40, so the 41st allocation fails, the live count stays at 40, and
    // exactly one message names the type and the limit.
    for (int i = 0; i < 40; ++i) ASSERT_GE(AllocateHandle(&g_table, -1), 0);
    EXPECT_EQ(AllocateHandle(&g_table, -1), -1);
    EXPECT_EQ(g_table.liveCount, 40);
    EXPECT_EQ(
        test::CountInLog(test::ReadTestLog(),
                         "フォントハンドルの数が限界数( 40 )に達していて新たなハンドルを作成できません\r\n"),
        1);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The process is held to its present address space plus a little, so that an entry of 256 MB cannot be
// had; done in a child so that the limit dies with it.
void AllocateUnderAddressSpaceLimit() {
    long pages = 0;
    // The first field of statm is the process's total size in pages. The limit is that size plus
    // 64 MB.
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (64u << 20);
    const rlimit bounded{limit, limit};
    if (setrlimit(RLIMIT_AS, &bounded) != 0) std::_Exit(2);
    g_table = HANDLETABLE{};
    // Setting up the table must still succeed. Only the 256 MB entry must fail, leaving no handle,
    // no count and no slot. Exit codes 2 and 3 tell set-up failures apart from that check failing.
    if (SetUpHandleTableOfType(&g_table, HTYPE_SOUND, 256 << 20, nullptr, nullptr) != 0) std::_Exit(3);
    const int handle = AllocateHandle(&g_table, -1);
    std::_Exit(handle == -1 && g_table.liveCount == 0 && g_table.slots[0] == nullptr ? 0 : 1);
}

TEST_F(HandleTableTest, FailedEntryAllocationLogsTheTypeName) {
    // The allocation runs in a child process, and the message it logged is counted afterwards.
    EXPECT_EXIT(AllocateUnderAddressSpaceLimit(), testing::ExitedWithCode(0), "");
    EXPECT_EQ(test::CountInLog(test::ReadTestLog(),
                               "サウンドハンドルのデータを格納するメモリ領域の確保に失敗しました\r\n"),
              1);
}
#endif

struct SlotChoiceCase {
    const char* name;
    int capacity;
    int filled;              // handles made in a row first (slots 0..filled-1)
    std::vector<int> freed;  // slots freed afterwards
    int wanted;              // -1, or (check << 16 | index) asked for
    int expectedIndex;
    int expectedCheck;  // -1: from the counter
};

TEST_F(HandleTableTest, ChoosesSlotsInItsOrderOfPreference) {
    // Traced: after slots 0 to 2 the next is 3. When the table is empty again, slot 0. With
    // capacity 4 full and 0, 1 and 2 freed, the highest used slot is the last, so the one just
    // below the lowest, 2. With 0 and 3 still held, the first free slot, 1. A free wanted slot is
    // used as asked. A taken slot, or an index beyond the capacity, falls back to the normal
    // choice (2) but keeps the wanted check.
    const SlotChoiceCase cases[] = {
        {"after the highest used slot", 8, 3, {}, -1, 3, -1},
        {"slot 0 once the table is empty again", 8, 3, {2, 0, 1}, -1, 0, -1},
        {"below the lowest when the end is full", 4, 4, {0, 1, 2}, -1, 2, -1},
        {"first free slot when both ends are blocked", 4, 4, {2, 1}, -1, 1, -1},
        {"a free wanted slot", 8, 2, {}, (77 << 16) | 5, 5, 77},
        {"a taken wanted slot keeps the wanted check", 8, 2, {}, (77 << 16) | 1, 2, 77},
        {"a wanted index beyond the capacity keeps the check", 8, 2, {}, (9 << 16) | 8, 2, 9},
    };
    for (const SlotChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShutDownHandleTable(&g_table);
        g_table = HANDLETABLE{};
        SetUpTestTable(c.capacity);
        const std::vector<int> handles = Fill(c.filled);
        for (int slot : c.freed) ASSERT_EQ(FreeHandle(&g_table, handles[slot]), 0);
        const int counterBefore = g_table.checkCounter;
        // A wanted value gets the table's type bits added, and -1 is passed through unchanged.
        const int handle = AllocateHandle(&g_table, c.wanted | (c.wanted >= 0 ? kTestTypeBits : 0));
        ASSERT_GE(handle, 0);
        EXPECT_EQ(IndexOf(handle), c.expectedIndex);
        EXPECT_EQ(CheckOf(handle), c.expectedCheck >= 0 ? c.expectedCheck : counterBefore + 1);
        // The entry's head records the same check value the handle carries.
        EXPECT_EQ(EntryOf(handle)->head.check, CheckOf(handle));
    }
}

TEST_F(HandleTableTest, FreeingAnEndSlotMovesTheUsedRangePastEmptySlots) {
    SetUpTestTable(16);
    const std::vector<int> handles = Fill(8);
    // Freeing interior slots leaves the range at 0 to 7.
    for (int slot : {1, 2, 5, 6}) FreeHandle(&g_table, handles[slot]);
    EXPECT_EQ(g_table.lowestIndex, 0);
    EXPECT_EQ(g_table.highestIndex, 7);
    FreeHandle(&g_table, handles[7]);
    // Freeing slot 7 moves the top down past the empty slots 6 and 5 to 4. Freeing slot 0 likewise
    // moves the bottom up to 3.
    EXPECT_EQ(g_table.highestIndex, 4);
    FreeHandle(&g_table, handles[0]);
    EXPECT_EQ(g_table.lowestIndex, 3);
    FreeHandle(&g_table, handles[3]);
    FreeHandle(&g_table, handles[4]);
    // Once nothing is live, both ends go back to 0.
    EXPECT_EQ(g_table.liveCount, 0);
    EXPECT_EQ(g_table.lowestIndex, 0);
    EXPECT_EQ(g_table.highestIndex, 0);
}

TEST_F(HandleTableTest, DeleteCallbackReturningOneKeepsTheHandle) {
    SetUpTestTable(8, KeepValueOne);
    const int kept = AllocateHandle(&g_table, -1);
    const int freed = AllocateHandle(&g_table, -1);
    EntryOf(kept)->value = 1;
    // FreeHandle returns 0 even when the callback keeps the entry, and the callback runs for both
    // handles.
    EXPECT_EQ(FreeHandle(&g_table, kept), 0);
    EXPECT_EQ(FreeHandle(&g_table, freed), 0);
    EXPECT_EQ(g_deleteCalls, 2);
    EXPECT_NE(EntryOf(kept), nullptr);
    EXPECT_EQ(EntryOf(freed), nullptr);
    EXPECT_EQ(g_table.liveCount, 1);
    // With its value back at 0, the callback no longer keeps this entry.
    EntryOf(kept)->value = 0;
}

// The live list, walked from the head: newest first, each node pointing at its own entry.
std::vector<int> LiveListHandles() {
    std::vector<int> handles;
    for (HANDLELINK* link = g_table.head.next; link != &g_table.tail; link = link->next) {
        // Each link's next must point back to it, and its entry must be the one CheckHandle finds
        // for its handle.
        EXPECT_EQ(link->next->previous, link);
        EXPECT_EQ(CheckHandle(&g_table, link->handle), link->entry);
        handles.push_back(link->handle);
    }
    return handles;
}

TEST_F(HandleTableTest, ResizedEntryKeepsItsDataSlotAndListPlace) {
    SetUpTestTable(8);
    const std::vector<int> handles = Fill(3);
    EntryOf(handles[1])->value = 1234;
    const int grown = 1 << 20;
    // Growing to 1 MB keeps the data and the slot, and zero-fills the new bytes. The head's
    // entrySize still records the original size. The entry also keeps its place in the list.
    ASSERT_EQ(ResizeHandleEntry(&g_table, handles[1], grown), 0);
    TESTENTRY* entry = EntryOf(handles[1]);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->value, 1234);
    EXPECT_EQ(entry->head.entrySize, static_cast<int>(sizeof(TESTENTRY)));
    const auto* bytes = reinterpret_cast<const unsigned char*>(entry);
    std::vector<unsigned char> zeros(grown - sizeof(TESTENTRY), 0);
    EXPECT_EQ(std::memcmp(bytes + sizeof(TESTENTRY), zeros.data(), zeros.size()), 0);
    EXPECT_EQ(LiveListHandles(), (std::vector<int>{handles[2], handles[1], handles[0]}));
    // A size of 8 bytes is refused.
    EXPECT_EQ(ResizeHandleEntry(&g_table, handles[1], 8), -1);
    EXPECT_EQ(FreeHandle(&g_table, handles[1]), 0);
    EXPECT_EQ(LiveListHandles(), (std::vector<int>{handles[2], handles[0]}));
}

TEST_F(HandleTableTest, FreeAllHandlesSparesWhatThePredicateKeeps) {
    SetUpTestTable(16);
    const std::vector<int> handles = Fill(6);
    for (int i = 0; i < 6; ++i) EntryOf(handles[i])->value = i;
    // Values 1, 3 and 5 are kept and the even ones freed. A null predicate then frees everything,
    // leaving the head linked straight to the tail.
    EXPECT_EQ(FreeAllHandles(&g_table, KeepOddValues), 0);
    EXPECT_EQ(LiveListHandles(), (std::vector<int>{handles[5], handles[3], handles[1]}));
    EXPECT_EQ(FreeAllHandles(&g_table, nullptr), 0);
    EXPECT_EQ(g_table.liveCount, 0);
    EXPECT_EQ(g_table.head.next, &g_table.tail);
}

TEST_F(HandleTableTest, PendingLoadRefusesOnlyOperationsThatNeedALoadedEntry) {
    SetUpTestTable(8);
    const int handle = AllocateHandle(&g_table, -1);
    // The job index is stored in the head. While it is pending, CheckLoadedHandle refuses the
    // handle but CheckHandle still accepts it.
    ASSERT_EQ(AddPendingLoad(&g_table, handle, 7), 0);
    EXPECT_EQ(CheckLoadedHandle(&g_table, handle), nullptr);
    EXPECT_NE(CheckHandle(&g_table, handle), nullptr);
    EXPECT_EQ(EntryOf(handle)->head.jobIndex, 7);
    ASSERT_EQ(RemovePendingLoad(&g_table, handle), 0);
    EXPECT_NE(CheckLoadedHandle(&g_table, handle), nullptr);
}

TEST_F(HandleTableTest, SetUpAndShutDownRefuseTheWrongState) {
    // A zeroed table refuses shut-down, freeing and allocation.
    EXPECT_EQ(ShutDownHandleTable(&g_table), -1);
    EXPECT_EQ(FreeAllHandles(&g_table, nullptr), -1);
    EXPECT_EQ(AllocateHandle(&g_table, -1), -1);
    // Set-up refuses an entry smaller than HANDLEHEAD, a capacity of 65537 (index 65536 would not
    // fit below the check bits) and a second set-up of a live table.
    EXPECT_EQ(
        SetUpHandleTable(&g_table, kTestTypeBits, sizeof(HANDLEHEAD) - 1, 8, nullptr, nullptr, "テスト"), -1);
    EXPECT_EQ(SetUpHandleTable(&g_table, kTestTypeBits, sizeof(TESTENTRY), 65537, nullptr, nullptr, "テスト"),
              -1);
    SetUpTestTable(8);
    EXPECT_EQ(SetUpHandleTable(&g_table, kTestTypeBits, sizeof(TESTENTRY), 8, nullptr, nullptr, "テスト"),
              -1);
}

TEST(HandleTypes, EveryTypeHasItsCapacityAndMessageName) {
    const struct {
        int code;
        int capacity;
        const char* name;
    } expected[] = {
        {HTYPE_GRAPH, 32768, "グラフィック"},
        {HTYPE_SOFTIMAGE, 8192, "ソフトイメージ"},
        {HTYPE_SOUND, 32768, "サウンド"},
        {HTYPE_SOFTSOUND, 8192, "ソフトサウンド"},
        {HTYPE_MUSIC, 256, "ミュージック"},
        {HTYPE_MOVIE, 100, "ムービー"},
        {HTYPE_MASK, 512, "マスク"},
        {HTYPE_FONT, 40, "フォント"},
        {HTYPE_KEYINPUT, 256, nullptr},
        {HTYPE_LIGHT, 4096, nullptr},
        {HTYPE_SHADER, 4096, "シェーダー"},
        {HTYPE_MODELBASE, 32768, "３Ｄモデル"},
        {HTYPE_MODEL, 32768, "３Ｄモデル"},
        {HTYPE_VERTEXBUFFER, 16384, "頂点バッファ"},
        {HTYPE_INDEXBUFFER, 16384, "インデックスバッファ"},
        {HTYPE_FILE, 32768, "ファイル"},
    };
    // Key input and light have no message name. Code 10 has no entry at all. Setting up a light
    // table by its type is refused.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.code);
        const HANDLETYPEINFO* info = FindHandleTypeInfo(e.code);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->capacity, e.capacity);
        if (e.name == nullptr) {
            EXPECT_EQ(info->typeName, nullptr);
        } else {
            EXPECT_STREQ(info->typeName, e.name);
        }
    }
    EXPECT_EQ(FindHandleTypeInfo(10), nullptr);
    HANDLETABLE lights{};
    EXPECT_EQ(SetUpHandleTableOfType(&lights, HTYPE_LIGHT, sizeof(HANDLEHEAD), nullptr, nullptr), -1);
}

}  // namespace
}  // namespace vorna
