/*
 * Turns a tree of ARCHIVESOURCE nodes into a scrambled archive image and can write it to a file.
 * ReadArchiveSourceFolder fills the tree from a disk folder. BuildTables lays out the name, file
 * and directory tables and the data area in four separate buffers. BuildArchiveImage places those
 * buffers one after another behind a header and scrambles the result. Offsets stored in the tables
 * count from the start of their own buffer, and the header's table and data offsets tie the
 * buffers together. Failure shows as an empty image or false.
 */
#include "core/archive/archive_writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "core/archive/archive.h"
#include "core/archive/archive_key.h"
#include "core/archive/lz.h"
#include "core/string/char_code.h"
#include "platform/os/clock.h"

namespace vorna {

namespace {

// The attribute written for every entry that is not a directory.
constexpr std::uint32_t kPlainFileAttribute = 0x20;
constexpr std::size_t kMaxNameUnits = 0xFFFF;

class ByteWriter {
  public:
    // Appends to the referenced vector, which must outlive the writer. Values go out
    // little-endian, lowest byte first, so U16(0x1234) appends 0x34 and then 0x12.
    explicit ByteWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    void U16(std::uint16_t value) { Put(value, 2); }
    void U32(std::uint32_t value) { Put(value, 4); }
    void U64(std::uint64_t value) { Put(value, 8); }
    void Bytes(const std::uint8_t* data, std::size_t size) { bytes_.insert(bytes_.end(), data, data + size); }
    void Zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }

