// The main thread's side of a Theora movie: seeking, moving the shown frame, and converting the shown
// frame out of the stock into the picture image.
#include "core/log/log.h"
#include "movie/convert/yuv_tables.h"
#include "movie/theora/theora_decoder.h"
#include "platform/os/clock.h"

namespace vorna {

namespace {

// How long the main thread waits for the decode thread to bring a frame before giving up on it.
constexpr std::uint32_t kFramePatienceMs = 5000;
constexpr std::uint32_t kRecheckMs = 1;

bool ThreadEnded(const THEORADECODER* decoder) {
    return decoder->threadState.load() == THEORATHREAD_ENDED;
}

// An entry counts when it is valid before and after its frame number is read: one that the thread
// dropped and began to fill again meanwhile is not taken until it is whole.
const FRAMESTOCKENTRY* FindStockEntry(const THEORADECODER* decoder, int frame) {
    for (int i = 0; i < decoder->stockSize; ++i) {
        const FRAMESTOCKENTRY& entry = decoder->stock[i];
        if (entry.valid.load(std::memory_order_acquire) == 0 || entry.frame.load() != frame) continue;
        if (entry.valid.load(std::memory_order_acquire) != 0) return &entry;
    }
    return nullptr;
}

// The stock entry of the shown frame once the decode thread has it; null when it cannot come. Each frame
// the thread stocks wakes the wait; the short timeout covers a seek ending or the thread giving up.
const FRAMESTOCKENTRY* WaitForShownFrame(THEORADECODER* decoder) {
    const std::uint32_t start = plat::TickMilliseconds();
    while (plat::TickMilliseconds() - start < kFramePatienceMs) {
        if (ThreadEnded(decoder)) return nullptr;
        if (decoder->seekRequest == 0) {
            const FRAMESTOCKENTRY* entry = FindStockEntry(decoder, decoder->currentFrame);
            if (entry != nullptr) return entry;
            if (decoder->outOfData != 0) return nullptr;
        }
        decoder->frameStocked.Wait(kRecheckMs);
    }
    WriteLogText("Theora ムービーのフレームがデコードされませんでした\n");
    return nullptr;
}

// Horizontal and vertical chroma subsampling of the decoder's pixel format.
void ChromaShifts(const theora_info& info, std::int32_t* shiftX, std::int32_t* shiftY) {
    *shiftX = info.pixelformat == OC_PF_444 ? 0 : 1;
    *shiftY = info.pixelformat == OC_PF_420 ? 1 : 0;
}

}  // namespace

int SeekTheoraMovie(THEORADECODER* decoder, int frame) {
    if (frame == decoder->currentFrame) return 0;
    decoder->rgbUpToDate = 0;
    decoder->pauseRequest = 1;
    while (decoder->threadState.load() != THEORATHREAD_PAUSED) {
        if (ThreadEnded(decoder)) return -1;
        plat::YieldThread();
    }
    // The paused thread leaves the stock to this thread until the seek is asked for.
    for (int i = 0; i < decoder->stockSize; ++i) decoder->stock[i].valid.store(0, std::memory_order_release);
    const std::int64_t last = decoder->frameCount - 1;
    const int target = frame < 0 ? 0 : (frame > last ? static_cast<int>(last) : frame);
    decoder->currentFrame = target;
    decoder->seekTarget = target;
    decoder->seekRequest = 1;
    // Marked here, so that a seek following at once waits for this one to be served and paused again.
    decoder->threadState = THEORATHREAD_SEEKING;
    decoder->pauseRequest = 0;
    return 0;
}

int AdvanceTheoraFrame(THEORADECODER* decoder, int count) {
    if (count <= 0 || decoder->frameCount <= 0) return 0;
    // Any count lands inside the movie, so the thread is never asked for a frame that does not exist.
    decoder->currentFrame =
        static_cast<int>((decoder->currentFrame + static_cast<std::int64_t>(count)) % decoder->frameCount);
    decoder->rgbUpToDate = 0;
    return 0;
}

int UpdateTheoraFrameImage(THEORADECODER* decoder) {
    if (decoder->rgbUpToDate != 0) return 0;
    const FRAMESTOCKENTRY* entry = WaitForShownFrame(decoder);
    if (entry == nullptr) return 0;
    YUVPLANES planes{};
    planes.luma = entry->planes[0];
    planes.u = entry->planes[1];
    planes.v = entry->planes[2];
    planes.lumaStride = entry->lumaWidth;
    planes.chromaStride = entry->chromaWidth;
    planes.pictureX = static_cast<std::int32_t>(decoder->info.offset_x);
    planes.pictureY = static_cast<std::int32_t>(decoder->info.offset_y);
    planes.width = decoder->rgbImage.width;
    planes.height = decoder->rgbImage.height;
    ChromaShifts(decoder->info, &planes.shiftX, &planes.shiftY);
    if (ConvertYuvPlanesToXrgb(planes, &decoder->rgbImage) != 0) return 0;
    decoder->rgbUpToDate = 1;
    return 1;
}

int MarkTheoraFrameDirty(THEORADECODER* decoder) {
    decoder->rgbUpToDate = 0;
    return 0;
}

int QueryTheoraInfo(const THEORADECODER* decoder, double* frameRate, std::int64_t* frameCount, int* width,
                    int* height) {
    const theora_info& info = decoder->info;
    if (frameRate != nullptr) {
        *frameRate = info.fps_denominator != 0
                         ? static_cast<double>(info.fps_numerator) / static_cast<double>(info.fps_denominator)
                         : 0.0;
    }
    if (frameCount != nullptr) *frameCount = decoder->frameCount;
    // The picture, not the coded frame (whose size this interface names width and height).
    if (width != nullptr) *width = static_cast<int>(info.frame_width);
    if (height != nullptr) *height = static_cast<int>(info.frame_height);
    return 0;
}

PIXELIMAGE* GetTheoraFrameImage(THEORADECODER* decoder) {
    return &decoder->rgbImage;
}

int GetTheoraFrameNumber(const THEORADECODER* decoder) {
    return decoder->currentFrame;
}

}  // namespace vorna
