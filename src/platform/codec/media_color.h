// Internal to the media-graph path: the colours a decoded YUV frame means. The renderer's own converters
// read full-range BT.601; a stream of another range or matrix (most video is video range, and HD video is
// BT.709) is converted here into 32-bit pixels with its own, in 16-bit fixed point.
#pragma once

extern "C" {
#include <libavutil/frame.h>
}

#include <cstdint>
#include <vector>

namespace plat {

// Per byte value, the sums' terms with 16 fraction bits (luma carries the rounding).
struct MediaColorTables {
    std::int32_t luma[256];
    std::int32_t vToRed[256];
    std::int32_t uToGreen[256];
    std::int32_t vToGreen[256];
    std::int32_t uToBlue[256];
};

// Whether the renderer's full-range BT.601 conversion shows frames like this one as their stream means.
bool ShowsInRendererColors(const AVFrame* frame);
// The conversion of frames like this one: the range and matrix the frame is tagged with; untagged, video
// range, and BT.601 for standard definition or BT.709 for high definition, as players take them.
void MakeMediaColorTables(const AVFrame* frame, MediaColorTables* tables);
// The frame (one of the YUV formats the graph delivers) as top-down rows of B, G, R, 255; false for a
// format of another kind.
bool ConvertFrameToBgra(const AVFrame* frame, const MediaColorTables& tables,
                        std::vector<std::uint8_t>* sample);

}  // namespace plat
