// Ogg Vorbis files for the tests, encoded with libvorbisenc from a sine.
#include <vorbis/vorbisenc.h>

#include <cmath>

#include "sound_test_support.h"

namespace vorna::test {

namespace {

// Frames handed to the encoder per call; the last chunk is shorter when frames is not a multiple
// of this.
constexpr int kChunkFrames = 1024;
constexpr float kQuality = 0.3f;
constexpr double kToneHz = 440.0;
constexpr float kToneLevel = 0.5f;

// Appends each page's header then body to out. With flush false, only full pages come out; with
// flush true, pending packets are forced onto a page even if it is short. The loop ends when the
// stream has no page left.
void AppendPages(ogg_stream_state* stream, Bytes* out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(stream, &page) != 0 : ogg_stream_pageout(stream, &page) != 0) {
        out->insert(out->end(), page.header, page.header + page.header_len);
        out->insert(out->end(), page.body, page.body + page.body_len);
    }
}

// Encodes each block the analysis has ready, then moves every packet the bitrate manager releases
// into the stream, appending full pages as they form.
void DrainBlocks(vorbis_dsp_state* dsp, vorbis_block* block, ogg_stream_state* stream, Bytes* out) {
    while (vorbis_analysis_blockout(dsp, block) == 1) {
        vorbis_analysis(block, nullptr);
        vorbis_bitrate_addblock(block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(dsp, &packet) != 0) {
            ogg_stream_packetin(stream, &packet);
            AppendPages(stream, out, false);
        }
    }
}

}  // namespace

Bytes EncodeOggVorbis(int channels, int rate, int frames) {
    vorbis_info info;
    vorbis_info_init(&info);
    // An encoder that refuses the channel count, rate or quality gives empty bytes.
    if (vorbis_encode_init_vbr(&info, channels, rate, kQuality) != 0) return {};
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    Bytes out;
    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // The three headers are flushed onto pages of their own before any audio packet, as Vorbis
    // streams need.
    AppendPages(&stream, &out, true);

    for (int done = 0; done < frames;) {
        const int count = std::min(kChunkFrames, frames - done);
        float** buffer = vorbis_analysis_buffer(&dsp, count);
        for (int i = 0; i < count; ++i) {
            // Frame n holds 0.5 * sin(2π·440·n/rate) on every channel. For example, at rate 44100
            // frame 25 is 0.5 * sin(1.567), nearly 0.5.
            const auto value =
                static_cast<float>(kToneLevel * std::sin(2.0 * M_PI * kToneHz * (done + i) / rate));
            for (int c = 0; c < channels; ++c) buffer[c][i] = value;
        }
        vorbis_analysis_wrote(&dsp, count);
        DrainBlocks(&dsp, &block, &stream, &out);
        done += count;
    }
    // Writing zero frames ends the input, so the last drain emits the final packets and the flush
    // writes the closing partial page.
    vorbis_analysis_wrote(&dsp, 0);
    DrainBlocks(&dsp, &block, &stream, &out);
    AppendPages(&stream, &out, true);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace vorna::test
