// The log file byte for byte: time stamps, indentation, line ends, joining of texts into one line, and
// what the writer does when it may not or cannot write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/log/log.h"
#include "core/string/string_functions.h"
#include "core/winapi/winapi_table.h"
#include "support/scoped_environment.h"
#include "vorna.h"

namespace vorna {
namespace {

// The clock the log reads through g_winApi.timeGetTime. Tests move it forward to get the time
// stamps they expect.
std::uint32_t g_fakeNow = 0;
std::uint32_t FakeTimeGetTime() {
    return g_fakeNow;
}

// Reads the file in binary, so CR LF pairs and code-page bytes compare exactly as written.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class LogTest : public testing::Test {
  protected:
    // Each test writes to a folder named after itself, so no two tests share a Log.txt. The clock
    // starts at 5000 to show that stamps count from the open, not from zero.
    void SetUp() override {
        folder_ =
            std::filesystem::current_path() / testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder_);
        g_logFile = LOGFILESTATE{};
        CopyString(g_logFile.folder, folder_.c_str());
        g_winApi.timeGetTime = FakeTimeGetTime;
        g_fakeNow = 5000;
    }
    // The clock is unbound and the state cleared so the next test starts without this test's
    // folder or clock.
    void TearDown() override {
        g_winApi.timeGetTime = nullptr;
        g_logFile = LOGFILESTATE{};
    }

    std::string Log() const { return ReadBytes(folder_ / "Log.txt"); }

    std::filesystem::path folder_;
};

TEST_F(LogTest, OpenRecreatesTheFileSoOnlyTheLatestRunRemains) {
    std::ofstream(folder_ / "Log.txt") << "left over from an older run\n";
    // Opening must empty an existing file even when nothing is written.
    OpenLogFile();
    EXPECT_EQ(Log(), "");

    WriteLogText("first run\n");
    OpenLogFile();
    WriteLogText("second run\n");
    // The stamp is 0 because the clock has not moved since the second open.
    EXPECT_EQ(Log(), "0:second run\r\n");
}

TEST_F(LogTest, AWithheldFileIsNeitherRecreatedNorWritten) {
    std::ofstream(folder_ / "Log.txt") << "another copy's run\n";
    // With fileWithheld set, the file from another run stays untouched and the write is dropped.
    g_logFile.fileWithheld = 1;
    OpenLogFile();
    WriteLogText("refused\n");
    EXPECT_EQ(Log(), "another copy's run\n");
}

// Two indents give two tabs and the text lands 234 ms after the open. After one unindent the next
// line has one tab and reads 1234, because stamps count from the open (234 + 1000), not from the
// previous line.
TEST_F(LogTest, LineStartGetsMillisecondsSinceOpenAndOneTabPerIndentLevel) {
    OpenLogFile();
    IndentLog();
    IndentLog();
    g_fakeNow += 234;
    WriteLogText("abc\n");
    g_fakeNow += 1000;
    UnindentLog();
    WriteLogText("def\n");
    EXPECT_EQ(Log(), "234:\t\tabc\r\n1234:\tdef\r\n");
}

// "ab" at 7 ms starts the line and takes its stamp, and "cd\n" finishes it with no new stamp. The
// indent made mid-line shows only on the next line, "\tef" at 17.
TEST_F(LogTest, TextsWithoutLineFeedJoinOneLineWithOneTimeStamp) {
    OpenLogFile();
    g_fakeNow += 7;
    WriteLogText("ab");
    g_fakeNow += 10;
    IndentLog();
    WriteLogText("cd\n");
    WriteLogText("ef\n");
    EXPECT_EQ(Log(), "7:abcd\r\n17:\tef\r\n");
}

TEST_F(LogTest, AnEmptyTextKeepsTheLineOpen) {
    OpenLogFile();
    WriteLogText("ab");
    WriteLogText("");
    WriteLogText("c\n");
    EXPECT_EQ(Log(), "0:abc\r\n");
}

// The clock goes from 0xFFFFFFF0 to 0x10, and unsigned 32-bit subtraction gives 0x20, which is 32
// ms.
TEST_F(LogTest, TimeStampIsTakenWhenTheClockWrapped) {
    g_fakeNow = 0xFFFFFFF0u;
    OpenLogFile();
    g_fakeNow = 0x10;
    WriteLogText("x\n");
    EXPECT_EQ(Log(), "32:x\r\n");
}

