#include "platform/codec/media_graph.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "platform/codec/media_color.h"
#include "platform/codec/media_graph_audio.h"
#include "platform/codec/media_input.h"
#include "platform/codec/media_video_format.h"

namespace plat {

namespace {

constexpr std::int64_t kHundredNsPerMicrosecond = 10;
// The longest the streaming thread sleeps before it looks at the clock again.
constexpr std::int64_t kLongestWaitUs = 5000;

}  // namespace

struct MediaGraph {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    VideoRendererSink* renderer = nullptr;
    MediaClock clock = nullptr;
    MediaLimits limits{};
    std::int64_t durationUs = 0;
    // Frames in a range or matrix the renderer does not read are converted here, into RGB32.
    bool ownColors = false;
    MediaColorTables colorTables{};
    std::vector<std::uint8_t> sample;
    MediaAudio audio;
    MediaAudioResult audioResult = MediaAudioResult::None;

    // Shared with the streaming thread, under mutex.
    std::mutex mutex;
    std::condition_variable wake;
    bool running = false;
    bool quit = false;
    bool rewind = false;
    bool framePending = false;  // frame holds the next one to show
    bool endOfStream = false;
    std::int64_t shownUs = 0;  // presentation time of the frame the renderer has last received
    std::int64_t basePositionUs = 0;
    std::uint64_t runStartUs = 0;
    std::thread thread;

