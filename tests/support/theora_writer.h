// Ogg Theora files made with libtheora's encoder for the movie tests and benchmarks: each frame one flat
// colour (or, for benchmarks, a moving pattern that keeps the decoder busy), optionally with a Vorbis
// stream of a tone as long as the movie. The byte offsets after each page of headers are kept, so that a
// test can cut a file inside its headers.
#pragma once

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace vorna::test {

// One sample value per plane, written straight into the plane bytes: y for luma, u and v for the
// two chroma planes.
struct YuvColor {
    std::uint8_t y;
    std::uint8_t u;
    std::uint8_t v;
};

// The defaults give a 32 x 32 picture at the frame's origin, 8 frames at 30/1 fps, flat colour and
// no sound; pictureX and pictureY place the picture inside the coded frame.
struct TheoraMovieRecipe {
    int width = 32;  // the picture; the coded frame is rounded up to whole 16 x 16 blocks
    int height = 32;
    int pictureX = 0;
    int pictureY = 0;
    int frames = 8;
    int fpsNumerator = 30;
    int fpsDenominator = 1;
    bool withVorbis = false;
    // Flat fills each frame with FlatFrameColor(frame); SplitHalves colours the lower half of
    // every plane with frame + kLowerHalfShift; Busy writes a per-pixel pattern.
    enum class Content { Flat, SplitHalves, Busy } content = Content::Flat;
};

// With Vorbis, the Vorbis header pages sit between the first and second entries here, since only
// Theora's own pages are recorded.
struct TheoraMovieFile {
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> headerPageEnds;  // Theora header pages, in order
};

// The flat colour of frame i: distinct for the first hundreds of frames, and far enough apart that the
// encoder's rounding cannot make one frame look like another. SplitHalves gives the coded frame's lower
// half the colour of frame i + kLowerHalfShift, so that an upside-down picture shows.
inline YuvColor FlatFrameColor(int frame) {
    // Frame 0 gives (24, 64, 64) and frame 1 gives (47, 101, 117); y stays in 24..223 and u, v in
    // 64..191.
    return YuvColor{static_cast<std::uint8_t>(24 + (frame * 23) % 200),
                    static_cast<std::uint8_t>(64 + (frame * 37) % 128),
                    static_cast<std::uint8_t>(64 + (frame * 53) % 128)};
}

inline constexpr int kLowerHalfShift = 100;

namespace theora_writer_detail {

// A page is written as its header bytes followed by its body, the layout of an Ogg file.
inline void AppendPage(const ogg_page& page, std::vector<std::uint8_t>* out) {
    out->insert(out->end(), page.header, page.header + page.header_len);
    out->insert(out->end(), page.body, page.body + page.body_len);
}

// Flushing forces every queued packet out, even onto a short page, so each header ends on a page
// boundary; pageout only emits full pages, so frame packets share pages.
inline void Drain(ogg_stream_state* stream, std::vector<std::uint8_t>* out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(stream, &page) != 0 : ogg_stream_pageout(stream, &page) != 0) {
        AppendPage(page, out);
    }
}

struct Plane {
    std::vector<unsigned char> data;
    int width;
    int height;
};

// The halves are split by byte count. The frame's sides are multiples of 16, so every plane has an
// even row count and the split falls between rows: a 32 x 32 luma plane takes 512 bytes, or 16
// rows, per half.
inline void FillFlat(int frame, int lowerFrame, Plane planes[3]) {
    const YuvColor upper = FlatFrameColor(frame);
    const YuvColor lower = FlatFrameColor(lowerFrame);
    for (int p = 0; p < 3; ++p) {
        const unsigned char top = p == 0 ? upper.y : (p == 1 ? upper.u : upper.v);
        const unsigned char bottom = p == 0 ? lower.y : (p == 1 ? lower.u : lower.v);
        const std::size_t half = planes[p].data.size() / 2;
        std::fill(planes[p].data.begin(), planes[p].data.begin() + half, top);
        std::fill(planes[p].data.begin() + half, planes[p].data.end(), bottom);
    }
}

inline void FillFrame(const TheoraMovieRecipe& recipe, int frame, Plane planes[3]) {
    using Content = TheoraMovieRecipe::Content;
    if (recipe.content != Content::Busy) {
        FillFlat(frame, recipe.content == Content::SplitHalves ? frame + kLowerHalfShift : frame, planes);
        return;
    }
    for (int p = 0; p < 3; ++p) {
        for (int y = 0; y < planes[p].height; ++y) {
            for (int x = 0; x < planes[p].width; ++x) {
                // The pattern mixes position and frame number, so every frame differs everywhere;
                // at x=1, y=2, frame 0 it is 13 ^ 2 = 15, giving luma 31 and chroma 111. Luma
                // stays in 16..235 and chroma in 96..159.
                const int wave = (x * 7 + y * 3 + frame * 5) ^ (x * y + frame * 11);
                planes[p].data[static_cast<std::size_t>(y) * planes[p].width + x] =
                    static_cast<unsigned char>(p == 0 ? 16 + (wave & 0xFF) % 220 : 96 + (wave & 0x3F));
            }
        }
    }
}

// The tone that plays with the movie, as Vorbis pages after the given header pages.
struct VorbisTrack {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;

    // Samples per second of the mono tone; it also sets the audio length in EncodeTheoraMovie.
    static constexpr int kRate = 22050;

    VorbisTrack() {
        vorbis_info_init(&info);
        // Mono, 22050 Hz, variable bitrate at quality 0.2.
        vorbis_encode_init_vbr(&info, 1, kRate, 0.2f);
        vorbis_comment_init(&comment);
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        // Serial 2, apart from the Theora stream's 1, so the two logical streams on the shared
        // pages can be told apart.
        ogg_stream_init(&stream, 2);
    }
    ~VorbisTrack() {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }

    // The identification packet is flushed alone onto its own page, and the comment and codebook
    // packets onto the pages after it. The caller puts all of these straight after Theora's
    // identification page.
    void Headers(std::vector<std::uint8_t>* firstPage, std::vector<std::uint8_t>* rest) {
        ogg_packet id, comments, code;
        vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &code);
        ogg_stream_packetin(&stream, &id);
        Drain(&stream, firstPage, true);
        ogg_stream_packetin(&stream, &comments);
        ogg_stream_packetin(&stream, &code);
        Drain(&stream, rest, true);
    }

    // A sine at 0.06 radians per sample with amplitude 0.4, about 211 Hz at 22050 Hz.
    void Tone(int samples, std::vector<std::uint8_t>* out) {
        float** buffer = vorbis_analysis_buffer(&dsp, samples);
        for (int i = 0; i < samples; ++i) buffer[0][i] = 0.4f * static_cast<float>(std::sin(i * 0.06));
        vorbis_analysis_wrote(&dsp, samples);
        // Writing zero samples marks the end of input, so blockout releases the last blocks and
        // the last packet ends the stream.
        vorbis_analysis_wrote(&dsp, 0);
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) ogg_stream_packetin(&stream, &packet);
        }
        Drain(&stream, out, true);
    }
};

}  // namespace theora_writer_detail

