// What the runtime core reaches above itself at run time. The core stands below every subsystem and
// includes none of them; where its pump, its window procedure or its window sizing must hand work to
// one, it calls through this table, which the engine layer fills before the start sequence runs. An
// empty entry is a service with nothing behind it, and its step is skipped.
#pragma once

#include <cstdint>

#include "platform/window/messages.h"

namespace vorna {

// Bytes of a font face name with its terminator.
inline constexpr int kFontFaceBytes = 256;
struct GRAPHLOADPARAMS;  // graphics/load/graph_load.h

struct ENGINEHOOKS {
    // The message pump: the services after its message passes, and what a pass that leaves an inactive
    // window waiting serves before it sleeps.
    void (*runFrameServices)();
    void (*serveWhileWaiting)();

    // The window procedure: messages owned by a subsystem (true when handled, with the result set).
    bool (*handOffMessage)(plat::WindowHandle window, std::uint32_t message, plat::WPARAM wParam,
                           plat::LPARAM lParam, plat::LRESULT* result);
    // Paints: whether the back screen is the draw screen; the back screen shown again, waiting for the
    // vertical blank as set or at once; the image shown while inactive (set flag and painting).
    int (*isBackScreenDrawn)();
    int (*repaintScreen)();
    int (*repaintWithoutBlankWait)();
    int (*isInactiveImageSet)();
    int (*paintInactiveImage)();
    // A screen flip under way: the inactive wait must not hold it, as it may run from the pump itself.
    int (*isFlipInProgress)();

    // The screen the window is sized to (logical width and height).
    int (*readScreenSize)(int* width, int* height);
    // Full screen at the screen size: 0 when a display mode (or the 320 x 240 emulation) serves it.
    int (*prepareFullScreenSize)();
    // After the window changed mode: the graphics follow it, keeping the screen mode.
    int (*followWindowMode)();
    // After the window moved: redirections that depend on its client origin follow it.
    int (*followClientOrigin)();

    // Whether Direct3D draws (not the software renderer): its device shows the menu over a full screen.
    int (*isDirect3DDrawing)();
    // The device's dialog-box mode, in which the menu shows over a full screen: switched by the window
    // procedure as the cursor comes over the menu and leaves it, and the menu's own flag (kept in the
    // window state) applied again by the menu's full-screen update.
    int (*setDeviceDialogMode)(int flag);
    int (*setMenuDialogMode)(int flag);

    // A colour in the screen's pixel format (the key-input display colours).
    std::uint32_t (*makeScreenColor)(int red, int green, int blue);

    // Fonts, above graphics: started and ended with the graphics system, made again after a device reset;
    // the on-screen log the flip draws once something was printed to it.
    int (*startUpFontSystem)();
    int (*shutDownFontSystem)();
    int (*recreateAllFonts)();
    int (*isScreenLogUsed)();
    int (*drawScreenLog)();
    // The default font's face (kFontFaceBytes), size and thickness, carried across a screen-mode change
    // (-1: no font).
    int (*queryDefaultFont)(char* face, int* size, int* thickness);
    int (*applyDefaultFont)(const char* face, int size, int thickness);
    // Movies, which sit above graphics: the step every draw of a graph showing one makes, the movie
    // deleted with its graph, the image loader's fall-back for a file that is no image and its load
    // parameter, a graph that lost its pixels asking for the frame again, and the movies told that the
    // device or display is back.
    int (*advanceMovieFrame)(int movie);
    int (*removeMovie)(int movie);
    int (*openMovieAsGraph)(GRAPHLOADPARAMS* record, int graph, const char* path, int calledFromJob);
    int (*initMovieLoadParams)(std::int32_t* movieParam);
    int (*requestMovieFrameRefresh)(int movie);
    int (*checkMovieSystemReady)();
    int (*resumeAllMovies)();
};

extern ENGINEHOOKS g_engineHooks;

}  // namespace vorna
