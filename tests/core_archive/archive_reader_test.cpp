/*
 * Builds images of the sample tree and reads them back in every open mode, version, compression
 * setting and key. It also checks lookups, directory changes, name comparison by code page,
 * searches, wildcard matching and the tree walk. OpenedArchive does the opening. In memory it
 * gives the reader its own copy of the image; otherwise it writes the image to a file and opens
 * that. Its destructor releases the archive. Several tests check that currentDir is back at 0, the
 * root, after lookups and searches.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/archive/archive.h"
#include "core/archive/archive_walk.h"
#include "core/file/archived_file.h"
#include "core/file/find_result.h"
#include "core_archive/archive_fixture.h"

namespace vorna {
namespace {

// InMemory reads a buffer the caller owns. Whole and WholeAsync differ only in the last argument
// passed to OpenArchiveWhole. OnDemand goes through OpenArchiveOnDemand.
enum class Mode { InMemory, Whole, WholeAsync, OnDemand };

const char* ModeName(Mode mode) {
    switch (mode) {
        case Mode::InMemory:
            return "in memory";
        case Mode::Whole:
            return "whole";
        case Mode::WholeAsync:
            return "whole, asynchronous";
        default:
            return "on demand";
    }
}

// An archive opened in one of the three modes; in memory it reads the test's own copy of the image.
class OpenedArchive {
  public:
    // image_ is declared before archive_. The in-memory reader unscrambles this copy in place, so
    // it must outlive the archive; it is destroyed only after the destructor has released the
    // archive.
    OpenedArchive(const std::vector<std::uint8_t>& image, Mode mode, const char* keyString = nullptr)
        : image_(image) {
        // Clearing first matters, because opening a record that is still in use returns -1.
        ClearArchive(&archive_);
        if (mode == Mode::InMemory) {
            result_ = OpenArchiveInMemory(&archive_, image_.data(), image_.size(), keyString);
            return;
        }
        // All file modes use one name in the working directory, so each construction overwrites
        // the previous image.
        test::WriteBytes("test.vna", image);
        if (mode == Mode::OnDemand) {
            result_ = OpenArchiveOnDemand(&archive_, "test.vna", keyString);
        } else {
            result_ = OpenArchiveWhole(&archive_, "test.vna", keyString, mode == Mode::WholeAsync);
        }
    }
    ~OpenedArchive() { ReleaseArchive(&archive_); }

    int result() const { return result_; }
    ARCHIVE* get() { return &archive_; }

    // The whole content of a file, read in uneven pieces; false when it cannot be opened.
    bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out) {
        ARCHIVESTREAM stream;
        if (OpenArchivedFile(&stream, &archive_, path.c_str(), 0) != 0) return false;
        out.clear();
        // 777 is not a power of two, so reads end at uneven places inside the stored or decoded
        // data.
        std::uint8_t piece[777];
        std::size_t got;
        // A read returning 0 marks the end, and an empty file ends on the first read.
        while ((got = ReadArchivedFile(&stream, piece, sizeof piece)) > 0)
            out.insert(out.end(), piece, piece + got);
        CloseArchivedFile(&stream);
        return true;
    }

  private:
    std::vector<std::uint8_t> image_;
    ARCHIVE archive_;
    int result_ = -1;
};

// secondKey picks the writer's second key. keyString goes to both the writer and the opener. The
// second key is opened with no key string, so the reader must try that key by itself.
struct KeyChoice {
    const char* what;
    bool secondKey;
    const char* keyString;
};

TEST(ArchiveReader, EveryFileReadsBackInEveryVersionModeAndKey) {
    const ARCHIVESOURCE tree = test::SampleTree();
    std::vector<std::pair<std::string, const ARCHIVESOURCE*>> files;
    test::CollectFiles(tree, "", files);
    const KeyChoice keys[] = {
        {"default key", false, nullptr}, {"second key", true, nullptr}, {"key string", false, "secret"}};

    // 3 versions × 2 settings × 3 keys × 4 modes give 72 opens, each reading all 7 files of the
    // sample tree.
    for (int version : {1, 3, 4}) {
        for (bool compress : {false, true}) {
            for (const KeyChoice& key : keys) {
                ARCHIVEWRITEOPTIONS options;
                options.version = version;
                options.compress = compress;
                options.secondKey = key.secondKey;
                options.keyString = key.keyString;
                const std::vector<std::uint8_t> image = BuildArchiveImage(tree, options);
                ASSERT_FALSE(image.empty());
                for (Mode mode : {Mode::InMemory, Mode::Whole, Mode::WholeAsync, Mode::OnDemand}) {
                    SCOPED_TRACE(testing::Message()
                                 << "version " << version << (compress ? " compressed " : " stored ")
                                 << key.what << ", " << ModeName(mode));
                    OpenedArchive archive(image, mode, key.keyString);
                    ASSERT_EQ(archive.result(), 0);
                    for (const auto& [path, file] : files) {
                        std::vector<std::uint8_t> content;
                        ASSERT_TRUE(archive.ReadFile(path, content)) << path;
                        EXPECT_EQ(content, file->data) << path;
                    }
                }
            }
        }
    }
}

TEST(ArchiveReader, CompressionIsUsedOnlyWhereItShrinks) {
    ARCHIVEWRITEOPTIONS options;
    const std::vector<std::uint8_t> image = BuildArchiveImage(test::SampleTree(), options);
    OpenedArchive archive(image, Mode::InMemory);
    ASSERT_EQ(archive.result(), 0);
    ARCHIVEFILE entry;
    // Default options compress run.bin, whose 70000 equal bytes shrink, while the 10 KB of noise
    // in A.png and the empty file stay stored. The upper-case paths also rely on lookups ignoring
    // case.
    ASSERT_EQ(FindArchiveFile("DATA/RUN.BIN", archive.get(), &entry), 0);
    EXPECT_TRUE(IsArchiveFileCompressed(archive.get(), &entry));
    ASSERT_EQ(FindArchiveFile("DATA/IMG/A.PNG", archive.get(), &entry), 0);
    EXPECT_FALSE(IsArchiveFileCompressed(archive.get(), &entry));
    ASSERT_EQ(FindArchiveFile("EMPTY.BIN", archive.get(), &entry), 0);
    EXPECT_FALSE(IsArchiveFileCompressed(archive.get(), &entry));
}

TEST(ArchiveReader, CallersImageIsGivenBackUnchanged) {
    ARCHIVEWRITEOPTIONS options;
    std::vector<std::uint8_t> image = BuildArchiveImage(test::SampleTree(), options);
    const std::vector<std::uint8_t> original = image;

    ARCHIVE archive;
    ClearArchive(&archive);
    ASSERT_EQ(OpenArchiveInMemory(&archive, image.data(), image.size(), nullptr), 0);
    // The reader works on the caller's buffer, not on a copy.
    EXPECT_EQ(GetArchiveImage(&archive), image.data());
    EXPECT_NE(image, original);  // unscrambled in place while open
    // A second open on the same record is refused with -1 and leaves the first open in place.
    EXPECT_EQ(OpenArchiveInMemory(&archive, image.data(), image.size(), nullptr), -1) << "record in use";
    ReleaseArchive(&archive);
    // Releasing scrambles the buffer back, so the caller ends up with the exact bytes it passed
    // in.
    EXPECT_EQ(image, original);

    // Version 5, written under the scrambling of byte 2.
    std::uint8_t key[kArchiveKeyBytes];
    DeriveArchiveKey(nullptr, key);
    // At offset 0 byte 2 is XORed with key[2], so writing 5 ^ key[2] makes the unscrambled version
    // byte read 5.
    image[2] = static_cast<std::uint8_t>(5 ^ key[2]);
    const std::vector<std::uint8_t> refused = image;
    EXPECT_EQ(OpenArchiveInMemory(&archive, image.data(), image.size(), nullptr), -1);
    // A refused open leaves the buffer as it was given.
    EXPECT_EQ(image, refused);
}

TEST(ArchiveReader, MagicMustMatchOneOfTheKeys) {
    ARCHIVEWRITEOPTIONS options;
    options.keyString = "other";
    const std::vector<std::uint8_t> image = BuildArchiveImage(test::SampleTree(), options);
    for (Mode mode : {Mode::InMemory, Mode::OnDemand, Mode::Whole}) {
        // The image is written under "other", so without a key string neither the default key nor
        // the second key matches its magic.
        OpenedArchive withoutKey(image, mode);
        EXPECT_EQ(withoutKey.result(), -1) << ModeName(mode);
        OpenedArchive withKey(image, mode, "other");
        EXPECT_EQ(withKey.result(), 0) << ModeName(mode);
    }
    // Two bytes are too few to hold a header.
    const std::vector<std::uint8_t> tiny = {'V', 'N'};
    OpenedArchive tooShort(tiny, Mode::InMemory);
    EXPECT_EQ(tooShort.result(), -1);
    OpenedArchive missing({}, Mode::OnDemand);
    ARCHIVE none;
    ClearArchive(&none);
    EXPECT_EQ(OpenArchiveOnDemand(&none, "no-such.vna", nullptr), -1);
}

TEST(ArchiveReader, LookupsFollowFoldersAndIgnoreCase) {
    ARCHIVEWRITEOPTIONS stored;
    stored.compress = false;
    const std::vector<std::uint8_t> image = BuildArchiveImage(test::SampleTree(), stored);
    OpenedArchive archive(image, Mode::OnDemand);
    ASSERT_EQ(archive.result(), 0);
    struct Lookup {
        const char* path;
        bool found;
    };
    // Both separators, a leading '/', "." and ".." are accepted. A folder is not found as a file,
    // and neither is a path ending in '/' or one that passes through a file.
    const Lookup lookups[] = {
        {"DATA\\IMG\\A.PNG", true},
        {"data/img/a.png", true},
        {"Data/Img/b.png", true},
        {"/data/img/a.png", true},
        {"data/./img/a.png", true},
        {"data/img/../img/a.png", true},
        {"one.txt", true},
        {"DATA\\IMG", false},
        {"DATA", false},
        {"DATA/IMG/", false},
        {"DATA/IMG/NONE.PNG", false},
        {"ONE.TXT/X", false},
        {"DATA/FAR.BIN/A.PNG", false},
        {"NOPE/A.PNG", false},
        {"", false},
    };
    for (const Lookup& lookup : lookups) {
        ARCHIVEFILE entry;
        EXPECT_EQ(FindArchiveFile(lookup.path, archive.get(), &entry), lookup.found ? 0 : -1) << lookup.path;
        // A lookup must not leave the archive in the folder it walked to.
        EXPECT_EQ(archive.get()->currentDir, 0u) << lookup.path << " left the current directory";
    }

    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    ASSERT_EQ(LocateArchiveFile(archive.get(), "DATA/IMG/B.PNG", &offset, &size), 0);
    // 20 is the length of "pixels pixels pixels". The image is stored uncompressed, so this is
    // also its size in the image.
    EXPECT_EQ(size, 20u);
    std::vector<std::uint8_t> raw(image.begin() + static_cast<std::ptrdiff_t>(offset),
                                  image.begin() + static_cast<std::ptrdiff_t>(offset + size));
    // The offset points into the scrambled image, and scrambling depends on position, so the raw
    // bytes are unscrambled with that same offset.
    ScrambleArchiveBytes(raw.size(), raw.data(), offset, archive.get()->key);
    EXPECT_EQ(std::string(raw.begin(), raw.end()), "pixels pixels pixels");
}

TEST(ArchiveReader, ChangingDirectoriesRestoresOnlyWhenAsked) {
    const std::vector<std::uint8_t> image = BuildArchiveImage(test::SampleTree(), {});
    OpenedArchive archive(image, Mode::InMemory);
    ASSERT_EQ(archive.result(), 0);
    ARCHIVE* a = archive.get();
    ARCHIVENAMEKEY key;
    // The third argument says whether the current folder is restored when the change fails.
    EXPECT_EQ(ChangeArchiveDir(a, "..", 0, &key), -1) << "no parent at the root";
    ASSERT_EQ(ChangeArchiveDir(a, "data/img", 0, &key), 0);
    const std::uint32_t img = a->currentDir;
    EXPECT_EQ(ChangeArchiveDir(a, "..", 0, &key), 0);
    // From Data/Img, ".." moves up to Data.
    EXPECT_NE(a->currentDir, img);
    EXPECT_EQ(ChangeArchiveDir(a, "/", 0, &key), 0);
    EXPECT_EQ(a->currentDir, 0u);
    // Stops at the missing component: the folder reached stays current unless restoring was asked.
    EXPECT_EQ(ChangeArchiveDir(a, "data/none/img", 0, &key), -1);
    EXPECT_NE(a->currentDir, 0u);
    EXPECT_EQ(ChangeArchiveDir(a, "/", 0, &key), 0);
    EXPECT_EQ(ChangeArchiveDir(a, "data/none/img", 1, &key), -1);
    EXPECT_EQ(a->currentDir, 0u);
}

// A Korean lead byte followed by a lower-case letter is one character: the letter is not upper-cased.
TEST(ArchiveReader, NamesCompareByTheArchivesCodePage) {
    // Byte 0xB0 followed by a lower-case 'a'.
    const std::string korean =
        "\xB0"
        "a.txt";
    ARCHIVESOURCE tree = test::DirNode("", {test::FileNode(korean, test::TextBytes("k"))});
    for (std::uint32_t codePage : {949u, 932u}) {
        ARCHIVEWRITEOPTIONS options;
        options.codePage = codePage;
        OpenedArchive archive(BuildArchiveImage(tree, options), Mode::InMemory);
        ASSERT_EQ(archive.result(), 0);
        ARCHIVEFILE entry;
        EXPECT_EQ(FindArchiveFile(korean.c_str(), archive.get(), &entry), 0) << codePage;
        const int upperFound = FindArchiveFile(
            "\xB0"
            "A.TXT",
            archive.get(), &entry);
        // Under 949, 0xB0 is a lead byte, so "\xB0a" is one character and "\xB0A.TXT" does not
        // match. Under 932 the upper-case form is found, so there the 'a' is compared as a letter.
        EXPECT_EQ(upperFound, codePage == 949 ? -1 : 0) << codePage;
    }
}

std::vector<std::string> SearchNames(ARCHIVE* archive, const char* pattern) {
    std::vector<std::string> names;
    FINDRESULT result;
    // A null search means nothing matched; otherwise result already holds the first match.
    ARCHIVESEARCH* search = BeginArchiveSearch(archive, pattern, &result);
    if (search == nullptr) return names;
    do {
        names.push_back(result.name);
    } while (NextArchiveMatch(search, &result) == 0 && ++search->position > 0);
    EndArchiveSearch(search);
    return names;
}

TEST(ArchiveReader, SearchesListDotsThenMatchesInStoredCase) {
    const std::vector<std::uint8_t> image = BuildArchiveImage(test::SampleTree(), {});
    OpenedArchive archive(image, Mode::OnDemand);
    ASSERT_EQ(archive.result(), 0);
    using Names = std::vector<std::string>;
    // Matching ignores case, but names come back as stored. "." and ".." lead a folder's full
    // listing, while the root lists "." without "..".
    EXPECT_EQ(SearchNames(archive.get(), "data/img/*.PNG"), (Names{"A.png", "b.PNG"}));
    EXPECT_EQ(SearchNames(archive.get(), "data/img/*"), (Names{".", "..", "A.png", "b.PNG", "note.txt"}));
    // After the dots, entries come in the tree's order, with files and folders mixed.
    EXPECT_EQ(SearchNames(archive.get(), "*"), (Names{".", "Empty.bin", "one.txt", "Data"}));
    EXPECT_EQ(SearchNames(archive.get(), "data\\i?g"), (Names{"Img"}));
    EXPECT_EQ(SearchNames(archive.get(), "data/img/*.gif"), Names{});
    // A missing folder gives no results, and none of these searches moves currentDir.
    EXPECT_EQ(SearchNames(archive.get(), "nowhere/*"), Names{});
    EXPECT_EQ(archive.get()->currentDir, 0u);

    FINDRESULT result;
    ARCHIVESEARCH* search = BeginArchiveSearch(archive.get(), "DATA/FAR.BIN", &result);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(result.isDirectory, 0);
    // 4096 + 100000 + 4096 = 108192 bytes, so sizeHigh is 0.
    EXPECT_EQ(result.sizeLow, test::DistantRepeats(11).size());
    EXPECT_EQ(result.sizeHigh, 0u);
    EXPECT_GT(result.lastWriteDate.year, 2000);
    EndArchiveSearch(search);
}

TEST(ArchiveReader, LongStoredNamesAreCutToTheResult) {
    const std::string longName(300, 'n');
    ARCHIVESOURCE tree = test::DirNode("", {test::FileNode(longName, {1, 2, 3})});
    OpenedArchive archive(BuildArchiveImage(tree, {}), Mode::InMemory);
    ASSERT_EQ(archive.result(), 0);
    FINDRESULT result;
    // Filling the result with 0x55 exposes a name left without its terminator.
    std::memset(&result, 0x55, sizeof result);
    ARCHIVESEARCH* search = BeginArchiveSearch(archive.get(), "N*", &result);
    ASSERT_NE(search, nullptr);
    // The 300 stored characters are cut to the field's size less one, which leaves room for the
    // terminating zero.
    EXPECT_EQ(std::string(result.name), longName.substr(0, sizeof result.name - 1));
    EXPECT_EQ(result.sizeLow, 3u);
    EndArchiveSearch(search);
}

TEST(ArchiveWildcard, StarBacktracksAndNeedsACharacterAtTheEnd) {
    ARCHIVE archive;
    ClearArchive(&archive);
    // With charCodeType 1, "\x82\xA0" counts as one character, as the cases using it show.
    archive.charCodeType = 1;
    struct Case {
        const char* name;
        const char* pattern;
        int expected;
    };
    // A trailing '*' needs at least one character after a prefix, yet an empty name matches a bare
    // "*". Two-byte characters that differ in their second byte do not match.
    const Case cases[] = {
        {"A", "A*", -1},
        {"AB", "A*", 0},
        {"ABC", "A?C", 0},
        {"ABC", "A?", -1},
        {"A.B.PNG", "*.PNG", 0},
        {"a.b.png", "*.PNG", 0},
        {"A.PNG.X", "*.PNG", -1},
        {"", "*", 0},
        {"ABC", "*", 0},
        {"ABC", "**C", 0},
        {"AXBXC", "A*B*C", 0},
        {"AC", "A*B*C", -1},
        {"\x82\xA0.TXT", "?.TXT", 0},
        {"\x82\xA0.TXT", "\x82\xA0*", 0},
        {"\x82\xA1", "\x82\xA0", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchWildcard(c.name, c.pattern, &archive), c.expected) << c.name << " ~ " << c.pattern;
    }
}

// Counts each entry the walk visits.
bool CountEntry(const char*, const ARCHIVEFILE&, void* count) {
    ++*static_cast<int*>(count);
    return true;
}

TEST(ArchiveWalk, VisitsEveryEntryOnce) {
    OpenedArchive archive(BuildArchiveImage(test::SampleTree(), {}), Mode::InMemory);
    ASSERT_EQ(archive.result(), 0);
    int count = 0;
    EXPECT_EQ(WalkArchiveTree(archive.get(), CountEntry, &count), 0);
    // 7 files plus the Data and Img folders make 9; the root itself is not counted.
    EXPECT_EQ(count, 9);
}

}  // namespace
}  // namespace vorna
