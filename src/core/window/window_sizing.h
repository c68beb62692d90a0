// The window-size rules as plain computations: the client size a fit gives, and what a drag of the
// window's edge becomes (aspect ratio kept, or limited to the scaled screen size).
#pragma once

#include "platform/window/messages.h"

namespace vorna {

inline constexpr int kMinimumClientSize = 128;

struct CLIENTSIZE {
    int width;
    int height;
};

// The target is the screen size times the scale rates; the present size is the window's client now.
struct FITINPUT {
    CLIENTSIZE target;
    CLIENTSIZE present;
    int freeClientSize;
    int oneShotSet;
    CLIENTSIZE oneShot;
};

CLIENTSIZE ComputeFitClientSize(const FITINPUT& input);

struct SIZINGINPUT {
    CLIENTSIZE screen;       // the logical screen
    CLIENTSIZE frame;        // window size minus client size
    CLIENTSIZE desktop;      // the window must fit on it
    CLIENTSIZE scaledLimit;  // screen size times the scale rates, truncated
    int limitToScale;        // free-client-size setting or a one-shot size: no aspect rule
    int edge;                // WMSZ_*
    plat::Rect proposed;     // the window rectangle the drag proposes
};

struct SIZINGRESULT {
    plat::Rect rect;
    int scaleChanged;  // the scale rates below apply
    double scaleX;
    double scaleY;
};

SIZINGRESULT ApplySizingRules(const SIZINGINPUT& input);

// Offset that centres a size on the desktop, halved with truncation toward zero.
int CentreOffset(int desktopSize, int windowSize);

}  // namespace vorna