TEST_F(LogTest, ShiftJisTextIsWrittenAsItsBytes) {
    OpenLogFile();
    // noTimeStamp drops the "ms:" prefix, so the expected output holds only the text's bytes.
    g_logFile.noTimeStamp = 1;
    WriteLogText("ログ\n");
    EXPECT_EQ(Log(), "\x83\x8D\x83\x4F\r\n");
}

struct LineEndCase {
    const char* name;
    std::string text;
    std::string written;
};

std::string Repeat(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

class LogLineEndTest : public LogTest, public testing::WithParamInterface<LineEndCase> {};

// Bare line feeds become CR LF only up to the first CR LF already in the text. For example,
// "a\r\nb\nc" is written unchanged.
TEST_P(LogLineEndTest, BareLineFeedsBecomeCrLfUntilTheFirstCrLf) {
    OpenLogFile();
    g_logFile.noTimeStamp = 1;
    WriteLogText(GetParam().text.c_str());
    EXPECT_EQ(Log(), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, LogLineEndTest,
    testing::Values(LineEndCase{"LeadingLineFeed", "\nx\n", "\r\nx\r\n"},
                    LineEndCase{"SeveralLines", "a\nb\nc", "a\r\nb\r\nc"},
                    LineEndCase{"StopsAtFirstCrLf", "a\r\nb\nc", "a\r\nb\nc"},
                    LineEndCase{"ConvertsBeforeTheCrLf", "a\nb\r\nc\n", "a\r\nb\r\nc\n"},
                    LineEndCase{"LoneCarriageReturnStays", "a\rb\n", "a\rb\r\n"},
                    // 0x95 0x5C and 0x82 0x0A are not line feeds or separators but single characters.
                    LineEndCase{"DoubleByteCharacters", "\x95\x5C\n\x83\x4F\n", "\x95\x5C\r\n\x83\x4F\r\n"},
                    LineEndCase{"TrailByteIsNoLineFeed", "\x82\x0A\n", "\x82\x0A\r\n"},
                    LineEndCase{"ThreeHundredLineFeeds", std::string(300, '\n'), Repeat("\r\n", 300)},
                    LineEndCase{"LongTextStopsAtCrLf", std::string(299, 'a') + "\n\r\n\n",
                                std::string(299, 'a') + "\r\n\r\n\n"},
                    LineEndCase{"LongestShortText", Repeat("\n", 255), Repeat("\r\n", 255)}),
    [](const testing::TestParamInfo<LineEndCase>& info) { return info.param.name; });

// Unindenting at level 0 leaves the level at 0, and one indent is undone by one unindent.
TEST_F(LogTest, UnindentStopsAtLevelZero) {
    OpenLogFile();
    UnindentLog();
    EXPECT_EQ(g_logFile.indentLevel, 0);
    IndentLog();
    UnindentLog();
    UnindentLog();
    EXPECT_EQ(g_logFile.indentLevel, 0);
}

// Standard error gets the same bytes as the file, including the single stamp and tab for a line
// split over two calls.
TEST_F(LogTest, EveryPieceAlsoReachesTheDebuggerOutput) {
    OpenLogFile();
    IndentLog();
    g_fakeNow += 3;
    testing::internal::CaptureStderr();
    WriteLogText("a\nb");
    WriteLogText("c\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "3:\ta\r\nbc\r\n");
    EXPECT_EQ(Log(), "3:\ta\r\nbc\r\n");
}

// Under a UTF-8 locale the text shown on standard error is recoded, while the file keeps the
// code-page bytes.
TEST_F(LogTest, TheFileStaysShiftJisWhileTheTerminalGetsItsLocalesCharacterSet) {
    const test::ScopedEnvironment locale("LC_ALL", "C.UTF-8");
    OpenLogFile();
    g_logFile.noTimeStamp = 1;
    testing::internal::CaptureStderr();
    WriteLogText("ログ\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\xE3\x83\xAD\xE3\x82\xB0\r\n");
    EXPECT_EQ(Log(), "\x83\x8D\x83\x4F\r\n");
}

// With logOff set, the open still returns 0, but no file appears and standard error stays empty.
TEST_F(LogTest, LogOffCreatesNoFileAndWritesNothingAnywhere) {
    g_logFile.logOff = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(OpenLogFile(), 0);
    WriteLogText("quiet\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "Log.txt"));
}

// Without a bound clock, a write returns -1 and puts nothing in the file.
TEST_F(LogTest, NothingIsWrittenWhileTheMultimediaTimerIsNotBound) {
    OpenLogFile();
    g_winApi.timeGetTime = nullptr;
    EXPECT_EQ(WriteLogText("lost\n"), -1);
    EXPECT_EQ(Log(), "");
}

// Each writer returns -1 even when it writes. The three pieces join one line, and the format
// call's appended line feed ends it.
TEST_F(LogTest, EveryWriterReturnsMinusOneAndThePublicNamePassesTheTextOn) {
    OpenLogFile();
    g_logFile.noTimeStamp = 1;
    EXPECT_EQ(WriteLogText("a"), -1);
    EXPECT_EQ(PutLogText("b"), -1);
    EXPECT_EQ(WriteLogFormat("%d", 42), -1);
    EXPECT_EQ(Log(), "ab42\r\n");
}

TEST_F(LogTest, FormatAppendsALineFeedAndCutsWhatDoesNotFit) {
    OpenLogFile();
    g_logFile.noTimeStamp = 1;
    // Formatted text of 2000 bytes is cut to 1022, then the appended line feed is written as CR
    // LF.
    WriteLogFormat("%s", std::string(2000, 'x').c_str());
    EXPECT_EQ(Log(), std::string(1022, 'x') + "\r\n");
}

TEST_F(LogTest, FormatCutNeverLeavesHalfADoubleByteCharacter) {
    OpenLogFile();
    g_logFile.noTimeStamp = 1;
    // One single byte, then double-byte characters: the cut at 1022 bytes falls on a lead byte.
    WriteLogFormat("x%s", Repeat("\x95\x5C", 600).c_str());
    // The x takes byte 0 and pair k takes bytes 2k-1 and 2k. Pair 511 would start at byte 1021 but
    // end at 1022, past the cut, so all of it is dropped, leaving x and 510 pairs.
    const std::string expected = std::string("x").append(Repeat("\x95\x5C", 510)).append("\r\n");
    EXPECT_EQ(Log(), expected);
}

// A folder already ending in "/" must not get a second separator before the file name.
TEST_F(LogTest, FolderMayEndWithASeparator) {
    CopyString(g_logFile.folder, (folder_.string() + "/").c_str());
    OpenLogFile();
    WriteLogText("x\n");
    EXPECT_EQ(Log(), "0:x\r\n");
}

TEST_F(LogTest, FolderEndingInTrailByteBackslashStillGetsASeparator) {
    // 0x95 0x5C is one character whose trail byte equals '\'.
    const std::filesystem::path named = folder_ / "\x95\x5C";
    std::filesystem::create_directories(named);
    CopyString(g_logFile.folder, named.c_str());
    OpenLogFile();
    WriteLogText("x\n");
    // The file must land inside the named folder, which shows that a separator was added after the
    // trail byte.
    EXPECT_EQ(ReadBytes(named / "Log.txt"), "0:x\r\n");
}

// With datedName set, fileName becomes "Log" and six numbers joined by underscores, and the file
// is written under that name.
TEST_F(LogTest, DatedNameCarriesTheStartsDateAndTime) {
    g_logFile.datedName = 1;
    OpenLogFile();
    WriteLogText("x\n");
    const std::string name = g_logFile.fileName;
    int parts[6] = {};
    ASSERT_EQ(std::sscanf(name.c_str(), "Log%d_%d_%d_%d_%d_%d.txt", &parts[0], &parts[1], &parts[2],
                          &parts[3], &parts[4], &parts[5]),
              6)
        << name;
    // Printing the numbers back without leading zeros must give the same name.
    char rebuilt[64];
    std::snprintf(rebuilt, sizeof(rebuilt), "Log%d_%d_%d_%d_%d_%d.txt", parts[0], parts[1], parts[2],
                  parts[3], parts[4], parts[5]);
    EXPECT_EQ(name, rebuilt);
    EXPECT_EQ(ReadBytes(folder_ / name), "0:x\r\n");
}

// Ways a log file cannot be opened. Each leaves g_logFile naming the file that cannot be opened.
struct UnopenableCase {
    const char* name;
    void (*arrange)(const std::filesystem::path& folder);
};

void NameAMissingFolder(const std::filesystem::path& folder) {
    CopyString(g_logFile.folder, (folder / "missing").c_str());
}

// Creates and removes a probe file to learn whether the folder's permissions actually stop file
// creation.
bool CanCreateFileIn(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / "probe";
    const bool created = std::ofstream(probe).is_open();
    std::filesystem::remove(probe);
    return created;
}

// Where write permission does not stop the writer (root), a directory takes the file's name, so that the
// open fails from the read-only folder all the same.
void MakeTheFolderReadOnly(const std::filesystem::path& folder) {
    // Only read and search permission remain for the owner.
    std::filesystem::permissions(folder,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (CanCreateFileIn(folder)) std::filesystem::create_directory(folder / "Log.txt");
}

// The folder path names a regular file, so no file can be created beneath it.
void NameAFileAsTheFolder(const std::filesystem::path& folder) {
    std::ofstream(folder / "plain") << "not a folder";
    CopyString(g_logFile.folder, (folder / "plain").c_str());
}

// A directory named Log.txt takes the place where the file would be opened.
void PutAFolderInTheFilesPlace(const std::filesystem::path& folder) {
    std::filesystem::create_directory(folder / "Log.txt");
}

class UnopenableLogTest : public LogTest, public testing::WithParamInterface<UnopenableCase> {
  protected:
    // Write permission is restored so the folder can be cleaned up and reused after a read-only
    // case.
    void TearDown() override {
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
        LogTest::TearDown();
    }

    // The path the writer failed to open, built from the folder and file name it left in
    // g_logFile.
    std::string LogPath() const { return std::string(g_logFile.folder) + "/" + g_logFile.fileName; }
};

TEST_P(UnopenableLogTest, SaysSoOnceOnStandardErrorAndMirrorsTheLinesThere) {
    GetParam().arrange(folder_);
    OpenLogFile();
    testing::internal::CaptureStderr();
    EXPECT_EQ(WriteLogText("first\n"), -1);
    g_fakeNow += 5;
    EXPECT_EQ(WriteLogText("second\n"), -1);
    const std::string shown = testing::internal::GetCapturedStderr();

    // The path appears exactly once, before the first mirrored line. Both lines then follow with
    // their stamps, 0 and 5.
    const std::size_t notice = shown.find(LogPath());
    ASSERT_NE(notice, std::string::npos) << shown;
    EXPECT_EQ(shown.find(LogPath(), notice + 1), std::string::npos) << shown;
    const std::size_t first = shown.find("0:first\r\n");
    EXPECT_NE(first, std::string::npos) << shown;
    EXPECT_LT(notice, first);
    EXPECT_NE(shown.find("5:second\r\n", first), std::string::npos) << shown;
    // No regular file may exist at the failed path, and the missing folder must not have been
    // created.
    EXPECT_FALSE(std::filesystem::is_regular_file(LogPath()));
    // The writer never makes the folder it was given.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "missing"));
}

INSTANTIATE_TEST_SUITE_P(Folders, UnopenableLogTest,
                         testing::Values(UnopenableCase{"MissingFolder", NameAMissingFolder},
                                         UnopenableCase{"ReadOnlyFolder", MakeTheFolderReadOnly},
                                         UnopenableCase{"FolderIsAFile", NameAFileAsTheFolder},
                                         UnopenableCase{"FileNameIsAFolder", PutAFolderInTheFilesPlace}),
                         [](const testing::TestParamInfo<UnopenableCase>& info) { return info.param.name; });

TEST_F(LogTest, AReopenedLogThatStillCannotBeOpenedSaysSoAgain) {
    NameAMissingFolder(folder_);
    OpenLogFile();
    testing::internal::CaptureStderr();
    WriteLogText("x\n");
    // Each open starts afresh, so a second failed open prints the path a second time.
    OpenLogFile();
    WriteLogText("y\n");
    const std::string shown = testing::internal::GetCapturedStderr();
    const std::string path = std::string(g_logFile.folder) + "/Log.txt";
    const std::size_t notice = shown.find(path);
    ASSERT_NE(notice, std::string::npos) << shown;
    EXPECT_NE(shown.find(path, notice + 1), std::string::npos) << shown;
}

}  // namespace
}  // namespace vorna
