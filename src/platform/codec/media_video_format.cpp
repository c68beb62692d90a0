/*
 * Maps decoded pixel formats onto the renderer's subtypes and copies a frame into one contiguous
 * sample in that subtype's layout. SubtypeForPixelFormat and PackVideoFrame list the same pixel
 * formats, so any frame given a subtype can be packed. Planes are copied row by row through
 * AppendRows, which reads each row at its line size and writes it with no gap, adding zero padding
 * only for 24-bit rows.
 */
#include "platform/codec/media_video_format.h"

#include <cstring>

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace plat {

namespace {

int HalfUp(int size) {
    // An odd dimension rounds up for chroma: a width of 5 has 3 chroma samples per row.
    return (size + 1) / 2;
}

// Rows of rowBytes each, padded with zeros to paddedBytes when that is larger.
void AppendRows(const std::uint8_t* plane, int lineSize, int rowBytes, int rows,
                std::vector<std::uint8_t>* out, int paddedBytes = 0) {
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t* from = plane + static_cast<std::ptrdiff_t>(row) * lineSize;
        // Only rowBytes of each row are taken; whatever lies between them and lineSize in the
        // source is skipped.
        out->insert(out->end(), from, from + rowBytes);
        if (paddedBytes > rowBytes)
            out->insert(out->end(), static_cast<std::size_t>(paddedBytes - rowBytes), 0);
    }
}

// 24-bit rows of a renderer's sample are whole 32-bit words long.
int WordAlignedRow(int bytes) {
    // Rounds up to a multiple of 4: a width of 5 gives 15 bytes, padded to 16.
    return (bytes + 3) & ~3;
}

// Planar 4:2:2 interleaved into Y0 U Y1 V groups.
void AppendPlanar422AsPairs(const AVFrame* frame, std::vector<std::uint8_t>* out) {
    const int pairs = HalfUp(frame->width);
    for (int row = 0; row < frame->height; ++row) {
        const std::uint8_t* luma = frame->data[0] + static_cast<std::ptrdiff_t>(row) * frame->linesize[0];
        const std::uint8_t* u = frame->data[1] + static_cast<std::ptrdiff_t>(row) * frame->linesize[1];
        const std::uint8_t* v = frame->data[2] + static_cast<std::ptrdiff_t>(row) * frame->linesize[2];
        for (int pair = 0; pair < pairs; ++pair) {
            const int x = pair * 2;
            // With an odd width, the last pair repeats its single luma sample, so every row still
            // holds HalfUp(width) whole groups.
            const std::uint8_t group[4] = {luma[x], u[pair], x + 1 < frame->width ? luma[x + 1] : luma[x],
                                           v[pair]};
            out->insert(out->end(), group, group + 4);
        }
    }
}

}  // namespace

VideoSubtype SubtypeForPixelFormat(int pixelFormat) {
    switch (pixelFormat) {
        // The J variants are tagged full range but share the plain layout, so they map to the same
        // subtype.
        case AV_PIX_FMT_YUV420P:
        case AV_PIX_FMT_YUVJ420P:
            return VideoSubtype::YV12;
        case AV_PIX_FMT_NV12:
            return VideoSubtype::NV12;
        case AV_PIX_FMT_YUYV422:
        case AV_PIX_FMT_YUV422P:
        case AV_PIX_FMT_YUVJ422P:
            return VideoSubtype::YUY2;
        case AV_PIX_FMT_UYVY422:
            return VideoSubtype::UYVY;
        case AV_PIX_FMT_YVYU422:
            return VideoSubtype::YVYU;
        case AV_PIX_FMT_BGR24:
            return VideoSubtype::RGB24;
        case AV_PIX_FMT_BGRA:
        case AV_PIX_FMT_BGR0:
            return VideoSubtype::RGB32;
        default:
            return VideoSubtype::None;
    }
}

bool PackVideoFrame(const AVFrame* frame, std::vector<std::uint8_t>* sample) {
    // Cleared rather than freed, so the vector keeps its capacity when it is reused for the next
    // frame.
    sample->clear();
    const int width = frame->width;
    const int height = frame->height;
    switch (frame->format) {
        case AV_PIX_FMT_YUV420P:
        case AV_PIX_FMT_YUVJ420P:
            // The V plane (data[2]) goes before the U plane (data[1]), each of them half size in
            // both directions.
            AppendRows(frame->data[0], frame->linesize[0], width, height, sample);
            AppendRows(frame->data[2], frame->linesize[2], HalfUp(width), HalfUp(height), sample);
            AppendRows(frame->data[1], frame->linesize[1], HalfUp(width), HalfUp(height), sample);
            return true;
        case AV_PIX_FMT_NV12:
            AppendRows(frame->data[0], frame->linesize[0], width, height, sample);
            // The second plane interleaves U and V, so each chroma row holds two bytes per chroma
            // sample.
            AppendRows(frame->data[1], frame->linesize[1], 2 * HalfUp(width), HalfUp(height), sample);
            return true;
        case AV_PIX_FMT_YUYV422:
        case AV_PIX_FMT_UYVY422:
        case AV_PIX_FMT_YVYU422:
            // Packed 4:2:2 is a single plane of four bytes for every two pixels.
            AppendRows(frame->data[0], frame->linesize[0], 4 * HalfUp(width), height, sample);
            return true;
        case AV_PIX_FMT_YUV422P:
        case AV_PIX_FMT_YUVJ422P:
            // Planar 4:2:2 is offered as YUY2, so its three planes are interleaved here instead of
            // being copied one after another.
            AppendPlanar422AsPairs(frame, sample);
            return true;
        case AV_PIX_FMT_BGR24:
            AppendRows(frame->data[0], frame->linesize[0], 3 * width, height, sample,
                       WordAlignedRow(3 * width));
            return true;
        case AV_PIX_FMT_BGRA:
        case AV_PIX_FMT_BGR0:
            AppendRows(frame->data[0], frame->linesize[0], 4 * width, height, sample);
            return true;
        default:
            return false;
    }
}

}  // namespace plat
