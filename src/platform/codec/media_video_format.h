// Internal to the media-graph path: which uncompressed media type a decoded frame's pixel format offers
// the renderer, and the frame packed tightly in that type's layout.
#pragma once

extern "C" {
#include <libavutil/frame.h>
}

#include <cstdint>
#include <vector>

#include "platform/codec/media_graph.h"

namespace plat {

// The subtype a frame of this pixel format is delivered as; None when the path cannot deliver it.
VideoSubtype SubtypeForPixelFormat(int pixelFormat);
// The frame's pixels packed row after row without padding (24-bit rows end on whole words), in the
// subtype's layout (planes reordered or
// interleaved where the subtype asks). Rows are copied one by one, so any line size, even a negative
// one, is read correctly. False for a format SubtypeForPixelFormat refuses.
bool PackVideoFrame(const AVFrame* frame, std::vector<std::uint8_t>* sample);

}  // namespace plat
