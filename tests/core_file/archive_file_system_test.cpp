/*
 * Checks the stream layer that reads game data either from a folder on disk or from a packed
 * archive named after that folder. The archive is built from the GameTree description with
 * BuildArchiveImage. SetUp resets the file-system ops and the start-up directory and removes
 * leftover folders and archives. The tests then go through OpenStream, ReadStream, SeekStream and
 * the search calls. TearDown forgets the remembered archive, drops unused archives and checks that
 * no stream is left open. All paths are relative to the current directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/file/archive_cache.h"
#include "core/file/archive_file_system.h"
#include "core/file/file_system.h"
#include "core/file/find_result.h"
#include "core/file/plain_file_system.h"
#include "core_archive/archive_fixture.h"

namespace vorna {
namespace {

namespace fs = std::filesystem;

// A small stand-in for the game's data folder, with the sizes that matter.
ARCHIVESOURCE GameTree() {
    // The tree holds an empty file, a one-byte file, a 10 KiB file and a 90000-byte file. Reads
    // therefore range from none at all to many 1000-byte pieces in ReadWhole.
    return test::DirNode(
        "",
        {test::DirNode("image", {test::FileNode("block1.bmp", test::RandomBytes(10 * 1024, 1)),
                                 test::FileNode("Player.png", test::DistantRepeats(2))}),
         test::DirNode("mapdata", {test::FileNode("map1.txt", test::TextBytes("0,0,1\r\n1,1,0\r\n"))}),
         test::DirNode("enemydata", {test::FileNode("enemy1.txt", {'e'})}),
         test::DirNode("music", {test::FileNode("se_fall.wav", {}),
                                 test::FileNode("bgm_stage1.mp3", std::vector<std::uint8_t>(90000, 0x55))})});
}

// Reads in 1000-byte pieces until a read returns 0, then checks that the end flag is set and that
// the stream closes. If the open fails, it records the failure and returns nothing.
std::vector<std::uint8_t> ReadWhole(const std::string& path) {
    const STREAMVALUE stream = OpenStream(path.c_str(), 0, 1, 0);
    EXPECT_NE(stream, 0u) << path;
    std::vector<std::uint8_t> bytes;
    if (stream == 0) return bytes;
    std::uint8_t piece[1000];
    std::size_t got;
    while ((got = ReadStream(piece, 1, sizeof piece, stream)) > 0)
        bytes.insert(bytes.end(), piece, piece + got);
    EXPECT_NE(IsStreamAtEnd(stream), 0);
    EXPECT_EQ(CloseStream(stream), 0);
    return bytes;
}

class ArchiveFileSystemTest : public testing::Test {
  protected:
    void SetUp() override {
        SetFileSystemOps(nullptr);
        SetStartUpDirectory(nullptr);
        // Archives are removed in several letter cases, because tests write them under different
        // names.
        for (const char* leftover : {"resource", "resource-away", "Resource"}) fs::remove_all(leftover);
        fs::remove_all("Resource.vna");
        fs::remove_all("resource.vna");
        fs::remove_all("RESOURCE.VNA");
    }
    void TearDown() override {
        ForgetRememberedArchive();
        // Dropping unused archives is done under the archive lock. Afterwards a count other than 0
        // means some test left a stream open.
        LockArchiveFileSystem();
        DropUnusedArchives();
        UnlockArchiveFileSystem();
        EXPECT_EQ(CountOpenFiles(), 0);
    }

    static void PackResource(const std::string& archiveName, const ARCHIVEWRITEOPTIONS& options) {
        test::WriteBytes(archiveName, BuildArchiveImage(GameTree(), options));
    }
};

// With the folder renamed away, every file reads through the archive exactly as from the folder, and
// the archive is found whatever the case of its name on disk or of the path asked for.
TEST_F(ArchiveFileSystemTest, ArchiveStandsInForTheFolder) {
    test::WriteTree(GameTree(), "resource");
    std::vector<std::pair<std::string, const ARCHIVESOURCE*>> files;
    const ARCHIVESOURCE tree = GameTree();
    test::CollectFiles(tree, "resource", files);
    std::map<std::string, std::vector<std::uint8_t>> fromFolder;
    for (const auto& [path, file] : files) {
        // Reading from the folder first gives the reference bytes the archive must match.
        fromFolder[path] = ReadWhole(path);
        EXPECT_EQ(fromFolder[path], file->data) << path;
    }
    // With the folder gone, the only source for these paths is the archive.
    fs::rename("resource", "resource-away");

    for (const char* archiveName : {"resource.vna", "RESOURCE.VNA", "Resource.vna"}) {
        for (int version : {1, 3, 4}) {
            ARCHIVEWRITEOPTIONS options;
            options.version = version;
            PackResource(archiveName, options);
            for (const auto& [path, file] : files) {
                EXPECT_EQ(ReadWhole(path), fromFolder[path]) << archiveName << " v" << version << " " << path;
            }
            // A path with different case and backslashes still finds the same entry.
            EXPECT_EQ(ReadWhole("Resource\\MapData\\MAP1.TXT"), fromFolder["resource/mapdata/map1.txt"]);
            fs::remove(archiveName);
            // TearDown is called by hand so that the next archive name or version is not served
            // from the previous one still held open.
            TearDown();
        }
    }
}

TEST_F(ArchiveFileSystemTest, TheArchiveWinsOverTheFolder) {
    test::WriteTree(GameTree(), "resource");
    test::WriteBytes("resource/only-on-disk.txt", test::TextBytes("disk"));
    PackResource("resource.vna", {});
    // The file exists in the folder but not in the archive. Once the archive is present, the whole
    // folder is read from the archive and the file is not found.
    EXPECT_EQ(OpenStream("resource/only-on-disk.txt", 0, 1, 0), 0u);
    const STREAMVALUE stream = OpenStream("resource/enemydata/enemy1.txt", 0, 1, 0);
    ASSERT_NE(stream, 0u);
    // Archive streams carry all four top bits set in the low 32-bit word.
    EXPECT_EQ(stream & 0xF0000000u, 0xF0000000u);
    EXPECT_EQ(CloseStream(stream), 0);
    // Closing the same stream a second time is refused.
    EXPECT_EQ(CloseStream(stream), -1);
    // Paths outside any archive still come from the disk.
    test::WriteBytes("plain.txt", test::TextBytes("plain"));
    EXPECT_EQ(ReadWhole("plain.txt"), test::TextBytes("plain"));
}

TEST_F(ArchiveFileSystemTest, CacheKeepsArchivesUntilItEnds) {
    PackResource("resource.vna", {});
    ShutDownArchiveCache();
    EXPECT_EQ(StartUpArchiveCache(), 0);
    // Starting the cache while it is already running is refused.
    EXPECT_EQ(StartUpArchiveCache(), -1);
    const STREAMVALUE stream = OpenStream("resource/mapdata/map1.txt", 0, 1, 0);
    ASSERT_NE(stream, 0u);
    CloseStream(stream);
    // Closing the last file leaves the archive in the cache; only ShutDownArchiveCache empties it.
    EXPECT_EQ(CountCachedArchives(), 1) << "an archive stays open after its last file";
    EXPECT_EQ(ShutDownArchiveCache(), 0);
    EXPECT_EQ(CountCachedArchives(), 0);
    EXPECT_EQ(ShutDownArchiveCache(), -1);
    // The first open starts the cache again on its own.
    EXPECT_EQ(ReadWhole("resource/enemydata/enemy1.txt"), std::vector<std::uint8_t>{'e'});
}

// With the start-up directory set to the game subfolder, the archive one level above is not
// probed, so the open fails. Clearing the setting finds the archive again.
TEST_F(ArchiveFileSystemTest, ProbingStaysBelowTheStartUpDirectory) {
    PackResource("resource.vna", {});
    fs::create_directories("game");
    ASSERT_EQ(SetStartUpDirectory((fs::current_path() / "game").c_str()), 0);
    EXPECT_EQ(OpenStream("resource/mapdata/map1.txt", 0, 1, 0), 0u);
    ASSERT_EQ(SetStartUpDirectory(nullptr), 0);
    const STREAMVALUE stream = OpenStream("resource/mapdata/map1.txt", 0, 1, 0);
    EXPECT_NE(stream, 0u);
    CloseStream(stream);
}

TEST_F(ArchiveFileSystemTest, ArchivedReadsCountWholeElementsAndClampSeeks) {
    PackResource("resource.vna", {});
    const STREAMVALUE stream = OpenStream("resource/image/block1.bmp", 0, 1, 0);
    ASSERT_NE(stream, 0u);
    const std::int32_t size = 10 * 1024;
    std::vector<std::uint8_t> buffer(64);
    // A seek past the end is clamped to the size: the position becomes 10240.
    EXPECT_EQ(SeekStream(stream, size + 10, kSeekStart), 0);
    EXPECT_EQ(TellStream(stream), size);
    EXPECT_EQ(ReadStream(buffer.data(), 1, 1, stream), 0u);
    EXPECT_NE(IsStreamAtEnd(stream), 0);
    EXPECT_EQ(SeekStream(stream, -10, kSeekEnd), 0);
    EXPECT_EQ(IsStreamAtEnd(stream), 0);
    // Ten bytes remain and each element is 4 bytes, so 2 whole elements are counted. The position
    // still reaches the size, so the partial bytes are consumed as well.
    EXPECT_EQ(ReadStream(buffer.data(), 4, 3, stream), 2u) << "a final partial element is not counted";
    EXPECT_EQ(TellStream(stream), size);
    // A seek before the start is clamped to 0.
    EXPECT_EQ(SeekStream(stream, -5, kSeekStart), 0);
    EXPECT_EQ(TellStream(stream), 0);
    // A read with element size 0 returns 0 and leaves the stream idle.
    EXPECT_EQ(ReadStream(buffer.data(), 0, 3, stream), 0u);
    EXPECT_NE(IsStreamIdle(stream), 0);
    CloseStream(stream);
}

TEST_F(ArchiveFileSystemTest, ForeignStreamValuesAreRefused) {
    test::WriteBytes("plain.txt", test::TextBytes("plain"));
    SetFileSystemOps(&kPlainFileSystemOps);
    const STREAMVALUE plain = OpenStream("plain.txt", 0, 1, 0);
    ASSERT_NE(plain, 0u);
    SetFileSystemOps(nullptr);
    const char data[4] = {};
    const STREAMVALUE memory = OpenMemoryStream(data, sizeof data);
    char buffer[8];
    // Under the default ops, every one of these is refused: a stream opened under the plain ops, a
    // memory stream, 0, values that carry the archive tag but were never opened, and a value with
    // a bit set above the low 32.
    for (STREAMVALUE value : {plain, memory, STREAMVALUE{0}, STREAMVALUE{0xF0000000u | 40000u},
                              STREAMVALUE{0xF0000005u}, STREAMVALUE{0x1F0000000ull}}) {
        EXPECT_EQ(TellStream(value), -1) << std::hex << value;
        EXPECT_EQ(SeekStream(value, 0, kSeekStart), -1);
        EXPECT_EQ(ReadStream(buffer, 1, 1, value), 0u);
        EXPECT_EQ(CloseStream(value), -1);
    }
    CloseMemoryStream(memory);
    // The plain stream is still usable once its own ops are back in place.
    SetFileSystemOps(&kPlainFileSystemOps);
    EXPECT_EQ(ReadStream(buffer, 1, 5, plain), 5u);
    EXPECT_EQ(CloseStream(plain), 0);
    SetFileSystemOps(nullptr);
}

// Collects the names until FindNextStreamFile stops returning 0. Closing the same search twice is
// refused.
std::vector<std::string> SearchNames(const char* pattern) {
    std::vector<std::string> names;
    FINDRESULT result;
    const SEARCHVALUE search = FindFirstStreamFile(pattern, &result);
    if (search == kNoSearch) return names;
    do {
        names.push_back(result.name);
    } while (FindNextStreamFile(search, &result) == 0);
    EXPECT_EQ(FindCloseStreamFile(search), 0);
    EXPECT_EQ(FindCloseStreamFile(search), -1);
    return names;
}

TEST_F(ArchiveFileSystemTest, SearchesReachIntoArchivesAndFolders) {
    using Names = std::vector<std::string>;
    test::WriteTree(GameTree(), "resource");
    // On disk, the folder names and the extension in the pattern match regardless of case. The
    // disk's own order is not fixed, which is why the music list below is sorted.
    Names onDisk = SearchNames("resource/image/*.PNG");
    EXPECT_EQ(onDisk, Names{"Player.png"});
    onDisk = SearchNames("RESOURCE/MUSIC/*.*");
    std::sort(onDisk.begin(), onDisk.end());
    EXPECT_EQ(onDisk, (Names{".", "..", "bgm_stage1.mp3", "se_fall.wav"}));
    EXPECT_EQ(SearchNames("resource/none/*"), Names{});

    fs::rename("resource", "resource-away");
    PackResource("resource.vna", {});
    EXPECT_EQ(SearchNames("resource/image/*.PNG"), Names{"Player.png"});
    // Table order, as packed.
    EXPECT_EQ(SearchNames("resource/music/*"), (Names{".", "..", "se_fall.wav", "bgm_stage1.mp3"}));
    // Searching the archive's top folder gives "." and the folder names in table order, with no
    // "..".
    EXPECT_EQ(SearchNames("resource/*"), (Names{".", "image", "mapdata", "enemydata", "music"}));
    EXPECT_EQ(SearchNames("resource/image/*.gif"), Names{});
}

TEST_F(ArchiveFileSystemTest, PlainSetReadsOnlyTheDisk) {
    PackResource("resource.vna", {});
    test::WriteBytes("Resource/Image/Block1.BMP", test::TextBytes("disk bytes"));
    // With the plain ops, the archive is ignored. The file written to the disk is read, and a file
    // that exists only in the archive is not found.
    SetFileSystemOps(&kPlainFileSystemOps);
    EXPECT_EQ(ReadWhole("resource/image/block1.bmp"), test::TextBytes("disk bytes"));
    EXPECT_EQ(OpenStream("resource/mapdata/map1.txt", 0, 1, 0), 0u);
    char cwd[kMaxPath];
    EXPECT_EQ(GetStreamCurrentDirectory(cwd), 0);
    // Changing the current directory accepts backslashes and a different letter case, and later
    // relative opens resolve against it. A folder that does not exist is refused with -1.
    EXPECT_EQ(SetStreamCurrentDirectory("resource\\IMAGE"), 0);
    EXPECT_EQ(ReadWhole("BLOCK1.bmp"), test::TextBytes("disk bytes"));
    EXPECT_EQ(SetStreamCurrentDirectory(cwd), 0);
    EXPECT_EQ(SetStreamCurrentDirectory("no-such-folder"), -1);
    SetFileSystemOps(nullptr);
}

}  // namespace
}  // namespace vorna
