// The media-graph path: any file the media libraries (libavformat, libavcodec) can decode, played as a
// graph whose video ends in a renderer the engine supplies. The graph negotiates an uncompressed media
// type with the renderer, then a streaming thread of its own decodes frames and hands each one, tightly
// packed, to the renderer at its presentation time on the graph's clock. The audio is decoded whole when
// the file is rendered and handed over as 16-bit PCM for the engine's sound path to play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/wave_format.h"

namespace plat {

// Results of the renderer's operations, with the values the engine's renderer reports.
inline constexpr int kMediaOk = 0;
inline constexpr int kMediaFail = -2147467259;        // 0x80004005
inline constexpr int kMediaPointer = -2147467261;     // 0x80004003
inline constexpr int kMediaInvalidArg = -2147024809;  // 0x80070057

enum class MediaMajorType { Video, Audio };
enum class MediaFormatBlock { None, VideoInfo, VideoInfo2 };
enum class VideoSubtype { None, RGB24, RGB32, YV12, NV12, YUY2, UYVY, YVYU, NV11 };

struct VideoMediaType {
    MediaMajorType major;
    VideoSubtype subtype;
    MediaFormatBlock formatBlock;
    std::int32_t width;
    std::int32_t height;  // RGB rows run bottom-up when positive, top-down when negative
};

// What the graph's last filter offers: type checks while the graph connects, then one call per frame on
// the streaming thread.
class VideoRendererSink {
  public:
    virtual ~VideoRendererSink() = default;
    virtual int CheckMediaType(const VideoMediaType* type) = 0;
    virtual int SetMediaType(const VideoMediaType* type) = 0;
    virtual int DoRenderSample(const std::uint8_t* data, std::size_t bytes) = 0;
};

// Microseconds, from any origin.
using MediaClock = std::uint64_t (*)();

struct MediaGraph;

struct MediaAudio {
    WaveFormat format;  // PCM, 16-bit, the source's rate, at most two channels
    std::vector<std::uint8_t> pcm;
};

// What a graph may hold: a larger picture is refused before any of it is decoded, and audio that decodes
// to more bytes is dropped.
struct MediaLimits {
    std::int64_t maxPicturePixels;
    std::size_t maxAudioBytes;
};

// Why RenderMediaFile gave no graph.
enum class MediaRenderFailure {
    None,
    NoMovingPicture,  // unreadable, no video stream, or only a still image
    PictureTooLarge,  // declared past the cap by the container or the stream
    NoFrame,          // no frame decodes within the cap (a frame may declare a size of its own)
    TypeRefused,      // the renderer accepts none of the types offered
};

// The graph, paused at the start with its first frame handed to the renderer; null (and why, into failure
// when it is not null) when the file gives no movie the renderer takes within the limits.
MediaGraph* RenderMediaFile(const char* path, VideoRendererSink* renderer, MediaClock clock,
                            const MediaLimits& limits, MediaRenderFailure* failure);
void ReleaseMediaGraph(MediaGraph* graph);

void RunMediaGraph(MediaGraph* graph);
void PauseMediaGraph(MediaGraph* graph);
// Positions in 100 ns units. The current position runs with the clock, but not past the last frame
// delivered while the stream has frames left.
std::int64_t GetMediaDuration(const MediaGraph* graph);
std::int64_t GetMediaStopPosition(const MediaGraph* graph);
std::int64_t GetMediaCurrentPosition(const MediaGraph* graph);
// Back to the start; the stop position is kept.
void RewindMediaGraph(MediaGraph* graph);

enum class MediaAudioResult { None, Taken, TooLong };
// The file's audio, taken once: None when it has none (or it was taken), TooLong when it was dropped for
// its length.
MediaAudioResult TakeMediaAudio(MediaGraph* graph, MediaAudio* audio);

}  // namespace plat
