// Short movies made with the media libraries' own encoders and muxers for the media-graph tests: frames of
// colours the test chooses pixel by pixel (chroma taken where each chroma sample starts), the stream's
// colour range and matrix tagged as asked or left unspecified, and optionally a stream of silence.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/theora_writer.h"

namespace vorna::test {

// Every field has a default, so a test sets only what it checks. The color callback is asked once
// per pixel of every frame.
struct MediaClipRecipe {
    const char* encoder = "rawvideo";  // an encoder of the media libraries, by name
    const char* container = "matroska";
    AVPixelFormat pixelFormat = AV_PIX_FMT_YUV420P;
    int width = 64;
    int height = 48;
    int frames = 2;
    AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
    AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
    // Mid grey by default; the luma comes from each pixel, and the chroma only from the pixel
    // where a chroma sample starts.
    std::function<YuvColor(int x, int y)> color = [](int, int) { return YuvColor{128, 128, 128}; };
    int silentAudioSamples = 0;  // 16-bit mono at 8000 Hz; 0: no audio stream
    // Encoder options, such as a quality that keeps flat areas exact.
    std::vector<std::pair<const char*, const char*>> options;
};

namespace media_writer_detail {

// Video time base is 1/25, so frame i gets pts i and 2 frames last 80 ms.
inline constexpr int kFramesPerSecond = 25;
inline constexpr int kAudioRate = 8000;
// Silence is sent in pieces of at most this many samples: 2500 samples go as 1024, 1024 and 452.
inline constexpr int kAudioFrameSamples = 1024;

// What one write holds; freed as a whole however far it came.
struct ClipWrite {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;

    // The library free calls take null, so any failed step can simply return. The output file is
    // closed before the context that holds it is freed.
    ~ClipWrite() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format != nullptr && format->pb != nullptr) avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

// Both EAGAIN (the encoder wants more input) and EOF (it is fully flushed) end the loop as
// success. Timestamps are rescaled because writing the header may change the stream's time base
// away from the codec's.
inline bool Drain(ClipWrite* w, AVCodecContext* codec, AVStream* stream) {
    for (;;) {
        const int got = avcodec_receive_packet(codec, w->packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return false;
        av_packet_rescale_ts(w->packet, codec->time_base, stream->time_base);
        w->packet->stream_index = stream->index;
        if (av_interleaved_write_frame(w->format, w->packet) < 0) return false;
    }
}

// A null frame puts the encoder into flushing, and Drain then runs until EOF.
inline bool Encode(ClipWrite* w, AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
    return avcodec_send_frame(codec, frame) >= 0 && Drain(w, codec, stream);
}

// Returns null when no encoder has that name or it fails to open. gop_size 1 makes every frame a
// key frame. Options the encoder does not use are dropped without any report.
inline AVCodecContext* OpenVideoEncoder(const MediaClipRecipe& r, const AVOutputFormat* container) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(r.encoder);
    if (encoder == nullptr) return nullptr;
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    codec->width = r.width;
    codec->height = r.height;
    codec->pix_fmt = r.pixelFormat;
    codec->time_base = AVRational{1, kFramesPerSecond};
    codec->framerate = AVRational{kFramesPerSecond, 1};
    codec->color_range = r.range;
    codec->colorspace = r.matrix;
    codec->gop_size = 1;
    // Containers that want global headers need the codec headers in extradata instead of in the
    // packets.
    if ((container->flags & AVFMT_GLOBALHEADER) != 0) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    for (const auto& [key, value] : r.options) av_dict_set(&options, key, value, 0);
    const int opened = avcodec_open2(codec, encoder, &options);
    av_dict_free(&options);
    if (opened < 0) avcodec_free_context(&codec);
    return codec;
}

// Mono 16-bit little-endian PCM at 8000 Hz; null if it fails to open.
inline AVCodecContext* OpenSilenceEncoder(const AVOutputFormat* container) {
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    codec->sample_fmt = AV_SAMPLE_FMT_S16;
    codec->sample_rate = kAudioRate;
    codec->time_base = AVRational{1, kAudioRate};
    av_channel_layout_default(&codec->ch_layout, 1);
    if ((container->flags & AVFMT_GLOBALHEADER) != 0) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec, encoder, nullptr) < 0) avcodec_free_context(&codec);
    return codec;
}