  private:
    void Put(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    std::vector<std::uint8_t>& bytes_;
};

int CharCodeTypeOf(const ARCHIVEWRITEOPTIONS& options) {
    return ArchiveCharCodeType(static_cast<std::uint16_t>(options.version), options.codePage);
}

// Only single-byte characters are upper-cased. Stepping by CharByteCount skips each multi-byte
// character whole, so later bytes that fall in the a-z range are left as they are.
std::string UpperCaseName(const std::string& name, int charCodeType) {
    std::string upper = name;
    for (std::size_t i = 0; i < upper.size();) {
        const int bytes = CharByteCount(upper.c_str() + i, charCodeType);
        if (bytes == 1 && upper[i] >= 'a' && upper[i] <= 'z')
            upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
        i += bytes;
    }
    return upper;
}

// Appends an ARCHIVENAME and returns its offset in the name table.
bool AppendName(std::vector<std::uint8_t>& names, const std::string& name, int charCodeType,
                std::uint32_t* offset) {
    // Units round up with room for at least one zero byte: a 3-byte name takes 1 unit (4 bytes),
    // and a 4-byte name takes 2 units (8 bytes).
    const std::size_t units = (name.size() + 4) / 4;
    // The unit count must fit its 16-bit field. An embedded zero would cut the name short for
    // readers that stop at the first zero byte.
    if (units > kMaxNameUnits || name.find('\0') != std::string::npos) return false;
    const std::string upper = UpperCaseName(name, charCodeType);
    std::uint16_t checksum = 0;
    // The checksum is the byte sum of the upper-case form, wrapping at 65536.
    for (unsigned char byte : upper) checksum = static_cast<std::uint16_t>(checksum + byte);
    *offset = static_cast<std::uint32_t>(names.size());
    ByteWriter writer(names);
    writer.U16(static_cast<std::uint16_t>(units));
    writer.U16(checksum);
    // The upper-case form comes first, then the stored case. Each is zero-padded to units * 4
    // bytes, the layout ReadArchiveName expects.
    for (const std::string* form : {&upper, &name}) {
        writer.Bytes(reinterpret_cast<const std::uint8_t*>(form->data()), form->size());
        writer.Zeros(units * 4 - form->size());
    }
    return true;
}

// The data of one file as stored: an LZ block when that is smaller, else the bytes themselves.
bool StoreFileData(const ARCHIVESOURCE& file, const ARCHIVEWRITEOPTIONS& options,
                   std::vector<std::uint8_t>& data, std::uint32_t* compressedSize) {
    *compressedSize = kArchiveNotCompressed;
    // Empty files, and versions without compression, are stored as they are.
    if (options.compress && options.version >= kArchiveCompressionVersion && !file.data.empty()) {
        std::vector<std::uint8_t> block(MaxLzBlockBytes(file.data.size()));
        const std::size_t blockBytes = EncodeLzBlock(file.data.data(), file.data.size(), block.data());
        // The block is kept only when it is strictly smaller than the input. A 0 from
        // EncodeLzBlock, for input it cannot encode, also falls back to the raw bytes.
        if (blockBytes != 0 && blockBytes < file.data.size()) {
            data.insert(data.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(blockBytes));
            *compressedSize = static_cast<std::uint32_t>(blockBytes);
            return true;
        }
    }
    data.insert(data.end(), file.data.begin(), file.data.end());
    return true;
}

// The four parts of the image, built side by side. Offsets inside each count from its own start.
struct TABLEBUILD {
    std::vector<std::uint8_t> names;
    std::vector<std::uint8_t> files;
    std::vector<std::uint8_t> dirs;
    std::vector<std::uint8_t> data;
};

// Lays the directories out breadth first: each directory's entries follow each other in the file table.
bool BuildTables(const ARCHIVESOURCE& root, const ARCHIVEWRITEOPTIONS& options, TABLEBUILD& build) {
    const int charCodeType = CharCodeTypeOf(options);
    const std::size_t entryBytes =
        options.version < kArchiveCompressionVersion ? kArchiveFileBytesV1 : kArchiveFileBytesV2;
    struct Pending {
        const ARCHIVESOURCE* dir;
        std::uint32_t parentOffset;
    };
    // order is both the breadth-first queue and the final directory table order. A directory's
    // index times kArchiveDirBytes is its offset, so the root sits at offset 0.
    std::vector<Pending> order = {{&root, kArchiveNoParent}};
    std::uint32_t fileCount = 0;
    for (std::size_t d = 0; d < order.size(); ++d) {
        const ARCHIVESOURCE& dir = *order[d].dir;
        ByteWriter dirWriter(build.dirs);
        dirWriter.U32(0);
        dirWriter.U32(order[d].parentOffset);
        dirWriter.U32(static_cast<std::uint32_t>(dir.children.size()));
        // The entries of each directory follow those of every earlier directory, so its first
        // entry lies at the running entry count times entryBytes. After a root with 3 children,
        // the next directory's entries start at 3 * entryBytes.
        dirWriter.U32(static_cast<std::uint32_t>(fileCount * entryBytes));
        fileCount += static_cast<std::uint32_t>(dir.children.size());

        const auto dirOffset = static_cast<std::uint32_t>(d * kArchiveDirBytes);
        ByteWriter fileWriter(build.files);
        for (const ARCHIVESOURCE& child : dir.children) {
            std::uint32_t nameOffset;
            if (!AppendName(build.names, child.name, charCodeType, &nameOffset)) return false;
            std::uint32_t dataOffset;
            std::uint32_t compressedSize = kArchiveNotCompressed;
            if (child.isDirectory) {
                // The child's record will be appended at index order.size(), so its future
                // directory-table offset is known now and stored as the entry's data offset.
                dataOffset = static_cast<std::uint32_t>(order.size() * kArchiveDirBytes);
                order.push_back({&child, dirOffset});
            } else {
                dataOffset = static_cast<std::uint32_t>(build.data.size());
                // A file larger than the int32 maximum is refused before its data is copied.
                if (child.data.size() > std::numeric_limits<std::int32_t>::max() ||
                    !StoreFileData(child, options, build.data, &compressedSize)) {
                    return false;
                }
            }
            fileWriter.U32(nameOffset);
            fileWriter.U32(child.isDirectory ? kArchiveDirectoryAttribute : kPlainFileAttribute);
            fileWriter.U64(child.creationTime);
            fileWriter.U64(child.lastAccessTime);
            fileWriter.U64(child.lastWriteTime);
            fileWriter.U32(dataOffset);
            fileWriter.U32(child.isDirectory ? 0 : static_cast<std::uint32_t>(child.data.size()));
            // Only the longer entry layout carries the compressed-size field.
            if (entryBytes == kArchiveFileBytesV2) fileWriter.U32(compressedSize);
        }
    }
    return true;
}

std::uint64_t FileTimeOf(const struct timespec& time) {
    return plat::UnixTimeToFileTime(time.tv_sec, time.tv_nsec);
}

}  // namespace

std::vector<std::uint8_t> BuildArchiveImage(const ARCHIVESOURCE& root, const ARCHIVEWRITEOPTIONS& options) {
    if (options.version < 0 || options.version > kArchiveMaxVersion) return {};
    TABLEBUILD build;
    if (!BuildTables(root, options, build)) return {};

    const std::size_t headerBytes =
        options.version >= kArchiveCodePageVersion ? kArchiveHeaderBytesV4 : kArchiveHeaderBytesV3;
    // Names sit at offset 0 of the tables block, followed by the file table and then the directory
    // table.
    const std::uint64_t fileTableOffset = build.names.size();
    const std::uint64_t dirTableOffset = fileTableOffset + build.files.size();
    const std::uint64_t tablesSize = dirTableOffset + build.dirs.size();
    const std::uint64_t dataOffset = headerBytes + tablesSize;
    // The whole image, header included, must stay within the int32 maximum.
    if (dataOffset + build.data.size() > std::numeric_limits<std::int32_t>::max()) return {};

    std::vector<std::uint8_t> image;
    image.reserve(static_cast<std::size_t>(dataOffset + build.data.size()));
    ByteWriter writer(image);
    writer.U16(kArchiveMagic);
    writer.U16(static_cast<std::uint16_t>(options.version));
    writer.U32(static_cast<std::uint32_t>(tablesSize));
    writer.U32(static_cast<std::uint32_t>(dataOffset));
    writer.U32(static_cast<std::uint32_t>(headerBytes));
    writer.U32(static_cast<std::uint32_t>(fileTableOffset));
    writer.U32(static_cast<std::uint32_t>(dirTableOffset));
    if (options.version >= kArchiveCodePageVersion) writer.U32(options.codePage);
    for (const auto* part : {&build.names, &build.files, &build.dirs, &build.data}) {
        writer.Bytes(part->data(), part->size());
    }

    std::uint8_t key[kArchiveKeyBytes];
    if (options.secondKey) {
        MakeSecondArchiveKey(key);
    } else {
        DeriveArchiveKey(options.keyString, key);
    }
    // The whole image, header included, is scrambled starting at position 0.
    ScrambleArchiveBytes(image.size(), image.data(), 0, key);
    return image;
}

bool ReadArchiveSourceFolder(const std::string& folder, ARCHIVESOURCE& root) {
    std::error_code error;
    std::vector<std::filesystem::directory_entry> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) entries.push_back(entry);
    if (error) return false;
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    root.isDirectory = true;
    for (const auto& entry : entries) {
        ARCHIVESOURCE child;
        child.name = entry.path().filename().string();
        struct stat info;
        // When stat fails, the times stay 0. POSIX stat has no creation time, so the last write
        // time is used for it.
        if (stat(entry.path().c_str(), &info) == 0) {
            child.lastWriteTime = FileTimeOf(info.st_mtim);
            child.lastAccessTime = FileTimeOf(info.st_atim);
            child.creationTime = child.lastWriteTime;
        }
        // A failed is_directory check treats the entry as a file, and the open that follows then
        // decides whether the folder read fails.
        if (entry.is_directory(error)) {
            if (!ReadArchiveSourceFolder(entry.path().string(), child)) return false;
        } else {
            std::ifstream in(entry.path(), std::ios::binary);
            if (!in) return false;
            child.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        root.children.push_back(std::move(child));
    }
    return true;
}

bool WriteArchiveFromFolder(const std::string& folder, const std::string& archivePath,
                            const ARCHIVEWRITEOPTIONS& options) {
    ARCHIVESOURCE root;
    if (!ReadArchiveSourceFolder(folder, root)) return false;
    const std::vector<std::uint8_t> image = BuildArchiveImage(root, options);
    // A built image always holds a header, so an empty one means failure.
    if (image.empty()) return false;
    std::ofstream out(archivePath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // The stream state after the write reports both open and write failures.
    return static_cast<bool>(out);
}

}  // namespace vorna
