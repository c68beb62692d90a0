// The 2D settings of the draw state and their setters: the reset at graphics start-up, the blend mode with
// its parameter, the draw-bright colour, the sampling mode, the blend graph, and the small queries the
// other drawing modules read. Each setter keeps the software renderer's state and, with Direct3D drawing,
// the packed vertex colour in step with the draw state.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d_types.h"

namespace vorna {

// Sampling modes of SetSamplingMode (2 is anisotropic).
inline constexpr int SAMPLING_NEAREST = 0;
inline constexpr int SAMPLING_BILINEAR = 1;

// The material of 3D drawing; the per-draw preparation sends it when it changed.
struct DRAWMATERIAL {
    plat::D3DMATERIAL9 material;
    std::int32_t changed;
};

extern DRAWMATERIAL g_drawMaterial;

// Clears the draw state (keeping the values that outlive a graphics restart) and sets every 2D, fog, mask,
// camera and light default; selects the front screen as draw screen and the whole of it as draw area.
int ResetDrawSettings();
// -1 for a mode outside BLENDING_OPAQUE .. BLENDING_PREMUL_ALPHA; the parameter is clamped to 0..255.
int SetBlendingMode(int mode, int param);
int SetDrawBrightRgb(int red, int green, int blue);
void SetDrawBrightColor(std::uint32_t color);
int SetSamplingMode(int mode);
int GetSamplingMode();
// Kind 0 takes one value (the blend ratio), kind 1 two (wipe border position and range); graph -1 clears.
int SelectBlendGraph(int graph, int kind, int value1, int value2);
int SetWipeBlendGraph(int graph, int position, int range);
int ApplyBlendGraphSettings(int graph, int kind, int value1, int value2);
int GetCurrentDrawScreen();
// 1 for a valid graph that is not loading in the background, else 0.
int IsGraphHandleValid(int graph);
// 0xAARRGGBB: the draw-bright colour, with the blend parameter as alpha unless the mode is opaque.
std::uint32_t PackDrawVertexColor();
// 1 while Direct3D draws (not the software renderer).
int UsesDirect3D();

}  // namespace vorna
