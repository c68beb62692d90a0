/*
 * Shows the stored inactive picture over the back screen and then restores what was there. The
 * screen is captured into a temporary screen-sized graph, the picture is drawn (stretched when the
 * sizes differ) and repainted, and the capture is drawn back and deleted. The picture's graph is
 * rebuilt from its kept pixels whenever its handle is no longer valid. The draw screen, sampling
 * mode and vertical-sync setting are saved around the paint and put back after it.
 */
#include "graphics/drawscreen/inactive_image.h"

#include "core/window/window_state.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/graph/graph_record.h"
#include "graphics/load/graph_load.h"
#include "graphics/system/graphics_system.h"
#include "vorna.h"

namespace vorna {

// Starts unset, with graph -1 and an empty pixel image; FreeInactiveImage returns it to exactly
// this state.
INACTIVEIMAGE g_inactiveImage{0, -1, {}};

namespace {

struct SAVEDPAINTSETTINGS {
    int drawScreen;
    int sampling;
    int vsyncWait;
};

// A device loss takes the image's graph with it; the kept pixels make it again.
bool EnsureInactiveGraph() {
    INACTIVEIMAGE& image = g_inactiveImage;
    if (IsGraphHandleValid(image.graph) != 0) return true;
    // On failure the handle stays -1, so the next paint tries again.
    image.graph = CreateGraphFromImages(&image.pixels, nullptr, 0);
    return image.graph != -1;
}

int MakeScreenSizedGraph(int width, int height) {
    GRAPHCREATESETTINGS settings{};
    CaptureGraphCreateSettings(&settings);
    return CreateEmptyGraph(&settings, width, height, 0, 0, 0);
}

void DrawInactiveImage(int screenWidth, int screenHeight) {
    const int graph = g_inactiveImage.graph;
    const PIXELIMAGE& pixels = g_inactiveImage.pixels;
    if (pixels.width == screenWidth && pixels.height == screenHeight) {
        DrawGraphAt(0, 0, graph, 0);
    } else {
        DrawGraphStretched(0, 0, screenWidth, screenHeight, graph, 0);
    }
}

void ShowOverSavedScreen() {
    int width = 0;
    int height = 0;
    ReadScreenSize(&width, &height);
    const int saved = MakeScreenSizedGraph(width, height);
    // When the capture graph cannot be made, the picture is still shown but the screen is not
    // restored afterwards.
    if (saved != -1) CaptureScreenToGraph(0, 0, width, height, saved);
    DrawInactiveImage(width, height);
    RepaintScreen();
    if (saved == -1) return;
    // Redrawing the capture after the repaint puts the back screen's earlier content back for the
    // program's next frame.
    DrawGraphAt(0, 0, saved, 0);
    DeleteGraph(saved);
}

}  // namespace

int IsInactiveImageSet() {
    return g_inactiveImage.set;
}

int PaintInactiveImage() {
    WINDOWSTATE& window = g_windowState;
    // While the engine ends, nothing is drawn and 0 is returned.
    if (window.endingState == ENDINGSTATE_ENDING) return 0;
    if (g_inactiveImage.set == 0) return -1;
    // The draws below must not wait for the activation they are shown in place of.
    const int runInBackground = window.runInBackground;
    window.runInBackground = 1;
    if (!EnsureInactiveGraph()) {
        window.runInBackground = runInBackground;
        return -1;
    }
    const SAVEDPAINTSETTINGS saved{GetCurrentDrawScreen(), GetSamplingMode(), IsVSyncWaitOn()};
    SelectDrawScreen(DRAWSCREEN_BACK);
    SetSamplingMode(SAMPLING_BILINEAR);
    SetVSyncWait(0);
    ShowOverSavedScreen();
    SelectDrawScreen(saved.drawScreen);
    SetSamplingMode(saved.sampling);
    SetVSyncWait(saved.vsyncWait);
    window.runInBackground = runInBackground;
    return 0;
}

int FreeInactiveImage() {
    INACTIVEIMAGE& image = g_inactiveImage;
    // The handle is checked as well, since a device loss may already have removed the graph.
    if (image.graph != -1 && IsGraphHandleValid(image.graph) != 0) DeleteGraph(image.graph);
    FreePixelImage(&image.pixels);
    image = INACTIVEIMAGE{0, -1, {}};
    return 0;
}

}  // namespace vorna
