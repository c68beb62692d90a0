/*
 * Decodes the audio stream that av_find_best_stream picks, from start to end, into one buffer of
 * interleaved signed 16-bit samples at the source rate, with at most two channels. OpenAudio fills
 * an AudioDecode with the container, decoder, resampler, packet and frame. DecodeMediaFileAudio
 * then reads packets, feeds those of the chosen stream to the decoder, and lets DrainFrames
 * convert each ready frame through the resampler and append it. The byte limit is checked between
 * packets and again after the decoder is flushed, and the wave format is filled only when bytes
 * were kept.
 */
#include "platform/codec/media_graph_audio.h"

#include "platform/codec/media_input.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace plat {

namespace {

// A source with more channels is mixed down to this many by the resampler; one with fewer keeps
// its own count.
constexpr int kMaxOutputChannels = 2;
constexpr int kBytesPerSample = 2;

// What one decode holds; freed as a whole however far the set-up came.
struct AudioDecode {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int channels = 0;

    ~AudioDecode() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

bool OpenAudio(const char* path, const MediaLimits& limits, AudioDecode* d) {
    // The picture cap is passed on as well, so a file whose container declares video past it gives
    // no audio either.
    if (OpenMediaInput(path, limits.maxPicturePixels, &d->format) != MediaRenderFailure::None) return false;
    const AVCodec* decoder = nullptr;
    d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (d->stream < 0 || decoder == nullptr) return false;
    d->codec = avcodec_alloc_context3(decoder);
    if (d->codec == nullptr) return false;
    if (avcodec_parameters_to_context(d->codec, d->format->streams[d->stream]->codecpar) < 0) return false;
    if (avcodec_open2(d->codec, decoder, nullptr) < 0 || d->codec->sample_rate <= 0) return false;
    AVChannelLayout out;
    // The smaller of the source's channel count and two: 6 source channels give 2 and 1 gives 1,
    // while a count of zero fails just below.
    d->channels = d->codec->ch_layout.nb_channels < kMaxOutputChannels ? d->codec->ch_layout.nb_channels
                                                                       : kMaxOutputChannels;
    if (d->channels <= 0) return false;
    av_channel_layout_default(&out, d->channels);
    // Input and output rates are both the decoder's, so only the sample format and channel layout
    // change.
    if (swr_alloc_set_opts2(&d->resampler, &out, AV_SAMPLE_FMT_S16, d->codec->sample_rate,
                            &d->codec->ch_layout, d->codec->sample_fmt, d->codec->sample_rate, 0,
                            nullptr) < 0 ||
        swr_init(d->resampler) < 0) {
        return false;
    }
    d->packet = av_packet_alloc();
    d->frame = av_frame_alloc();
    return d->packet != nullptr && d->frame != nullptr;
}

// Every frame the decoder has ready, converted and appended.
void DrainFrames(AudioDecode* d, std::vector<std::uint8_t>* pcm) {
    while (avcodec_receive_frame(d->codec, d->frame) == 0) {
        // An upper bound on what this frame can yield. The buffer grows by that much and then
        // shrinks to what swr_convert really wrote; for example, room 1024 in stereo first adds
        // 4096 bytes.
        const int room = swr_get_out_samples(d->resampler, d->frame->nb_samples);
        if (room > 0) {
            const std::size_t at = pcm->size();
            pcm->resize(at + static_cast<std::size_t>(room) * d->channels * kBytesPerSample);
            std::uint8_t* out = pcm->data() + at;
            const int made =
                swr_convert(d->resampler, &out, room,
                            const_cast<const std::uint8_t**>(d->frame->extended_data), d->frame->nb_samples);
            pcm->resize(at + static_cast<std::size_t>(made > 0 ? made : 0) * d->channels * kBytesPerSample);
        }
        av_frame_unref(d->frame);
    }
}

}  // namespace

MediaAudioResult DecodeMediaFileAudio(const char* path, const MediaLimits& limits, MediaAudio* audio) {
    AudioDecode d;
    if (!OpenAudio(path, limits, &d)) return MediaAudioResult::None;
    audio->pcm.clear();
    // The limit is checked only between packets, so the buffer can pass it. Once it has, reading
    // stops and the result below is TooLong. A read error ends the loop just as the end of the
    // file does.
    while (audio->pcm.size() <= limits.maxAudioBytes && av_read_frame(d.format, d.packet) >= 0) {
        if (d.packet->stream_index == d.stream && avcodec_send_packet(d.codec, d.packet) == 0) {
            DrainFrames(&d, &audio->pcm);
        }
        av_packet_unref(d.packet);
    }
    // The null packet puts the decoder into draining, so the frames it still holds are appended
    // too.
    avcodec_send_packet(d.codec, nullptr);
    DrainFrames(&d, &audio->pcm);
    if (audio->pcm.size() > limits.maxAudioBytes) {
        // Swapping with an empty vector gives the memory back instead of only setting the size to
        // zero.
        std::vector<std::uint8_t>().swap(audio->pcm);
        return MediaAudioResult::TooLong;
    }
    if (audio->pcm.empty()) return MediaAudioResult::None;
    // Bytes per sample frame: stereo gives 4, and at 44100 Hz the rate times it gives 176400.
    const auto blockAlign = static_cast<std::uint16_t>(d.channels * kBytesPerSample);
    const auto rate = static_cast<std::uint32_t>(d.codec->sample_rate);
    audio->format = WaveFormat{kWaveFormatPcm,
                               static_cast<std::uint16_t>(d.channels),
                               rate,
                               rate * blockAlign,
                               blockAlign,
                               8 * kBytesPerSample,
                               0};
    return MediaAudioResult::Taken;
}

}  // namespace plat
