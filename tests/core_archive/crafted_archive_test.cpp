// Archives damaged on purpose: every offset, count, length and size the reader takes from an archive is
// checked, so each of these opens or fails cleanly and no lookup, read, search or walk leaves its bounds
// (the sanitizer build checks the latter).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/archive/archive.h"
#include "core/archive/archive_walk.h"
#include "core/archive/lz.h"
#include "core/file/archived_file.h"
#include "core/file/find_result.h"
#include "core_archive/archive_fixture.h"

namespace vorna {
namespace {

// Size of one file-table entry; Entry steps through a directory's entries by this many bytes.
constexpr std::size_t kEntryBytes = kArchiveFileBytesV2;

// The unscrambled bytes of the sample archive, with the places the cases below damage.
class PlainArchive {
  public:
    // Scrambling is an XOR with the key stream, so scrambling the built image once at offset 0
    // yields the plain bytes.
    PlainArchive() {
        bytes_ = BuildArchiveImage(test::SampleTree(), {});
        DeriveArchiveKey(nullptr, key_);
        ScrambleArchiveBytes(bytes_.size(), bytes_.data(), 0, key_);
    }

    // Fields are little-endian. The top byte is widened to 32 bits before the shift, so a value of
    // 0x80 or more is not shifted into an int's sign bit.
    std::uint32_t U32(std::size_t at) const {
        return bytes_[at] | (bytes_[at + 1] << 8) | (bytes_[at + 2] << 16) |
               (std::uint32_t{bytes_[at + 3]} << 24);
    }
    void Put32(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    void Put16(std::size_t at, std::uint16_t value) {
        bytes_[at] = static_cast<std::uint8_t>(value);
        bytes_[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }

    // The header holds the tables block's offset at 12, the data base at 8, and, within the
    // tables, the file table's offset at 16 and the directory table's at 20.
    std::size_t Tables() const { return U32(12); }
    std::size_t DirAt(std::uint32_t dirOffset) const { return Tables() + U32(20) + dirOffset; }
    std::size_t RootDir() const { return DirAt(0); }
    // Entry i of the directory at dirOffset.
    std::size_t Entry(std::uint32_t dirOffset, std::uint32_t i) const {
        // A directory record keeps its parent at +4, its entry count at +8, and at +12 its first
        // entry's offset counted from the file table.
        return Tables() + U32(16) + U32(DirAt(dirOffset) + 12) + i * kEntryBytes;
    }
    // Root entries: 0 Empty.bin, 1 one.txt, 2 Data; Data's: 0 Img, 1 far.bin, 2 run.bin (compressed).
    std::uint32_t DataDir() const { return U32(Entry(0, 2) + 32); }
    // Data offsets are relative to the base at header offset 8. run.bin's data begins with its
    // block header, decoded size first.
    std::size_t RunBinData() const { return U32(8) + U32(Entry(DataDir(), 2) + 32); }
    // An entry starts with its name's offset in the tables, and the name starts with a 16-bit
    // length.
    std::size_t NameAt(std::size_t entry) const { return Tables() + U32(entry); }

    // Scrambles again at offset 0, giving the form the reader expects.
    std::vector<std::uint8_t> Scrambled() const {
        std::vector<std::uint8_t> image = bytes_;
        ScrambleArchiveBytes(image.size(), image.data(), 0, key_);
        return image;
    }

  private:
    std::vector<std::uint8_t> bytes_;
    std::uint8_t key_[kArchiveKeyBytes];
};

// Each case damages the plain bytes. It says whether opening must still succeed and may name a
// file that must then fail to open.
struct Damage {
    const char* what;
    std::function<void(PlainArchive&)> apply;
    bool opens;
    const char* unreadable;  // a file that must not open, or null
};

bool Ignore(const char*, const ARCHIVEFILE&, void*) {
    return true;
}

// Touches everything a reader of the archive can reach.
void Exercise(ARCHIVE* archive) {
    // DATA/DATA/DATA/ONE.TXT reaches one.txt only when Data is its own sub-folder. The ".." paths
    // follow parent links.
    const char* paths[] = {"EMPTY.BIN",    "ONE.TXT",      "DATA/IMG/A.PNG",         "DATA/IMG/B.PNG",
                           "DATA/FAR.BIN", "DATA/RUN.BIN", "DATA/DATA/DATA/ONE.TXT", "DATA/../DATA/RUN.BIN"};
    for (const char* path : paths) {
        ARCHIVESTREAM stream;
        if (OpenArchivedFile(&stream, archive, path, 0) != 0) continue;
        std::vector<std::uint8_t> buffer(4096);
        while (ReadArchivedFile(&stream, buffer.data(), buffer.size()) > 0) {
        }
        CloseArchivedFile(&stream);
    }
    for (const char* pattern : {"*", "DATA/*", "DATA/IMG/*.PNG", "DATA/../*"}) {
        FINDRESULT result;
        ARCHIVESEARCH* search = BeginArchiveSearch(archive, pattern, &result);
        // The 100000 cap ends a search that a looping directory would otherwise keep going.
        for (int i = 0; search != nullptr && i < 100000 && NextArchiveMatch(search, &result) == 0; ++i) {
            ++search->position;
        }
        EndArchiveSearch(search);
    }
    WalkArchiveTree(archive, Ignore, nullptr);
}

TEST(CraftedArchive, DamageIsRefusedOrContained) {
    const std::vector<Damage> cases = {
        {"tables block larger than the archive", [](PlainArchive& a) { a.Put32(4, 0xFFFFFFF0u); }, false,
         nullptr},
        {"tables block past the end", [](PlainArchive& a) { a.Put32(12, 0x7FFFFFF0u); }, false, nullptr},
        {"directory table outside the tables", [](PlainArchive& a) { a.Put32(20, a.U32(4)); }, false,
         nullptr},
        {"file table outside the tables", [](PlainArchive& a) { a.Put32(16, 0xFFFFFFFFu); }, false, nullptr},
        {"root claims four billion entries", [](PlainArchive& a) { a.Put32(a.RootDir() + 8, 0xFFFFFFFFu); },
         true, nullptr},
        {"root entries outside the file table",
         [](PlainArchive& a) { a.Put32(a.RootDir() + 12, 0xFFFFFF00u); }, true, "ONE.TXT"},
        {"name offset outside", [](PlainArchive& a) { a.Put32(a.Entry(0, 1), 0xFFFFFF00u); }, true,
         "ONE.TXT"},
        {"name longer than the tables", [](PlainArchive& a) { a.Put16(a.NameAt(a.Entry(0, 1)), 0xFFFF); },
         true, "ONE.TXT"},
        {"data offset past the archive", [](PlainArchive& a) { a.Put32(a.Entry(0, 1) + 32, 0x7FFFFFF0u); },
         true, "ONE.TXT"},
        {"stored size past the archive", [](PlainArchive& a) { a.Put32(a.Entry(0, 1) + 36, 0x7FFFFFF0u); },
         true, "ONE.TXT"},
        {"file larger than a position can address",
         [](PlainArchive& a) { a.Put32(a.Entry(0, 1) + 36, 0x90000000u); }, true, "ONE.TXT"},
        {"compressed size past the archive",
         [](PlainArchive& a) { a.Put32(a.Entry(a.DataDir(), 2) + 40, 0x7FFFFFF0u); }, true, "DATA/RUN.BIN"},
        {"entry size differs from the block's decoded size",
         [](PlainArchive& a) { a.Put32(a.Entry(a.DataDir(), 2) + 36, 69999); }, true, "DATA/RUN.BIN"},
        // Found by fuzzing: a tiny block claiming 2 GB must not get 2 GB allocated for it.
        {"compressed file claims a size its block cannot hold",
         [](PlainArchive& a) {
             // The entry size and the block's decoded size are set to the same value, so the only
             // thing that can refuse the file is a check against what the block can hold.
             a.Put32(a.Entry(a.DataDir(), 2) + 36, 0x7FFFFF00u);
             a.Put32(a.RunBinData(), 0x7FFFFF00u);
         },
         true, "DATA/RUN.BIN"},
        {"block header claims more than stored",
         [](PlainArchive& a) { a.Put32(a.RunBinData() + 4, 0x7FFFFFF0u); }, true, "DATA/RUN.BIN"},
        {"block copies from before its start",
         [](PlainArchive& a) {
             // The escape byte follows the block's two 32-bit sizes, at block offset 8.
             const std::size_t coded = a.RunBinData() + kLzHeaderBytes;
             const std::uint32_t escape = a.U32(a.RunBinData() + 8) & 0xFF;
             a.Put32(coded,
                     escape | (0x02u << 8) | (0xFFu << 16) | (0xFFu << 24));  // distance 0x10000 at the start
         },
         true, "DATA/RUN.BIN"},
        {"folder that is its own sub-folder", [](PlainArchive& a) { a.Put32(a.Entry(0, 2) + 32, 0); }, true,
         nullptr},
        {"folder outside the directory table",
         [](PlainArchive& a) { a.Put32(a.Entry(0, 2) + 32, 0xFFFFFFF0u); }, true, "DATA/RUN.BIN"},
        {"parent loop", [](PlainArchive& a) { a.Put32(a.DirAt(a.DataDir()) + 4, a.DataDir()); }, true,
         nullptr},
    };
    // Each case starts from a fresh, undamaged archive.
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.what);
        PlainArchive plain;
        damage.apply(plain);
        std::vector<std::uint8_t> image = plain.Scrambled();
        const std::vector<std::uint8_t> given = image;

        ARCHIVE archive;
        ClearArchive(&archive);
        const int opened = OpenArchiveInMemory(&archive, image.data(), image.size(), nullptr);
        EXPECT_EQ(opened, damage.opens ? 0 : -1);
        if (opened == 0) {
            Exercise(&archive);
            if (damage.unreadable != nullptr) {
                ARCHIVESTREAM stream;
                EXPECT_EQ(OpenArchivedFile(&stream, &archive, damage.unreadable, 0), -1);
            }
            ReleaseArchive(&archive);
        }
        // Whether the open succeeded or not, the caller's buffer must come back exactly as given.
        EXPECT_EQ(image, given);

        // The same damaged image is then opened on demand from a file, with the same expected
        // outcome.
        test::WriteBytes("crafted.vna", image);
        ClearArchive(&archive);
        ASSERT_EQ(OpenArchiveOnDemand(&archive, "crafted.vna", nullptr), damage.opens ? 0 : -1);
        if (damage.opens) {
            Exercise(&archive);
            ReleaseArchive(&archive);
        }
    }
}

}  // namespace
}  // namespace vorna
