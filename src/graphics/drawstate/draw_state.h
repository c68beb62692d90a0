// The global draw state every drawing call consults: the draw screen and render targets, the draw area,
// the 2D and 3D depth settings, sampling, the blend mode with its parameter and blend graph, the user's
// alpha test, the draw-bright colour, fog, and the world, view and projection matrices.
#pragma once

#include <cstdint>

#include "graphics/math/math_types.h"
#include "softrender/rect/int_rect.h"

namespace vorna {

inline constexpr int kMaxRenderTargets = 16;
inline constexpr int kSamplerCount = 8;

using GRAPHRESTOREHANDLER = int (*)();

struct ZSETTINGS {
    std::int32_t enable;
    std::int32_t write;
    std::int32_t comparison;
    std::int32_t bias;
};

struct FOGSETTINGS {
    std::int32_t enable;
    std::int32_t mode;    // 0 none, 1 exponential, 2 exponential squared, 3 linear
    std::uint32_t color;  // 0xFFRRGGBB
    float start;
    float end;
    float density;
};

// A texture transform waiting for the next draw, which sends it to the transformed stages once.
struct PENDINGTEXTURETRANSFORM {
    std::int32_t pending;
    std::int32_t enable;
    MAT4F matrix;
};

struct DRAWSTATE {
    GRAPHRESTOREHANDLER restoreHandler;
    // Target 0 is the draw screen: DRAWSCREEN_BACK, DRAWSCREEN_FRONT or a graph handle.
    std::int32_t renderTargets[kMaxRenderTargets];
    std::int32_t depthGraph;
    INTRECT drawArea;  // right and bottom exclusive
    float drawAreaF[4];
    std::int32_t drawScreenWidth;
    std::int32_t drawScreenHeight;
    ZSETTINGS z2D;
    ZSETTINGS z3D;
    std::int32_t fillMode;
    std::int32_t cullMode3D;
    std::int32_t addressU[kSamplerCount];
    std::int32_t addressV[kSamplerCount];
    std::int32_t addressW[kSamplerCount];
    FOGSETTINGS fog;
    float depth2D;              // z of every 2D vertex
    std::int32_t samplingMode;  // 0 nearest, 1 bilinear, 2 anisotropic
    std::int32_t maxAnisotropy;
    std::int32_t blendMode;
    std::int32_t blendParam;      // 0..255
    std::int32_t blendGraph;      // -1 when none
    std::int32_t blendGraphKind;  // 0 cross-fade, 1 wipe
    std::int32_t blendRatio;      // 0..255, cross-fade only
    std::int32_t wipePosition;
    std::int32_t wipeRange;
    std::int32_t userAlphaFunc;  // -1: the engine's default alpha test
    std::int32_t userAlphaRef;
    // Blue, green, red: read together as one 0x00RRGGBB word.
    std::uint8_t brightBlue;
    std::uint8_t brightGreen;
    std::uint8_t brightRed;
    std::uint8_t brightUnused;
    std::int32_t noVSyncWait;
    std::int32_t smallScreenEmulation;
    std::int32_t noDraw;
    std::int32_t drawAreaEmpty;
    std::int32_t flipInProgress;
    MAT4F world;
    MAT4F view;
    MAT4F projection;
    PENDINGTEXTURETRANSFORM textureTransform;
};

extern DRAWSTATE g_drawState;

// The draw-bright colour as one 0x00RRGGBB word.
std::uint32_t DrawBrightColor();

}  // namespace vorna
