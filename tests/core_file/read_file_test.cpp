/*
 * Tests reading through read-file handles. ReadFileLine cuts lines at CR LF into the caller's
 * buffer without splitting a Shift-JIS character. ReadFileByte returns bytes and then 0xFF at the
 * end. Handles that still count as loading are refused. A failed open leaves the live count
 * unchanged. An open made with the background flag returns a handle at once and finishes on an
 * async worker, which frees the handle if the file is missing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/async/async_workers.h"
#include "core/file/read_file.h"
#include "core/string/char_code.h"
#include "core_archive/archive_fixture.h"
#include "platform/os/thread.h"
#include "support/wait_until.h"

namespace vorna {
namespace {

// One expected ReadFileLine call: its return value and, when that is not -1, the text left in the
// buffer.
struct LineCall {
    int length;
    std::string text;
};

struct LineCase {
    const char* what;
    std::string content;
    int size;
    std::vector<LineCall> calls;  // the last one is always the -1 at the end
};

// Shift-JIS must be active for the case where a lead byte falls at the cut.
TEST(ReadFileLine, CutsLinesAsTheEngineReadsThem) {
    SetCharCodeType(CHARCODE_SJIS);
    const std::string a300(300, 'a');
    std::string cut(254, 'a');
    cut.append("\x82\xA0", 2);
    const std::string exact(254, 'b');
    // Traced for a 256-byte buffer: at most 255 bytes are returned so a terminator fits, so a
    // 300-byte line comes back as 255 bytes, then the remaining 45 bytes with the CR LF consumed.
    // 254 'a' followed by a two-byte character would need 256 bytes, so the character moves to the
    // next call. 254 bytes then CR LF fits exactly. A CR not followed by LF stays in the line,
    // giving 255.
    const std::vector<LineCase> cases = {
        {"CR LF lines", "abc\r\ndef\r\n", 256, {{3, "abc"}, {3, "def"}, {-1, ""}}},
        {"no final CR LF", "abc\r\nlast", 256, {{3, "abc"}, {4, "last"}, {-1, ""}}},
        {"empty lines", "\r\n\r\nx", 256, {{0, ""}, {0, ""}, {1, "x"}, {-1, ""}}},
        {"a 300-byte line in a 256 buffer",
         a300 + "\r\nz",
         256,
         {{255, a300.substr(0, 255)}, {45, a300.substr(0, 45)}, {1, "z"}, {-1, ""}}},
        {"a lead byte at the cut", cut + "\r\n", 256, {{254, cut.substr(0, 254)}, {2, "\x82\xA0"}, {-1, ""}}},
        {"size - 2 bytes then CR LF", exact + "\r\nnext", 256, {{254, exact}, {4, "next"}, {-1, ""}}},
        {"size - 2 bytes then a lone CR", exact + "\rx", 256, {{255, exact + "\r"}, {1, "x"}, {-1, ""}}},
        {"a zero byte ends the line and skips its chunk",
         std::string("ab\0cd\r\nef", 9),
         256,
         {{2, "ab"}, {-1, ""}}},
        {"lone CR and LF stay", "a\nb\rc", 256, {{5, "a\nb\rc"}, {-1, ""}}},
        {"empty file", "", 256, {{-1, ""}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteBytes("lines.txt", test::TextBytes(c.content));
        const int handle = OpenFileForRead("lines.txt", 0);
        ASSERT_GT(handle, 0);
        for (const LineCall& call : c.calls) {
            // The buffer is filled with '#' beforehand so that a missing terminator would show up
            // in the string comparison.
            std::vector<char> buffer(static_cast<std::size_t>(c.size), '#');
            const int length = ReadFileLine(buffer.data(), c.size, handle);
            ASSERT_EQ(length, call.length);
            if (length >= 0) {
                EXPECT_EQ(std::string(buffer.data()), call.text);
            }
        }
        EXPECT_EQ(CloseFileForRead(handle), 0);
    }
}

TEST(ReadFileByte, GivesBytesThenTheEndMark) {
    test::WriteBytes("bytes.bin", {'A', 0xFF, 'B'});
    const int handle = OpenFileForRead("bytes.bin", 0);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(ReadFileByte(handle), 'A');
    // A real 0xFF byte cannot be told apart from the end mark that follows it.
    EXPECT_EQ(ReadFileByte(handle), 0xFF);
    EXPECT_EQ(ReadFileByte(handle), 'B');
    EXPECT_EQ(ReadFileByte(handle), 0xFF);
    EXPECT_EQ(ReadFileByte(handle), 0xFF);
    // A handle still counted as loading is refused.
    ASSERT_EQ(AddPendingLoad(&g_readFileTable, handle, -1), 0);
    EXPECT_EQ(ReadFileByte(handle), 0);
    char line[8];
    EXPECT_EQ(ReadFileLine(line, sizeof line, handle), -1);
    RemovePendingLoad(&g_readFileTable, handle);
    EXPECT_EQ(CloseFileForRead(handle), 0);
    // Once closed, the handle is stale: a read gives 0 and a second close gives -1.
    EXPECT_EQ(ReadFileByte(handle), 0) << "closed";
    EXPECT_EQ(CloseFileForRead(handle), -1);
}

TEST(ReadFileHandles, FailedOpensLeaveNoHandle) {
    const int before = g_readFileTable.liveCount;
    // A missing file returns 0, not -1. The -1 result is reserved for a full table.
    EXPECT_EQ(OpenFileForRead("missing.txt", 0), 0);
    EXPECT_EQ(g_readFileTable.liveCount, before);

    std::vector<int> taken;
    // AllocateHandle is called with -1 until it fails, which takes every free slot so the next
    // open has nowhere to go.
    for (int handle; (handle = AllocateHandle(&g_readFileTable, -1)) >= 0;) taken.push_back(handle);
    test::WriteBytes("present.txt", test::TextBytes("x"));
    EXPECT_EQ(OpenFileForRead("present.txt", 0), -1) << "every handle in use";
    for (int handle : taken) FreeHandle(&g_readFileTable, handle);
    const int handle = OpenFileForRead("present.txt", 0);
    EXPECT_GT(handle, 0);
    CloseFileForRead(handle);
}

TEST(ReadFileHandles, BackgroundOpensFinishOnAWorker) {
    // The async loader is told the current thread's id before two worker threads are started.
    ASSERT_EQ(StartUpAsyncLoad(plat::CurrentThreadId()), 0);
    ASSERT_EQ(StartAsyncLoadThreads(2), 0);
    test::WriteBytes("background.txt", test::TextBytes("first\r\nsecond"));
    const int handle = OpenFileForReadEx("background.txt", 0, 1);
    const int missing = OpenFileForReadEx("no-such.txt", 0, 1);
    ASSERT_GT(handle, 0);
    // The missing file still gets a handle here. The failure shows later, when a worker frees that
    // handle.
    ASSERT_GT(missing, 0) << "a background open reports its failure later";
    // Polls until the good handle is no longer pending and the missing file's handle has been
    // freed.
    ASSERT_TRUE(test::WaitUntil([&] {
        return CheckLoadedHandle(&g_readFileTable, handle) != nullptr &&
               CheckHandle(&g_readFileTable, missing) == nullptr;
    }));
    char line[32];
    EXPECT_EQ(ReadFileLine(line, sizeof line, handle), 5);
    EXPECT_STREQ(line, "first");
    // The freed handle reads as 0, like any other invalid handle.
    EXPECT_EQ(ReadFileByte(missing), 0);
    EXPECT_EQ(CloseFileForRead(handle), 0);
    // The worker threads are stopped before the async loader is shut down.
    StopAsyncLoadThreads();
    ShutDownAsyncLoad();
}

}  // namespace
}  // namespace vorna
