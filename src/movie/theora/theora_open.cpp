// Opening and closing a Theora movie: the headers, the index of frames and key frames, the frame stock,
// the picture image and the decode thread.
#include <cstring>
#include <new>

#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "movie/theora/theora_decoder.h"

namespace vorna {

namespace {

// Bytes asked of the stream each time the Ogg sync buffer is fed.
constexpr std::int32_t kReadChunk = 4096;
// The key-frame table holds one byte per frame and grows by this many frames at a time.
constexpr std::int32_t kKeyFrameGrowth = 1000;
constexpr char kOggCapture[4] = {'O', 'g', 'g', 'S'};

// Reads the first four bytes and seeks back to the start whatever they are, so header reading
// begins at offset 0. A stream shorter than four bytes fails the size check.
bool StartsWithOggPage(const STREAMOPS& ops, STREAMVALUE stream) {
    char magic[4] = {};
    const std::size_t read = ops.read(magic, 1, sizeof(magic), stream);
    ops.seek(stream, 0, kSeekStart);
    return read == sizeof(magic) && std::memcmp(magic, kOggCapture, sizeof(magic)) == 0;
}

// The zeroed block is built in place so that the atomics and the event are constructed. The sync
// state, info and comment are set up here because CloseTheoraMovie clears them without checking.
THEORADECODER* AllocateDecoder() {
    void* block = AllocTrackedMemoryZeroed(sizeof(THEORADECODER), __FILE__, __LINE__);
    if (block == nullptr) return nullptr;
    auto* decoder = new (block) THEORADECODER();
    decoder->currentFrame = -1;
    decoder->lastDecoded = -1;
    ogg_sync_init(&decoder->sync);
    theora_info_init(&decoder->info);
    theora_comment_init(&decoder->comment);
    return decoder;
}

// Grows the table only when it is full. For example, the first call grows the capacity from 0 to
// 1000 and frame 1000 grows it to 2000. Each call adds one frame, so frameCount is the number of
// video packets recorded.
bool NoteKeyFrameFlag(THEORADECODER* decoder, int keyFrame) {
    if (decoder->frameCount == decoder->keyFrameCapacity) {
        const std::int32_t capacity = decoder->keyFrameCapacity + kKeyFrameGrowth;
        void* grown =
            ReallocTrackedMemory(decoder->keyFrames, static_cast<std::size_t>(capacity), __FILE__, __LINE__);
        if (grown == nullptr) {
            WriteLogText("Theora キーフレーム情報格納用メモリの確保に失敗しました\n");
            return false;
        }
        decoder->keyFrames = static_cast<std::uint8_t*>(grown);
        decoder->keyFrameCapacity = capacity;
    }
    decoder->keyFrames[decoder->frameCount++] = static_cast<std::uint8_t>(keyFrame);
    return true;
}

// Every video packet of the file once: the frame count and each frame's key-frame flag. Pages of other
// logical streams are refused by the stream state, header packets answer -1 to the key-frame test.
bool IndexFrames(THEORADECODER* decoder) {
    // Drains every whole page before feeding another chunk. The loop succeeds when a feed reads
    // nothing, which is the end of the file.
    for (;;) {
        while (ogg_sync_pageout(&decoder->sync, &decoder->page) == 1) {
            if (ogg_stream_pagein(&decoder->streamState, &decoder->page) != 0) continue;
            while (ogg_stream_packetout(&decoder->streamState, &decoder->packet) == 1) {
                const int keyFrame = theora_packet_iskeyframe(&decoder->packet);
                if (keyFrame >= 0 && !NoteKeyFrameFlag(decoder, keyFrame)) return false;
            }
        }
        if (FeedOggSyncBuffer(decoder, kReadChunk) <= 0) return true;
    }
}

// The entries are built in place over zeroed memory, so each starts with valid 0 (free) and with
// null planes.
bool AllocateStock(THEORADECODER* decoder, int stockSize) {
    const std::size_t bytes = sizeof(FRAMESTOCKENTRY) * static_cast<std::size_t>(stockSize);
    void* block = AllocTrackedMemoryZeroed(bytes, __FILE__, __LINE__);
    if (block == nullptr) {
        WriteLogText("Theora ムービーデコードフレームストック用のメモリ確保に失敗しました\n");
        return false;
    }
    decoder->stock = static_cast<FRAMESTOCKENTRY*>(block);
    for (int i = 0; i < stockSize; ++i) new (&decoder->stock[i]) FRAMESTOCKENTRY();
    decoder->stockSize = stockSize;
    return true;
}

// The shown picture must lie inside the coded frame the decoder hands out. In this interface width and
// height are the coded frame's, frame_width and frame_height the picture's.
bool PictureFitsFrame(const theora_info& info) {
    // Example: with a coded width of 320, offset_x 8 and frame_width 304, the sum 312 is at most
    // 320, so the picture fits.
    return info.frame_width > 0 && info.frame_height > 0 && info.offset_x + info.frame_width <= info.width &&
           info.offset_y + info.frame_height <= info.height;
}

// Everything after the headers; false ends the opening.
bool PrepareDecoding(THEORADECODER* decoder, int stockSize) {
    if (!PictureFitsFrame(decoder->info)) {
        WriteLogText("Theora ムービーの表示領域がフレームの外にあります\n");
        return false;
    }
    // The pause is asked for before the thread starts, so the thread only parks in PAUSED. This
    // thread can then use the stream and the decoder state for indexing. SeekTheoraMovie later
    // waits for PAUSED and lifts the pause.
    decoder->pauseRequest = 1;
    decoder->threadState = THEORATHREAD_IDLE;
    if (!decoder->thread.Start(RunTheoraDecodeThread, decoder)) {
        WriteLogText("Theora ムービーデコード用スレッドの作成に失敗しました\n");
        return false;
    }
    decoder->threadStarted = 1;
    if (theora_decode_init(&decoder->state, &decoder->info) != 0) return false;
    decoder->decoderReady = 1;
    // Header reading has consumed the first pages, so indexing reads the whole file again from its
    // start. This also resets lastDecoded to -1.
    RewindTheoraStream(decoder);
    if (!IndexFrames(decoder)) return false;
    if (decoder->frameCount == 0) {
        WriteLogText("Theora ムービーにフレームがありません\n");
        return false;
    }
    if (CreatePixelImageXRGB8(static_cast<int>(decoder->info.frame_width),
                              static_cast<int>(decoder->info.frame_height), &decoder->rgbImage) != 0) {
        WriteLogText("Theora ムービーデコードフレームストック用画像バッファの確保に失敗しました\n");
        return false;
    }
    if (!AllocateStock(decoder, stockSize)) return false;
    // Opening succeeds only when frame 0 reaches the RGB image. UpdateTheoraFrameImage gives up
    // after the main thread's frame patience.
    return SeekTheoraMovie(decoder, 0) == 0 && UpdateTheoraFrameImage(decoder) == 1;
}

// The thread checks endRequest before the pause, so a paused thread also ends. Join waits for it
// before anything it reads is freed.
void EndDecodeThread(THEORADECODER* decoder) {
    if (decoder->threadStarted == 0) return;
    decoder->endRequest = 1;
    decoder->thread.Join();
    decoder->threadStarted = 0;
}

// Each entry owns up to three planes, which the thread allocates. Null planes were never filled.
void FreeStock(THEORADECODER* decoder) {
    if (decoder->stock == nullptr) return;
    for (int i = 0; i < decoder->stockSize; ++i) {
        for (std::uint8_t* plane : decoder->stock[i].planes) {
            if (plane != nullptr) FreeTrackedMemory(plane);
        }
    }
    FreeTrackedMemory(decoder->stock);
    decoder->stock = nullptr;
}

}  // namespace

// Returns 1 once all three headers are decoded. Returns -1 when the file ends first, when no
// stream-beginning page holds a Theora header, or when a header packet is refused.
int ReadTheoraHeaders(THEORADECODER* decoder) {
    // The stream-beginning pages: each logical stream is offered to the Theora header decoder once.
    for (;;) {
        if (ogg_sync_pageout(&decoder->sync, &decoder->page) != 1) {
            if (FeedOggSyncBuffer(decoder, kReadChunk) <= 0) return -1;
            continue;
        }
        // The first page that begins no stream ends the first phase. That page is offered to the
        // Theora stream state, which takes it only when its serial matches.
        if (ogg_page_bos(&decoder->page) == 0) {
            if (decoder->headersRead == 0) return -1;
            ogg_stream_pagein(&decoder->streamState, &decoder->page);
            break;
        }
        // Each stream-beginning page gets a trial stream state. Only the first page accepted while
        // headersRead is 0 keeps its state.
        ogg_stream_state trial;
        ogg_stream_init(&trial, ogg_page_serialno(&decoder->page));
        ogg_stream_pagein(&trial, &decoder->page);
        const bool accepted = decoder->headersRead == 0 &&
                              ogg_stream_packetout(&trial, &decoder->packet) == 1 &&
                              theora_decode_header(&decoder->info, &decoder->comment, &decoder->packet) == 0;
        if (accepted) {
            // The trial's buffers move into streamState as a plain copy, so trial is not cleared
            // afterwards; clearing it would free buffers streamState now holds.
            std::memcpy(&decoder->streamState, &trial, sizeof(trial));
            decoder->streamStateReady = 1;
            decoder->serial = ogg_page_serialno(&decoder->page);
            decoder->headersRead = 1;
        } else {
            ogg_stream_clear(&trial);
        }
    }
    // The comment and setup headers: take a packet when one is whole, else take the next page,
    // else feed the sync buffer. A hole in the packet data (got < 0) fails the opening.
    while (decoder->headersRead < 3) {
        const int got = ogg_stream_packetout(&decoder->streamState, &decoder->packet);
        if (got < 0) return -1;
        if (got == 1) {
            if (theora_decode_header(&decoder->info, &decoder->comment, &decoder->packet) != 0) return -1;
            ++decoder->headersRead;
            continue;
        }
        if (ogg_sync_pageout(&decoder->sync, &decoder->page) == 1) {
            ogg_stream_pagein(&decoder->streamState, &decoder->page);
        } else if (FeedOggSyncBuffer(decoder, kReadChunk) <= 0) {
            return -1;
        }
    }
    return 1;
}

THEORADECODER* OpenTheoraMovie(const STREAMOPS* ops, STREAMVALUE stream, int stockSize) {
    // A zero stream value is refused, as is a stock of no entries.
    if (ops == nullptr || stream == 0 || stockSize <= 0 || !StartsWithOggPage(*ops, stream)) return nullptr;
    THEORADECODER* decoder = AllocateDecoder();
    if (decoder == nullptr) {
        WriteLogText("Theora ムービーデコード処理用のメモリ確保に失敗しました\n");
        return nullptr;
    }
    decoder->ops = *ops;
    decoder->stream = stream;
    // On any failure the half-opened decoder is closed. Its ready and started flags tell
    // CloseTheoraMovie what exists.
    if (ReadTheoraHeaders(decoder) != 1 || !PrepareDecoding(decoder, stockSize)) {
        CloseTheoraMovie(decoder);
        return nullptr;
    }
    return decoder;
}

int CloseTheoraMovie(THEORADECODER* decoder) {
    if (decoder == nullptr) return 0;
    // The thread is ended before anything is freed, since it reads the stock, the stream and the
    // decoder state.
    EndDecodeThread(decoder);
    FreeStock(decoder);
    if (decoder->keyFrames != nullptr) FreeTrackedMemory(decoder->keyFrames);
    FreePixelImage(&decoder->rgbImage);
    if (decoder->streamStateReady != 0) ogg_stream_clear(&decoder->streamState);
    if (decoder->decoderReady != 0) theora_clear(&decoder->state);
    theora_comment_clear(&decoder->comment);
    theora_info_clear(&decoder->info);
    ogg_sync_clear(&decoder->sync);
    // Ends the object built in place by AllocateDecoder before its block is freed.
    decoder->~THEORADECODER();
    FreeTrackedMemory(decoder);
    return 0;
}

}  // namespace vorna
