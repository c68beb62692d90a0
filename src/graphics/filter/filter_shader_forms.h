// The pixel-shader form of every filter and blend type: which archive shader a pass runs, the float
// constants it reads, the texture it samples besides the pass source, and the common frame around the
// draw. Runs only while the device runs programmable shaders (filter_shader_device.h).
#pragma once

#include "graphics/filter/filter_info.h"
#include "graphics/filter/filter_shader_device.h"

namespace vorna {

inline constexpr int kMaxFilterRegisters = 22;
inline constexpr int kShaderNameSize = 32;

struct FILTERSHADERPASS {
    char fileName[kShaderNameSize];  // archive entry; empty for a channel-mix pack entry
    int packIndex;                   // channel-mix pack entry, or -1
    int registerCount;
    float registers[kMaxFilterRegisters][kFilterRegisterWidth];
    int secondTexture;  // graph for user texture slot 1, or -1
    int divisor;        // the result's size is the rectangle's divided by this
    int bilinear;       // 1: the pass samples between texels
    int swapGraphs;     // 1: the blend graph is the source of this pass
};

// The rectangle a pass reads: the source rectangle in the first pass; later passes read what the pass
// before wrote at the destination position.
FILTERINFO PassReadRect(const FILTERINFO& info);
// Fills the description of info's current pass. 0, or -1 when the type has no shader form for these
// values (the levels' lookup graph cannot be made).
int DescribeShaderPass(const FILTERINFO& info, const FILTERPARAMS& params, FILTERSHADERPASS* pass);
// The shader pass of info's current pass: the shader made when missing, constants and bindings set,
// one quad drawn, the bindings put back. 0 or -1.
int RunShaderForm(FILTERINFO* info, const FILTERPARAMS& params);

}  // namespace vorna
