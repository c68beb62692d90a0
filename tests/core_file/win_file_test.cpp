/*
 * Tests WINFILE reading in all four combinations of read-ahead and asynchronous mode. It covers
 * whole-element reads, seeks with origins 0, 1, 2 and an unknown value, and end reporting. It
 * checks that missing files and folders do not open, and that paths are matched whatever their
 * case and separator. A large random file is read in uneven pieces across seeks and pauses, and
 * the bytes must match exactly. Every open here passes 1 as the third argument.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/file/win_file.h"
#include "core_archive/archive_fixture.h"
#include "platform/os/thread.h"

namespace vorna {
namespace {

struct ModeCase {
    const char* what;
    int readAhead;
    int async;
};

const ModeCase kModes[] = {{"direct", 0, 0}, {"read-ahead", 1, 0}, {"asynchronous", 0, 1}, {"both", 1, 1}};

// Yields the thread until the file reports idle, so that the buffer and position are checked only
// once any background work on the file has ended.
std::size_t ReadAndWait(void* buffer, std::size_t size, std::size_t count, WINFILE* file) {
    const std::size_t got = ReadWinFile(buffer, size, count, file);
    while (!IsWinFileIdle(file)) plat::YieldThread();
    return got;
}

class WinFileTest : public testing::Test {
  protected:
    void SetUp() override {
        // Thirty bytes, rewritten before each test.
        test::WriteBytes("thirty.bin", test::TextBytes("abcdefghijklmnopqrstuvwxyz0123"));
    }
};

TEST_F(WinFileTest, ReadsWholeElementsAndSeeksInEveryMode) {
    for (const ModeCase& mode : kModes) {
        SCOPED_TRACE(mode.what);
        WINFILE* file = OpenWinFile("thirty.bin", mode.readAhead, 1, mode.async);
        ASSERT_NE(file, nullptr);
        char buffer[64] = {};
        // Asking for 10 elements of 4 bytes from 30 bytes gives 7 whole elements (28 bytes). The
        // last two bytes are not counted, and the position stays at 28.
        EXPECT_EQ(ReadAndWait(buffer, 4, 10, file), 7u);
        EXPECT_EQ(std::string(buffer, 28), "abcdefghijklmnopqrstuvwxyz01");
        EXPECT_EQ(TellWinFile(file), 28);
        EXPECT_EQ(ReadAndWait(buffer, 4, 1, file), 0u);
        EXPECT_NE(IsWinFileAtEnd(file), 0);

        // Origin 2 counts from the end, so -4 gives 26, and the end flag is cleared.
        EXPECT_EQ(SeekWinFile(file, -4, 2), 0);
        EXPECT_EQ(IsWinFileAtEnd(file), 0);
        EXPECT_EQ(TellWinFile(file), 26);
        EXPECT_EQ(ReadAndWait(buffer, 1, 4, file), 4u);
        EXPECT_EQ(std::string(buffer, 4), "0123");
        // An unknown origin (7) puts the position at 0 and still returns 0.
        EXPECT_EQ(SeekWinFile(file, 5, 7), 0);
        EXPECT_EQ(TellWinFile(file), 0);
        // Origin 1 counts from the current position, so 0 + 3 gives 3. Reading 2 bytes there gives
        // "de" and leaves the position at 5.
        EXPECT_EQ(SeekWinFile(file, 3, 1), 0);
        EXPECT_EQ(ReadAndWait(buffer, 2, 1, file), 1u);
        EXPECT_EQ(std::string(buffer, 2), "de");

        // A target before the start is refused and the position stays.
        EXPECT_EQ(SeekWinFile(file, -1, 0), -1);
        EXPECT_EQ(SeekWinFile(file, -10, 1), -1);
        EXPECT_EQ(TellWinFile(file), 5);
        // Beyond the size: nothing to read, and the end is reported.
        EXPECT_EQ(SeekWinFile(file, 40, 0), 0);
        EXPECT_EQ(ReadAndWait(buffer, 1, 1, file), 0u);
        EXPECT_NE(IsWinFileAtEnd(file), 0);
        // An element size of 0 reads nothing.
        EXPECT_EQ(ReadAndWait(buffer, 0, 1, file), 0u);
        EXPECT_EQ(CloseWinFile(file), 0);
    }
}

TEST_F(WinFileTest, MissingFilesAndFoldersDoNotOpen) {
    // A directory of that name must not open as a file.
    std::filesystem::create_directories("folder");
    for (const ModeCase& mode : kModes) {
        EXPECT_EQ(OpenWinFile("missing.bin", mode.readAhead, 1, mode.async), nullptr) << mode.what;
        EXPECT_EQ(OpenWinFile("folder", mode.readAhead, 1, mode.async), nullptr) << mode.what;
    }
    EXPECT_EQ(OpenWinFile(nullptr, 0, 1, 0), nullptr);
}

TEST_F(WinFileTest, PathsAreFoundWhateverTheirCase) {
    test::WriteBytes("Resource/MapData/Map1.TXT", test::TextBytes("map"));
    for (const char* path :
         {"resource/mapdata/map1.txt", "RESOURCE\\MAPDATA\\MAP1.TXT", "Resource/MapData/Map1.TXT"}) {
        WINFILE* file = OpenWinFile(path, 0, 1, 0);
        ASSERT_NE(file, nullptr) << path;
        EXPECT_EQ(file->size, 3);
        CloseWinFile(file);
    }
    EXPECT_EQ(OpenWinFile("resource/mapdata/map2.txt", 0, 1, 0), nullptr);
}

// Sequential reads in odd pieces, with pauses that let the read-ahead cache fill and seeks that must
// empty it (or leave the direct buffer behind), give the file's bytes exactly.
TEST_F(WinFileTest, BufferedReadsFollowSeeksAndPauses) {
    // 300000 random bytes from seed 21, large enough for reads to cross any internal buffer.
    const std::vector<std::uint8_t> source = test::RandomBytes(300000, 21);
    test::WriteBytes("large.bin", source);
    struct Case {
        const char* what;
        int readAhead;
        std::size_t piece;
        int pauseMs;
    };
    // The read-ahead cases pause 120 ms before each round so the cache can fill. The direct cases
    // do not pause.
    const Case cases[] = {{"read-ahead, large pieces", 1, 70001, 120},
                          {"read-ahead, small pieces", 1, 999, 120},
                          {"direct, small pieces", 0, 999, 0},
                          {"direct, mixed pieces", 0, 40000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WINFILE* file = OpenWinFile("large.bin", c.readAhead, 1, 0);
        ASSERT_NE(file, nullptr);
        std::vector<std::uint8_t> piece(c.piece);
        std::size_t position = 0;
        // The absolute targets visited after each round. From 299990, only 10 bytes remain for the
        // first read.
        const std::size_t seeks[] = {1000, 250000, 7, 131072, 299990};
        for (int round = 0; round < 5; ++round) {
            plat::SleepMilliseconds(c.pauseMs);
            for (int step = 0; step < 3; ++step) {
                // The middle read takes only 3 bytes, so the pieces never stay aligned to any
                // buffer boundary.
                const std::size_t want = step == 1 ? 3 : piece.size();
                const std::size_t got = ReadWinFile(piece.data(), 1, want, file);
                // Near the end of the file a read is short, so the expected count is the smaller
                // of the amount asked for and the bytes left.
                ASSERT_EQ(got, std::min(want, source.size() - position));
                ASSERT_TRUE(std::equal(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got),
                                       source.begin() + static_cast<std::ptrdiff_t>(position)))
                    << "round " << round << " at " << position;
                position += got;
            }
            // The test's own position moves to the seek target; the seek after the last round is
            // checked but never read from.
            position = seeks[round];
            ASSERT_EQ(SeekWinFile(file, static_cast<std::int32_t>(position), 0), 0);
        }
        EXPECT_EQ(CloseWinFile(file), 0);
    }
}

}  // namespace
}  // namespace vorna