    ~MediaGraph() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

namespace {

std::int64_t PositionUs(const MediaGraph* graph) {
    if (!graph->running) return graph->basePositionUs;
    return graph->basePositionUs + static_cast<std::int64_t>(graph->clock() - graph->runStartUs);
}

bool IsWithinLimits(const MediaGraph* graph, std::int64_t width, std::int64_t height) {
    return IsWithinPixelCap(width, height, graph->limits.maxPicturePixels);
}

MediaRenderFailure OpenVideo(const char* path, MediaGraph* graph) {
    const MediaRenderFailure opened = OpenMediaInput(path, graph->limits.maxPicturePixels, &graph->format);
    if (opened != MediaRenderFailure::None) return opened;
    const AVCodec* decoder = nullptr;
    graph->stream = av_find_best_stream(graph->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (graph->stream < 0 || decoder == nullptr ||
        !IsMovingPictureStream(graph->format->streams[graph->stream])) {
        return MediaRenderFailure::NoMovingPicture;
    }
    const AVCodecParameters* parameters = graph->format->streams[graph->stream]->codecpar;
    if (!IsWithinLimits(graph, parameters->width, parameters->height))
        return MediaRenderFailure::PictureTooLarge;
    graph->codec = avcodec_alloc_context3(decoder);
    graph->packet = av_packet_alloc();
    graph->frame = av_frame_alloc();
    if (graph->codec == nullptr || graph->packet == nullptr || graph->frame == nullptr ||
        avcodec_parameters_to_context(graph->codec, parameters) < 0) {
        return MediaRenderFailure::NoMovingPicture;
    }
    // A later key frame may declare any size: the decoder refuses one past the cap instead of making it.
    graph->codec->max_pixels = graph->limits.maxPicturePixels;
    if (avcodec_open2(graph->codec, decoder, nullptr) < 0) return MediaRenderFailure::NoMovingPicture;
    const std::int64_t duration = graph->format->duration;
    graph->durationUs = duration > 0 ? duration : 0;
    return MediaRenderFailure::None;
}

// The next decoded frame into graph->frame; false at the end of the stream. Streaming thread (or the
// rendering caller before the thread starts) only.
bool DecodeNextFrame(MediaGraph* graph) {
    for (;;) {
        const int received = avcodec_receive_frame(graph->codec, graph->frame);
        if (received == 0) return true;
        if (received == AVERROR_EOF) return false;
        if (av_read_frame(graph->format, graph->packet) < 0) {
            avcodec_send_packet(graph->codec, nullptr);
            continue;
        }
        if (graph->packet->stream_index == graph->stream) avcodec_send_packet(graph->codec, graph->packet);
        av_packet_unref(graph->packet);
    }
}

std::int64_t FramePresentationUs(const MediaGraph* graph) {
    const std::int64_t pts = graph->frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return 0;
    const AVStream* stream = graph->format->streams[graph->stream];
    const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    return av_rescale_q(pts - start, stream->time_base, AVRational{1, 1000000});
}

void DeliverFrame(MediaGraph* graph) {
    const bool made = graph->ownColors ? ConvertFrameToBgra(graph->frame, graph->colorTables, &graph->sample)
                                       : PackVideoFrame(graph->frame, &graph->sample);
    if (made) {
        graph->renderer->DoRenderSample(graph->sample.data(), graph->sample.size());
    }
    av_frame_unref(graph->frame);
}

void ServeRewind(MediaGraph* graph) {
    av_seek_frame(graph->format, graph->stream, 0, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(graph->codec);
    av_frame_unref(graph->frame);
    graph->framePending = false;
    graph->endOfStream = false;
    graph->shownUs = 0;
    graph->rewind = false;
}

// Decodes ahead by one frame and hands each to the renderer when the clock reaches it. The format and
// codec are this thread's alone once it runs; the lock guards the flags and the clock's base.
void RunStreamingThread(MediaGraph* graph) {
    std::unique_lock lock(graph->mutex);
    while (!graph->quit) {
        if (graph->rewind) {
            ServeRewind(graph);
        } else if (!graph->running || (graph->endOfStream && !graph->framePending)) {
            graph->wake.wait_for(lock, std::chrono::microseconds(kLongestWaitUs));
        } else if (!graph->framePending) {
            lock.unlock();
            const bool decoded = DecodeNextFrame(graph);
            lock.lock();
            graph->framePending = decoded;
            graph->endOfStream = !decoded;
        } else {
            const std::int64_t due = FramePresentationUs(graph) - PositionUs(graph);
            if (due > 0) {
                graph->wake.wait_for(lock, std::chrono::microseconds(std::min(due, kLongestWaitUs)));
                continue;
            }
            graph->framePending = false;
            graph->shownUs = FramePresentationUs(graph);
            lock.unlock();
            DeliverFrame(graph);
            lock.lock();
        }
    }
}

bool IsRgbSubtype(VideoSubtype subtype) {
    return subtype == VideoSubtype::RGB24 || subtype == VideoSubtype::RGB32;
}

// The subtype frames like the first are delivered as: their own layout when the renderer shows them in
// their colours, else RGB32 converted here.
VideoSubtype ChooseSubtype(MediaGraph* graph) {
    const VideoSubtype subtype = SubtypeForPixelFormat(graph->frame->format);
    if (subtype == VideoSubtype::None || IsRgbSubtype(subtype) || ShowsInRendererColors(graph->frame)) {
        return subtype;
    }
    graph->ownColors = true;
    MakeMediaColorTables(graph->frame, &graph->colorTables);
    return VideoSubtype::RGB32;
}

// The first frame fixes the media type; the renderer must accept it before the graph plays, and receives
// the frame at once.
MediaRenderFailure ConnectRenderer(MediaGraph* graph) {
    if (!DecodeNextFrame(graph)) return MediaRenderFailure::NoFrame;
    if (!IsWithinLimits(graph, graph->frame->width, graph->frame->height)) {
        return MediaRenderFailure::PictureTooLarge;
    }
    const VideoSubtype subtype = ChooseSubtype(graph);
    if (subtype == VideoSubtype::None) return MediaRenderFailure::TypeRefused;
    const int height = graph->frame->height;
    const VideoMediaType type{MediaMajorType::Video, subtype, MediaFormatBlock::VideoInfo,
                              graph->frame->width, IsRgbSubtype(subtype) ? -height : height};
    if (graph->renderer->CheckMediaType(&type) != kMediaOk ||
        graph->renderer->SetMediaType(&type) != kMediaOk) {
        return MediaRenderFailure::TypeRefused;
    }
    // A paused graph shows its first frame, as a player's paused picture does.
    DeliverFrame(graph);
    return MediaRenderFailure::None;
}

}  // namespace

MediaGraph* RenderMediaFile(const char* path, VideoRendererSink* renderer, MediaClock clock,
                            const MediaLimits& limits, MediaRenderFailure* failure) {
    MediaRenderFailure ignored = MediaRenderFailure::None;
    MediaRenderFailure& why = failure != nullptr ? *failure : ignored;
    why = MediaRenderFailure::NoMovingPicture;
    if (path == nullptr || renderer == nullptr || clock == nullptr) return nullptr;
    auto* graph = new MediaGraph();
    graph->renderer = renderer;
    graph->clock = clock;
    graph->limits = limits;
    why = OpenVideo(path, graph);
    if (why == MediaRenderFailure::None) why = ConnectRenderer(graph);
    if (why != MediaRenderFailure::None) {
        delete graph;
        return nullptr;
    }
    graph->audioResult = DecodeMediaFileAudio(path, limits, &graph->audio);
    graph->thread = std::thread(RunStreamingThread, graph);
    return graph;
}

void ReleaseMediaGraph(MediaGraph* graph) {
    if (graph == nullptr) return;
    {
        const std::lock_guard lock(graph->mutex);
        graph->quit = true;
    }
    graph->wake.notify_all();
    graph->thread.join();
    delete graph;
}

void RunMediaGraph(MediaGraph* graph) {
    const std::lock_guard lock(graph->mutex);
    if (graph->running) return;
    graph->runStartUs = graph->clock();
    graph->running = true;
    graph->wake.notify_all();
}

void PauseMediaGraph(MediaGraph* graph) {
    const std::lock_guard lock(graph->mutex);
    graph->basePositionUs = PositionUs(graph);
    graph->running = false;
}

std::int64_t GetMediaDuration(const MediaGraph* graph) {
    return graph->durationUs * kHundredNsPerMicrosecond;
}

std::int64_t GetMediaStopPosition(const MediaGraph* graph) {
    return GetMediaDuration(graph);
}

std::int64_t GetMediaCurrentPosition(const MediaGraph* graph) {
    auto* shared = const_cast<MediaGraph*>(graph);
    const std::lock_guard lock(shared->mutex);
    // Until the stream's last frame has reached the renderer, the position stays with the frames delivered,
    // so that a caller who stops at the end never misses the last ones.
    if (!graph->endOfStream || graph->framePending) {
        return std::min(PositionUs(graph), graph->shownUs) * kHundredNsPerMicrosecond;
    }
    return PositionUs(graph) * kHundredNsPerMicrosecond;
}

void RewindMediaGraph(MediaGraph* graph) {
    const std::lock_guard lock(graph->mutex);
    graph->rewind = true;
    graph->basePositionUs = 0;
    graph->runStartUs = graph->clock();
    graph->wake.notify_all();
}

MediaAudioResult TakeMediaAudio(MediaGraph* graph, MediaAudio* audio) {
    const MediaAudioResult result = graph->audioResult;
    if (result == MediaAudioResult::Taken) *audio = std::move(graph->audio);
    graph->audioResult = MediaAudioResult::None;
    return result;
}

}  // namespace plat