inline TheoraMovieFile EncodeTheoraMovie(const TheoraMovieRecipe& recipe) {
    using namespace theora_writer_detail;
    th_info info;
    th_info_init(&info);
    // The frame covers offset plus picture, rounded up to a multiple of 16: pictureX 4 with width
    // 32 gives (36 + 15) & ~15 = 48.
    info.frame_width = static_cast<ogg_uint32_t>((recipe.pictureX + recipe.width + 15) & ~15);
    info.frame_height = static_cast<ogg_uint32_t>((recipe.pictureY + recipe.height + 15) & ~15);
    info.pic_width = static_cast<ogg_uint32_t>(recipe.width);
    info.pic_height = static_cast<ogg_uint32_t>(recipe.height);
    info.pic_x = static_cast<ogg_uint32_t>(recipe.pictureX);
    info.pic_y = static_cast<ogg_uint32_t>(recipe.pictureY);
    info.fps_numerator = static_cast<ogg_uint32_t>(recipe.fpsNumerator);
    info.fps_denominator = static_cast<ogg_uint32_t>(recipe.fpsDenominator);
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    // 63 is the top of Theora's quality scale, keeping each flat colour close to what was put in.
    info.quality = 63;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_comment comment;
    th_comment_init(&comment);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    TheoraMovieFile file;
    VorbisTrack vorbis;
    ogg_packet packet;
    bool first = true;
    // Each header packet goes onto its own page and its end is recorded. The Vorbis headers come
    // after the first page, since Ogg wants every stream's first page before any other header.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        Drain(&stream, &file.bytes, true);
        file.headerPageEnds.push_back(file.bytes.size());
        if (first && recipe.withVorbis) {
            std::vector<std::uint8_t> rest;
            vorbis.Headers(&file.bytes, &rest);
            file.bytes.insert(file.bytes.end(), rest.begin(), rest.end());
        }
        first = false;
    }

    // 4:2:0 chroma planes are half as wide and high, exact because the frame sides are multiples
    // of 16: 32 x 32 gives 16 x 16 chroma.
    Plane planes[3] = {{{}, static_cast<int>(info.frame_width), static_cast<int>(info.frame_height)},
                       {{}, static_cast<int>(info.frame_width / 2), static_cast<int>(info.frame_height / 2)},
                       {{}, static_cast<int>(info.frame_width / 2), static_cast<int>(info.frame_height / 2)}};
    for (Plane& plane : planes) plane.data.resize(static_cast<std::size_t>(plane.width) * plane.height);
    for (int frame = 0; frame < recipe.frames; ++frame) {
        FillFrame(recipe, frame, planes);
        th_ycbcr_buffer buffer;
        for (int p = 0; p < 3; ++p)
            buffer[p] =
                th_img_plane{planes[p].width, planes[p].height, planes[p].width, planes[p].data.data()};
        th_encode_ycbcr_in(encoder, buffer);
        // The last frame is passed with the last flag set, so its packet ends the Theora stream.
        while (th_encode_packetout(encoder, frame + 1 == recipe.frames ? 1 : 0, &packet) > 0) {
            ogg_stream_packetin(&stream, &packet);
            Drain(&stream, &file.bytes, false);
        }
    }
    // Flushes the partial page that pageout held back.
    Drain(&stream, &file.bytes, true);
    if (recipe.withVorbis) {
        // Samples for the movie's length, rate times frames divided by fps: 22050 * 8 * 1 / 30 =
        // 5880 for the defaults. The audio pages follow all video pages rather than being
        // interleaved.
        vorbis.Tone(VorbisTrack::kRate * recipe.frames * recipe.fpsDenominator / recipe.fpsNumerator,
                    &file.bytes);
    }
    ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    return file;
}

}  // namespace vorna::test
