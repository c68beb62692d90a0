// The decode thread: it keeps the stock filled with the frames from the shown one onward (wrapping at the
// end of the movie, so a looping movie finds its first frames ready), serves seeks and pauses, and ends on
// request. The main thread only moves the shown frame and reads the stock entry that holds it.
#include <cstring>

#include "core/memory/tracked_memory.h"
#include "movie/theora/theora_decoder.h"

namespace vorna {

namespace {

constexpr std::uint32_t kRestMs = 1;

std::int64_t FramesAhead(const THEORADECODER* decoder, std::int64_t frame, std::int64_t from) {
    const std::int64_t count = decoder->frameCount;
    return ((frame - from) % count + count) % count;
}

std::int64_t WindowSize(const THEORADECODER* decoder) {
    return decoder->stockSize < decoder->frameCount ? decoder->stockSize : decoder->frameCount;
}

// The stock serves the frames from the shown one onward, as many as it holds, counted across the wrap.
bool InWindow(const THEORADECODER* decoder, std::int64_t frame, std::int64_t current) {
    return FramesAhead(decoder, frame, current) < WindowSize(decoder);
}

bool InStock(const THEORADECODER* decoder, int frame) {
    for (int i = 0; i < decoder->stockSize; ++i) {
        const FRAMESTOCKENTRY& entry = decoder->stock[i];
        if (entry.valid.load(std::memory_order_acquire) != 0 && entry.frame == frame) return true;
    }
    return false;
}

// Entries outside the window go; the count of those left.
int DropStaleEntries(THEORADECODER* decoder, int current) {
    int kept = 0;
    for (int i = 0; i < decoder->stockSize; ++i) {
        FRAMESTOCKENTRY& entry = decoder->stock[i];
        if (entry.valid.load(std::memory_order_acquire) == 0) continue;
        if (InWindow(decoder, entry.frame, current)) {
            ++kept;
        } else {
            entry.valid.store(0, std::memory_order_release);
        }
    }
    return kept;
}

FRAMESTOCKENTRY* FindFreeEntry(THEORADECODER* decoder) {
    for (int i = 0; i < decoder->stockSize; ++i) {
        if (decoder->stock[i].valid.load(std::memory_order_acquire) == 0) return &decoder->stock[i];
    }
    return nullptr;
}

bool EnsurePlane(FRAMESTOCKENTRY* entry, int plane, std::int32_t bytes) {
    if (entry->planes[plane] != nullptr && entry->planeBytes[plane] == bytes) return true;
    if (entry->planes[plane] != nullptr) FreeTrackedMemory(entry->planes[plane]);
    entry->planes[plane] =
        static_cast<std::uint8_t*>(AllocTrackedMemory(static_cast<std::size_t>(bytes), __FILE__, __LINE__));
    entry->planeBytes[plane] = entry->planes[plane] != nullptr ? bytes : 0;
    return entry->planes[plane] != nullptr;
}

// Row by row: the decoder hands its planes bottom-up in memory with a negative stride.
void CopyPlaneRows(std::uint8_t* to, const unsigned char* from, int stride, int width, int height) {
    for (int row = 0; row < height; ++row) {
        std::memcpy(to + static_cast<std::int64_t>(row) * width,
                    from + static_cast<std::int64_t>(row) * stride, static_cast<std::size_t>(width));
    }
}

// The decoder's output (the last decoded frame) into a free entry, made valid last.
void StockDecodedFrame(THEORADECODER* decoder, FRAMESTOCKENTRY* entry) {
    yuv_buffer yuv{};
    if (theora_decode_YUVout(&decoder->state, &yuv) != 0) return;
    const std::int32_t lumaBytes = yuv.y_width * yuv.y_height;
    const std::int32_t chromaBytes = yuv.uv_width * yuv.uv_height;
    if (!EnsurePlane(entry, 0, lumaBytes) || !EnsurePlane(entry, 1, chromaBytes) ||
        !EnsurePlane(entry, 2, chromaBytes)) {
        return;
    }
    CopyPlaneRows(entry->planes[0], yuv.y, yuv.y_stride, yuv.y_width, yuv.y_height);
    CopyPlaneRows(entry->planes[1], yuv.u, yuv.uv_stride, yuv.uv_width, yuv.uv_height);
    CopyPlaneRows(entry->planes[2], yuv.v, yuv.uv_stride, yuv.uv_width, yuv.uv_height);
    entry->lumaWidth = yuv.y_width;
    entry->lumaHeight = yuv.y_height;
    entry->chromaWidth = yuv.uv_width;
    entry->chromaHeight = yuv.uv_height;
    entry->frame = decoder->lastDecoded.load();
    entry->valid.store(1, std::memory_order_release);
    decoder->frameStocked.Set();
}

// From the start of the file up to the target, which the decoder's output then holds. The stock was
// emptied by the seek's caller while this thread was paused.
void ServeSeek(THEORADECODER* decoder) {
    decoder->threadState = THEORATHREAD_SEEKING;
    RewindTheoraStream(decoder);
    const int target = decoder->seekTarget;
    decoder->outOfData = DecodeTheoraPackets(decoder, target + 1) < 0 ? 1 : 0;
    decoder->seekRequest = 0;
}

// Moves the decoder's output to the next frame the window lacks: the one after the last decoded while
// that is still ahead, else straight to the shown frame (skipping from the last key frame before it).
void DecodeTowardWindow(THEORADECODER* decoder, int current) {
    const int last = decoder->lastDecoded;
    const bool lastServes = last >= 0 && InWindow(decoder, last, current);
    const std::int64_t count =
        lastServes ? 1 : (last < 0 ? current + 1 : FramesAhead(decoder, current, last));
    if (last + count < decoder->frameCount) {
        if (DecodeTheoraPackets(decoder, static_cast<int>(count)) < 0) decoder->outOfData = 1;
        return;
    }
    // Past the last frame: the movie wraps to its start.
    const std::int64_t target = (last + count) % decoder->frameCount;
    RewindTheoraStream(decoder);
    if (DecodeTheoraPackets(decoder, static_cast<int>(target + 1)) < 0) decoder->outOfData = 1;
}

void FillStockOnce(THEORADECODER* decoder) {
    const int current = decoder->currentFrame;
    if (current < 0 || decoder->outOfData != 0) {
        plat::SleepMilliseconds(kRestMs);
        return;
    }
    const int kept = DropStaleEntries(decoder, current);
    FRAMESTOCKENTRY* free = FindFreeEntry(decoder);
    if (free == nullptr || kept >= WindowSize(decoder)) {
        decoder->threadState = THEORATHREAD_IDLE;
        plat::SleepMilliseconds(kRestMs);
        return;
    }
    decoder->threadState = THEORATHREAD_DECODING;
    const int last = decoder->lastDecoded;
    if (last < 0 || InStock(decoder, last) || !InWindow(decoder, last, current)) {
        DecodeTowardWindow(decoder, current);
    }
    const int decoded = decoder->lastDecoded;
    if (decoder->outOfData != 0 || InStock(decoder, decoded) || !InWindow(decoder, decoded, current)) return;
    StockDecodedFrame(decoder, free);
}

}  // namespace

void RunTheoraDecodeThread(void* param) {
    auto* decoder = static_cast<THEORADECODER*>(param);
    for (;;) {
        if (decoder->endRequest != 0) {
            decoder->threadState = THEORATHREAD_ENDED;
            return;
        }
        if (decoder->pauseRequest != 0) {
            decoder->threadState = THEORATHREAD_PAUSED;
            plat::SleepMilliseconds(kRestMs);
        } else if (decoder->seekRequest != 0) {
            ServeSeek(decoder);
        } else {
            FillStockOnce(decoder);
        }
    }
}

}  // namespace vorna
