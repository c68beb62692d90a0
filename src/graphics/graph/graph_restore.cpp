// The restore-data block of a graph: a header followed by the data it points to, in one allocation.
#include "graphics/graph/graph_restore.h"

#include <cstring>

#include "core/file/full_path.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "graphics/graph/graph_record.h"
#include "graphics/screen/screen_state.h"

namespace vorna {

namespace {

// Allocates the header and dataBytes behind it as one zeroed block, so pointer members left unset
// stay null and the data starts at block + 1. A negative size returns null, and the sum is formed
// in 64 bits so that an int32 size cannot wrap it.
GRAPHRESTOREDATA* AllocateBlock(std::int64_t dataBytes) {
    if (dataBytes < 0) return nullptr;
    const std::int64_t bytes = static_cast<std::int64_t>(sizeof(GRAPHRESTOREDATA)) + dataBytes;
    return static_cast<GRAPHRESTOREDATA*>(
        AllocTrackedMemoryZeroed(static_cast<std::size_t>(bytes), "", __LINE__));
}

// The entry in the source's slot, without comparing its check value: a derived graph may name a source
// whose handle was reissued, and then shares what that slot holds.
GRAPHRECORD* FindSourceEntry(int sourceGraph) {
    const HANDLETABLE& table = g_screenState.graphTable;
    // No slot is read before the table is set up; then there is no source.
    if (table.setUp == 0) return nullptr;
    // Only the index is decoded from the handle, and a handle that decodes to no slot gives no
    // source. An empty slot is returned as it is.
    const int index = DecodeHandleIndex(sourceGraph, table.typeBits, table.capacity);
    if (index < 0) return nullptr;
    return reinterpret_cast<GRAPHRECORD*>(table.slots[index]);
}

void ShareBlock(GRAPHRECORD* graph, GRAPHRECORD* source) {
    // A source without a block leaves the graph with none. A shared block gains one count, which
    // ReleaseGraphRestoreData drops later.
    if (source == nullptr || source->restore == nullptr) return;
    graph->restore = source->restore;
    ++graph->restore->refCount;
}

// Copies an image record and its pixels to where, pointing the copy's pixels just past its record.
// An image record and its pixels take this many bytes of a block, rounded so that a record after them
// stays aligned.
std::int64_t ImageShareBytes(const PIXELIMAGE* image) {
    // Example: with a 40-byte record, an alignment of 8 and 101 pixel bytes, the total is 141,
    // which rounds up to 144.
    constexpr std::int64_t kAlign = alignof(PIXELIMAGE);
    const std::int64_t bytes = static_cast<std::int64_t>(sizeof(PIXELIMAGE)) + ComputePixelImageSize(image);
    return (bytes + kAlign - 1) / kAlign * kAlign;
}

std::uint8_t* CopyImageInto(std::uint8_t* where, const PIXELIMAGE* image, PIXELIMAGE** copy) {
    // The record is copied whole and its pixels pointer is then redirected to the copy, so the
    // block holds no pointer into the caller's image. The return value is the next aligned
    // position, where a second image may follow.
    auto* record = reinterpret_cast<PIXELIMAGE*>(where);
    *record = *image;
    std::uint8_t* data = where + sizeof(PIXELIMAGE);
    const std::int64_t bytes = ComputePixelImageSize(image);
    std::memcpy(data, image->pixels, static_cast<std::size_t>(bytes));
    record->pixels = data;
    *copy = record;
    return where + ImageShareBytes(image);
}

GRAPHRESTOREDATA* MakePathBlock(const char* path) {
    char full[kHostPathBytes] = {};
    // A non-zero result means the path could not be resolved; then no block is made and nothing is
    // logged.
    if (ResolveFullPath(path, full, nullptr) != 0) return nullptr;
    const std::size_t length = std::strlen(full);
    // The +1 keeps the terminating zero, which the memcpy below copies with the text.
    GRAPHRESTOREDATA* block = AllocateBlock(static_cast<std::int64_t>(length) + 1);
    if (block == nullptr) {
        WriteLogText("転送する画像ファイルのファイル名を保存するメモリ領域の確保に失敗しました\n");
        return nullptr;
    }
    // The path text lives in the same allocation right after the header, so freeing the block
    // frees it too.
    block->fullPath = reinterpret_cast<char*>(block + 1);
    std::memcpy(block->fullPath, full, length + 1);
    return block;
}

GRAPHRESTOREDATA* MakeMemoryBlock(const GRAPHRESTORESOURCE& source) {
    // The alpha size counts only when alpha data is given. A negative size for either part makes
    // no block and logs the same message as a failed allocation.
    const std::int64_t alphaBytes = source.alphaMemoryData != nullptr ? source.alphaMemorySize : 0;
    GRAPHRESTOREDATA* block =
        source.memorySize < 0 || alphaBytes < 0 ? nullptr : AllocateBlock(source.memorySize + alphaBytes);
    if (block == nullptr) {
        WriteLogText("転送する画像データを保存するメモリ領域の確保に失敗しました\n");
        return nullptr;
    }
    // Colour data comes first and alpha data follows it. Example: a memorySize of 1000 and an
    // alphaMemorySize of 200 give a 1200-byte tail, with the alpha data at offset 1000.
    auto* data = reinterpret_cast<std::uint8_t*>(block + 1);
    block->memoryData = data;
    block->memorySize = source.memorySize;
    std::memcpy(data, source.memoryData, static_cast<std::size_t>(source.memorySize));
    if (source.alphaMemoryData != nullptr) {
        block->alphaMemoryData = data + source.memorySize;
        block->alphaMemorySize = source.alphaMemorySize;
        std::memcpy(block->alphaMemoryData, source.alphaMemoryData, static_cast<std::size_t>(alphaBytes));
    }
    return block;
}

GRAPHRESTOREDATA* MakeImageBlock(const PIXELIMAGE* color, const PIXELIMAGE* alpha) {
    // Each image is sized with padding, so the alpha record placed after the colour pixels stays
    // aligned.
    std::int64_t bytes = ImageShareBytes(color);
    if (alpha != nullptr) bytes += ImageShareBytes(alpha);
    GRAPHRESTOREDATA* block = AllocateBlock(bytes);
    if (block == nullptr) {
        WriteLogText("転送する基本イメージを保存するメモリ領域の確保に失敗しました\n");
        return nullptr;
    }
    std::uint8_t* where =
        CopyImageInto(reinterpret_cast<std::uint8_t*>(block + 1), color, &block->colorImage);
    if (alpha != nullptr) CopyImageInto(where, alpha, &block->alphaImage);
    return block;
}

}  // namespace

void ReleaseGraphRestoreData(GRAPHRESTOREDATA* block) {
    // The count is decremented first, and the block is freed only when it reaches zero or below.
    // With refCount 2, the first call leaves 1 and returns.
    if (block == nullptr || --block->refCount > 0) return;
    FreeTrackedMemory(block);
}

int StoreGraphRestoreData(const std::int32_t* noRestore, int graph, const GRAPHRESTORESOURCE& source,
                          int inJob) {
    // inJob is passed as acceptLoading, so a job can store data for a graph it is still loading.
    GRAPHRECORD* entry = GetGraphEntry(graph, inJob);
    if (entry == nullptr) return -1;
    GRAPHRECORD* sourceEntry = source.sourceGraph >= 0 ? FindSourceEntry(source.sourceGraph) : nullptr;
    // The old block always loses this graph's share first. Because of this, noRestore or a failure
    // below leaves the graph with no restore data.
    ReleaseGraphRestoreData(entry->restore);
    entry->restore = nullptr;
    if (noRestore != nullptr && *noRestore != 0) return 0;
    const bool nothingGiven =
        source.path == nullptr && source.memoryData == nullptr && source.colorImage == nullptr;
    // A named source wins over any given data: the graph shares that source's block, or none if
    // the source has none, and nothing is copied. With nothing given and no source, the graph ends
    // up with no block.
    if (nothingGiven || sourceEntry != nullptr) {
        ShareBlock(entry, sourceEntry);
        return 0;
    }
    GRAPHRESTOREDATA* block = nullptr;
    // When several sources are given, the order of preference is the path, then the memory data,
    // then the images.
    if (source.path != nullptr) {
        block = MakePathBlock(source.path);
    } else if (source.memoryData != nullptr) {
        block = MakeMemoryBlock(source);
    } else {
        block = MakeImageBlock(source.colorImage, source.alphaImage);
    }
    // On failure the graph keeps no restore data.
    if (block == nullptr) return -1;
    block->mirror = source.mirror;
    // The new block starts with this graph's single share; graphs that later name this graph as
    // their source add theirs.
    block->refCount = 1;
    entry->restore = block;
    return 0;
}

}  // namespace vorna
