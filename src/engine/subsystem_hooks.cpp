/*
 * Fills the core's hook table with the engine-level functions for frame services, window messages,
 * screens, fonts and movies. The core's pump, window procedure and sizing code then reach
 * graphics, fonts, sound and movies through these pointers without including them.
 * InstallSubsystemHooks is called by InitializeEngine before the engine lock is taken and before
 * the start-up sequence runs, so the entries set here are in place before the window or any
 * subsystem is created.
 */
#include "engine/subsystem_hooks.h"

#include "core/lifecycle/engine_hooks.h"
#include "engine/frame_services.h"
#include "engine/window_messages.h"
#include "font/font_system.h"
#include "font/screen_log.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/draw/screen_color.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/drawscreen/inactive_image.h"
#include "graphics/mask/mask.h"
#include "graphics/system/graphics_system.h"
#include "movie/graph/movie_graph.h"

namespace vorna {

// Plain stores with no checks: a later start in the same process rewrites each entry with the same
// function.
void InstallSubsystemHooks() {
    ENGINEHOOKS& hooks = g_engineHooks;
    hooks.runFrameServices = RunFrameServices;
    hooks.serveWhileWaiting = ServeWhileWaiting;
    hooks.handOffMessage = HandOffWindowMessage;
    hooks.isBackScreenDrawn = IsBackScreenDrawn;
    hooks.repaintScreen = RepaintScreen;
    hooks.repaintWithoutBlankWait = RepaintWithoutBlankWait;
    hooks.isInactiveImageSet = IsInactiveImageSet;
    hooks.paintInactiveImage = PaintInactiveImage;
    hooks.isFlipInProgress = IsFlipInProgress;
    hooks.readScreenSize = ReadScreenSize;
    hooks.prepareFullScreenSize = PrepareFullScreenSize;
    hooks.followWindowMode = FollowWindowMode;
    // The core's client-origin hook is served by the mask code's window-following function.
    hooks.followClientOrigin = FollowWindowWithMaskScreen;
    hooks.isDirect3DDrawing = UsesDirect3D;
    hooks.setDeviceDialogMode = SetDeviceDialogMode;
    hooks.setMenuDialogMode = SetMenuDialogMode;
    hooks.makeScreenColor = MakeScreenColor;
    hooks.startUpFontSystem = StartUpFontSystem;
    hooks.shutDownFontSystem = ShutDownFontSystem;
    hooks.recreateAllFonts = RecreateAllFonts;
    hooks.isScreenLogUsed = IsScreenLogUsed;
    hooks.drawScreenLog = DrawScreenLog;
    hooks.queryDefaultFont = QueryDefaultFontSettings;
    hooks.applyDefaultFont = SetDefaultFontSettings;
    hooks.advanceMovieFrame = AdvanceMovieFrame;
    hooks.removeMovie = RemoveMovieHandle;
    hooks.openMovieAsGraph = OpenMovieAsGraph;
    hooks.initMovieLoadParams = InitMovieLoadParams;
    hooks.requestMovieFrameRefresh = RequestMovieFrameRefresh;
    hooks.checkMovieSystemReady = CheckMovieSystemReady;
    hooks.resumeAllMovies = ResumeAllMovies;
}

}  // namespace vorna
