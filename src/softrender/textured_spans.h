// Textured-triangle leaves drawn a span at a time with the blits' vector rows.
#pragma once

#include <cstdint>

#include "softrender/blend_case.h"
#include "softrender/blit_frame.h"
#include "softrender/graph_span.h"
#include "softrender/memimg/memimg.h"
#include "softrender/pixel_params.h"
#include "softrender/triangle_frame.h"

namespace vorna {

// Draws the call when its leaf has a span form: an XRGB8888 direct source without alpha or bright, weighed
// by a blend graph, in the opaque, alpha or inverted-source case. False, drawing nothing, otherwise.
bool RunTexturedSpans(const TRIANGLEFRAME& f, const MEMIMGBASE& src, BlendCase blendCase,
                      const LEAFFEATURES& features);

// The span weight of every blend-graph byte in a case with a span form, from the ramp and parameter of pp
// (kBlendGraphRampSize entries).
void FillGraphWeights(BlendCase blendCase, const PIXELPARAMS& pp, std::uint32_t* weights);

// Draws count pixels from d on, the first at texture position (u, v): every texel inside the source
// (except the key, with Transparency) as BlendWordByShift<16>(d, word ^ flip, weights[graph byte]).
template <bool Transparency>
void DrawGraphSpanXrgb(const GRAPHSPAN& span, std::uint8_t* d, std::uint32_t u, std::uint32_t v, int count);

}  // namespace vorna