// Copies the opened codec's parameters, so it must follow avcodec_open2. The time base set here is
// only a request to the muxer.
inline AVStream* AddStream(AVFormatContext* format, const AVCodecContext* codec) {
    AVStream* stream = avformat_new_stream(format, nullptr);
    if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, codec) < 0) return nullptr;
    stream->time_base = codec->time_base;
    return stream;
}

inline bool FillPicture(const MediaClipRecipe& r, AVFrame* frame) {
    // Each frame gets a fresh buffer, so a buffer the encoder still references is never
    // overwritten.
    av_frame_unref(frame);
    frame->format = r.pixelFormat;
    frame->width = r.width;
    frame->height = r.height;
    frame->color_range = r.range;
    frame->colorspace = r.matrix;
    if (av_frame_get_buffer(frame, 0) < 0) return false;
    const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(r.pixelFormat);
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const YuvColor c = r.color(x, y);
            frame->data[0][y * frame->linesize[0] + x] = c.y;
            // With 4:2:0 both shifts are 1, so pixel (2,4) writes chroma at row 2, column 1, and
            // pixel (3,5) writes none.
            if (x % (1 << layout->log2_chroma_w) != 0 || y % (1 << layout->log2_chroma_h) != 0) continue;
            const int at = (y >> layout->log2_chroma_h) * frame->linesize[1] + (x >> layout->log2_chroma_w);
            frame->data[1][at] = c.u;
            frame->data[2][at] = c.v;
        }
    }
    return true;
}

inline bool WriteSilence(ClipWrite* w, int samples) {
    for (int done = 0; done < samples; done += kAudioFrameSamples) {
        av_frame_unref(w->frame);
        w->frame->format = AV_SAMPLE_FMT_S16;
        w->frame->sample_rate = kAudioRate;
        // nb_samples × 2 bytes are zeroed, because each sample is 16-bit mono.
        w->frame->nb_samples = std::min(kAudioFrameSamples, samples - done);
        av_channel_layout_default(&w->frame->ch_layout, 1);
        if (av_frame_get_buffer(w->frame, 0) < 0) return false;
        std::fill_n(w->frame->data[0], w->frame->nb_samples * 2, std::uint8_t{0});
        // pts counts samples, matching the audio time base of 1/8000.
        w->frame->pts = done;
        if (!Encode(w, w->audio, w->audioStream, w->frame)) return false;
    }
    return Encode(w, w->audio, w->audioStream, nullptr);
}

}  // namespace media_writer_detail

// Planar 8-bit YUV pictures only (the formats the tests encode from). False when an encoder is missing
// or anything fails.
inline bool WriteMediaClip(const std::string& path, const MediaClipRecipe& recipe) {
    using namespace media_writer_detail;
    ClipWrite w;
    // Both streams are added before the header is written, since the muxer needs them all. Every
    // early return leaves the cleanup to the ClipWrite destructor and may leave a partial file
    // behind.
    if (avformat_alloc_output_context2(&w.format, nullptr, recipe.container, path.c_str()) < 0) return false;
    w.video = OpenVideoEncoder(recipe, w.format->oformat);
    if (w.video == nullptr || (w.videoStream = AddStream(w.format, w.video)) == nullptr) return false;
    if (recipe.silentAudioSamples > 0) {
        w.audio = OpenSilenceEncoder(w.format->oformat);
        if (w.audio == nullptr || (w.audioStream = AddStream(w.format, w.audio)) == nullptr) return false;
    }
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(w.format, nullptr) < 0) {
        return false;
    }
    for (int i = 0; i < recipe.frames; ++i) {
        if (!FillPicture(recipe, w.frame)) return false;
        w.frame->pts = i;
        if (!Encode(&w, w.video, w.videoStream, w.frame)) return false;
    }
    // The video is flushed before the silence is written. The interleaving writer holds packets
    // back and orders them by time, and the trailer writes out whatever it still holds.
    if (!Encode(&w, w.video, w.videoStream, nullptr)) return false;
    if (recipe.silentAudioSamples > 0 && !WriteSilence(&w, recipe.silentAudioSamples)) return false;
    return av_write_trailer(w.format) >= 0;
}

}  // namespace vorna::test
