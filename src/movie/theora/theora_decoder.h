// The engine's Ogg Theora player: a stream read through the engine's stream operations (so movies inside
// archives play), indexed once for its frame count and key frames, and one decode thread per movie that
// keeps a stock of decoded frames around the frame the movie shows. The main thread takes the shown
// frame out of the stock, converted into an X8R8G8B8 image of the picture's size. Sound is not handled
// here: the movie handle plays the file's Vorbis stream as a stream sound.
#pragma once

#include <ogg/ogg.h>
#include <theora/theora.h>

#include <atomic>
#include <cstdint>

#include "core/file/stream.h"
#include "platform/os/event.h"
#include "platform/os/thread.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna {

// Decode thread states.
inline constexpr int THEORATHREAD_IDLE = 0;  // the stock is full
inline constexpr int THEORATHREAD_DECODING = 1;
inline constexpr int THEORATHREAD_SEEKING = 2;
inline constexpr int THEORATHREAD_ENDED = 3;
inline constexpr int THEORATHREAD_PAUSED = 4;

inline constexpr int kMovieFrameStock = 10;  // what movie handles ask for

// One decoded frame: the three planes copied top-down with positive strides (the decoder may hand them
// with negative ones). valid is set last, so the main thread sees an entry only once it is whole; frame is
// atomic since the main thread reads it of entries the thread may be dropping and filling again.
struct FRAMESTOCKENTRY {
    std::atomic<std::int32_t> valid;
    std::atomic<std::int32_t> frame;
    std::uint8_t* planes[3];  // Y, U, V; each reallocated when its size changes
    std::int32_t planeBytes[3];
    std::int32_t lumaWidth;
    std::int32_t lumaHeight;
    std::int32_t chromaWidth;
    std::int32_t chromaHeight;
};

struct THEORADECODER {
    // Shared with the decode thread.
    std::atomic<std::int32_t> threadState;
    std::atomic<std::int32_t> pauseRequest;
    std::atomic<std::int32_t> endRequest;
    std::atomic<std::int32_t> seekRequest;
    std::atomic<std::int32_t> seekTarget;
    std::atomic<std::int32_t> outOfData;
    std::atomic<std::int32_t> currentFrame;  // the frame shown; -1 before the first seek
    std::atomic<std::int32_t> lastDecoded;   // the frame the decoder's output holds
    plat::Thread thread;
    std::int32_t threadStarted;
    // Set by the thread after each frame it stocks, so that a main thread waiting for one wakes at once.
    plat::Event frameStocked{plat::Event::Reset::Auto};

    STREAMOPS ops;
    STREAMVALUE stream;
    ogg_sync_state sync;
    ogg_page page;
    ogg_stream_state streamState;
    ogg_packet packet;
    theora_info info;
    theora_comment comment;
    theora_state state;
    std::int32_t streamStateReady;
    std::int32_t decoderReady;
    std::int32_t serial;
    std::int32_t headersRead;

    std::uint8_t* keyFrames;  // one byte per frame: 1 key frame
    std::int32_t keyFrameCapacity;
    std::int64_t frameCount;

    FRAMESTOCKENTRY* stock;
    std::int32_t stockSize;

    PIXELIMAGE rgbImage;  // X8R8G8B8, the picture's size
    std::int32_t rgbUpToDate;
};

// Null when the stream is no Ogg file with a Theora stream, ends before its three headers, holds no frame
// or a resource is refused (each logged). The decoder reads through a copy of ops; the stream stays the
// caller's and must outlive the decoder.
THEORADECODER* OpenTheoraMovie(const STREAMOPS* ops, STREAMVALUE stream, int stockSize);
int CloseTheoraMovie(THEORADECODER* decoder);
// 0, or -1 when the decode thread has ended (it serves no seek any more).
int SeekTheoraMovie(THEORADECODER* decoder, int frame);
// Moves the shown frame forward by count, wrapping at the end. 0.
int AdvanceTheoraFrame(THEORADECODER* decoder, int count);
// 1 when the RGB image now holds the shown frame, 0 when nothing was to do or the frame cannot come.
int UpdateTheoraFrameImage(THEORADECODER* decoder);
// The next update converts the shown frame again (its graph lost its pixels). 0.
int MarkTheoraFrameDirty(THEORADECODER* decoder);
// Frame rate, frame count and the shown picture's size. 0.
int QueryTheoraInfo(const THEORADECODER* decoder, double* frameRate, std::int64_t* frameCount, int* width,
                    int* height);
PIXELIMAGE* GetTheoraFrameImage(THEORADECODER* decoder);
int GetTheoraFrameNumber(const THEORADECODER* decoder);

// Inner steps, shared by the opening, the thread and the tests.
int ReadTheoraHeaders(THEORADECODER* decoder);
std::int32_t FeedOggSyncBuffer(THEORADECODER* decoder, std::int32_t bytes);
// Reads the next count video packets, feeding the decoder only from the last key frame among them.
// 1 when the last one was a key frame, 0 when not, -1 at the end of the file.
int DecodeTheoraPackets(THEORADECODER* decoder, int count);
// Puts the reading back at the start of the file with nothing decoded (last decoded -1).
void RewindTheoraStream(THEORADECODER* decoder);
void RunTheoraDecodeThread(void* param);

}  // namespace vorna
