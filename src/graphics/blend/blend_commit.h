// Setting the device up for a draw: PrepareDeviceDraw turns the draw's flags, the draw state and the
// graph's texture description into cached and pending states; CommitBlendState turns the pending blend
// inputs into the frame-buffer blend, the alpha test, the texture factor and the texture-stage program.
// Masks and filters give their own stage set-up instead.
#pragma once

#include <cstdint>

#include "graphics/device/texture_formats.h"
#include "platform/d3d/d3d_interfaces.h"

namespace vorna {

// Flag word of PrepareDeviceDraw.
inline constexpr int DRAWFLAG_TRANSPARENT = 0x1;
inline constexpr int DRAWFLAG_EXACT = 0x2;
inline constexpr int DRAWFLAG_GOURAUD = 0x8;
inline constexpr int DRAWFLAG_VERTEX_COLOR = 0x20;
inline constexpr int DRAWFLAG_VERTEX_ALPHA = 0x40;
inline constexpr int DRAWFLAG_FOG = 0x80;
inline constexpr int DRAWFLAG_KEEP_BLEND = 0x100;
inline constexpr int DRAWFLAG_LIGHTING = 0x200;
inline constexpr int DRAWFLAG_SPECULAR = 0x400;
inline constexpr int DRAWFLAG_3D_DEPTH = 0x800;
inline constexpr int DRAWFLAG_USER_ADDRESS = 0x1000;
inline constexpr int DRAWFLAG_KEEP_SHADERS = 0x2000;
inline constexpr int DRAWFLAG_USER_CULL = 0x4000;

// One stage of an explicit set-up. The texture is a graph handle when the commit is told to resolve
// handles, else the texture itself.
struct SETUPSTAGE {
    std::int32_t graph;
    plat::Direct3DBaseTexture9* texture;
    std::int32_t texCoordIndex;
    std::int32_t resultArg;
    std::int16_t alphaArg1;
    std::int16_t alphaArg2;
    std::int16_t alphaOp;
    std::int16_t colorArg1;
    std::int16_t colorArg2;
    std::int16_t colorOp;
};

// Makes the stage pass its texture's colour and alpha on unchanged.
void SelectTextureInStage(SETUPSTAGE* stage);

struct STAGESETUP {
    std::int32_t alphaTestEnable;
    std::int32_t alphaRef;
    std::int32_t alphaFunc;
    std::int32_t alphaBlendEnable;
    std::uint32_t textureFactor;
    std::int32_t sourceBlend;
    std::int32_t destinationBlend;
    std::int32_t blendOp;
    std::int32_t stageCount;
    SETUPSTAGE stages[8];
};

int PrepareDeviceDraw(const TEXFORMATREQUEST* description, plat::Direct3DTexture9* texture, int flags);
// Programmable shaders in force are taken off; the vertex format goes with the vertex shader.
void RemoveShaders();
// 0; -1 without a device or with nothing to commit.
int CommitBlendState(int resolve, const STAGESETUP* setup, int graph);
// A record replaces the normal commit until null is given.
int SetStageSetupOverride(const STAGESETUP* setup, int graph);
// One commit with the record; the next draw commits normally.
int CommitBlendStateWithSetup(const STAGESETUP* setup, int graph, int resolve);
// 0; -1 without a device or for a target above 15.
int ApplyRenderTarget(plat::Direct3DSurface9* surface, int index);

}  // namespace vorna
