// Masked drawing: while it is active every draw call is bracketed, so that drawing reaches the screen only
// where a screen-sized byte mask lets it through. The outermost bracket copies the destination rectangle
// of the screen into a separate mask drawing screen, the draw goes there, and closing the bracket
// composes the rectangle back onto the screen where the mask byte is 0 (not 0 when reversed). The mask
// screen is made only when it is wanted; nothing in the engine asks for it, so the brackets stay closed.
// The module also keeps the mask handle table.
#pragma once

#include <cstdint>

#include "core/handle/handle_table.h"
#include "platform/d3d/d3d_interfaces.h"
#include "softrender/memimg/memimg.h"
#include "softrender/rect/int_rect.h"

namespace vorna {

struct MASKSTATE {
    plat::Direct3DSurface9* savedScreenSurface;  // where drawing went before the outermost bracket
    std::int32_t tableReady;
    HANDLETABLE table;
    std::uint8_t* buffer;  // one byte per screen pixel, 0: drawing passes
    std::int32_t bufferPitch;
    std::int32_t reverse;
    std::int32_t closePending;
    std::int32_t screenWanted;
    std::int32_t useSetting;
    std::int32_t active;
    std::int32_t depth;
    std::int32_t imageMade;
    MEMIMG drawScreen;  // the software mask drawing screen
    std::int32_t textureWidth;
    std::int32_t textureHeight;
    plat::Direct3DTexture9* maskTexture;    // the mask in its alpha
    plat::Direct3DTexture9* screenTexture;  // the hardware mask drawing screen
    plat::Direct3DSurface9* screenSurface;  // level 0 of the screen texture
};

struct MASKENTRY {
    HANDLEHEAD head;
    std::uint8_t* image;  // the mask's own bytes, owned
};

extern MASKSTATE g_maskState;

// 0, or -1 when the table is set up already.
int StartUpMaskHandles();
// The delete callback: frees the entry's byte image. 0.
int FreeMaskBuffer(HANDLEHEAD* entry);
// 0, or -1 when the table is not set up.
int ShutDownMaskHandles();

// Makes what is missing of the mask screen when makeFlag is set; failures that leave no way to draw end
// the program. 0.
int CreateMaskScreenBuffers(int makeFlag);
int FreeMaskScreenBuffers();
// After the device is made again: the mask screen again when wanted, and drawing through it when in use.
// 0, or -1 when the table is not set up.
int RestoreMaskScreen();
// 0, or -1 (nothing changed) when the table is not set up or there is no mask buffer.
int EnableMaskScreen(int on);
int IsMaskScreenInUse();
// The window moved while the front screen is drawn: the mask screen is switched off and back to its
// setting, so that its redirection follows the window. 0.
int FollowWindowWithMaskScreen();
// The draw-settings reset: in use, not active.
int ResetMaskSettings();

// The bracket around a draw call's destination rectangle; only the outermost pair copies and composes.
int BeginMaskedDrawing(const INTRECT* rect);
int EndMaskedDrawing(const INTRECT* rect);

// A close left pending ends the open bracket over the draw area first.
void HonourMaskClosePending();
// The viewport on the draw area, sent even when the cache holds it.
void ApplyMaskViewport();

// What drawing goes to outside the mask: the draw-screen graph's image or surface when a graph is the draw
// screen, else the screen's.
MEMIMG* MaskTargetMemImg();
plat::Direct3DSurface9* MaskTargetSurface();

}  // namespace vorna
