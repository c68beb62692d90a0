/*
 * Pure computations with no window calls: ComputeFitClientSize picks the client size for a fit,
 * and ApplySizingRules turns a proposed drag rectangle into the final one. The drag path turns the
 * rectangle into a client size through the frame and clamps it to the desktop. It then either caps
 * it at the scaled limit or forces the screen's aspect ratio with a 128-pixel floor. Last, it
 * moves only the dragged sides, so the opposite ones stay fixed.
 */
#include "core/window/window_sizing.h"

#include <algorithm>

namespace vorna {

namespace {

using plat::WMSZ_BOTTOM;
using plat::WMSZ_BOTTOMLEFT;
using plat::WMSZ_BOTTOMRIGHT;
using plat::WMSZ_LEFT;
using plat::WMSZ_RIGHT;
using plat::WMSZ_TOP;
using plat::WMSZ_TOPLEFT;
using plat::WMSZ_TOPRIGHT;

// Each WMSZ code maps to the sides it moves; a corner code counts for one horizontal and one
// vertical side.
bool DragsLeft(int edge) {
    return edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
}
bool DragsRight(int edge) {
    return edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
}
bool DragsTop(int edge) {
    return edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
}
bool DragsBottom(int edge) {
    return edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
}
bool DragsCorner(int edge) {
    return (DragsLeft(edge) || DragsRight(edge)) && (DragsTop(edge) || DragsBottom(edge));
}

// Keeps the screen's aspect ratio: the dragged side decides, a corner follows the larger ratio.
CLIENTSIZE KeepAspect(const SIZINGINPUT& input, CLIENTSIZE proposed, bool* followsWidth) {
    const CLIENTSIZE screen = input.screen;
    bool byWidth = DragsLeft(input.edge) || DragsRight(input.edge);
    if (DragsCorner(input.edge)) {
        // Screen 640x480 and proposed 800x500 give 1.25 against about 1.04, so the width decides.
        byWidth = static_cast<double>(proposed.width) / screen.width >=
                  static_cast<double>(proposed.height) / screen.height;
    }
    *followsWidth = byWidth;
    // Integer division truncates: width 801 on a 640x480 screen gives height 600 (801*480/640 =
    // 600.75).
    if (byWidth) return CLIENTSIZE{proposed.width, proposed.width * screen.height / screen.width};
    return CLIENTSIZE{proposed.height * screen.width / screen.height, proposed.height};
}

}  // namespace

CLIENTSIZE ComputeFitClientSize(const FITINPUT& input) {
    // A one-shot size wins over the other rules, but neither side may exceed the target.
    if (input.oneShotSet != 0) {
        return CLIENTSIZE{std::min(input.oneShot.width, input.target.width),
                          std::min(input.oneShot.height, input.target.height)};
    }
    if (input.freeClientSize != 0) {
        return CLIENTSIZE{std::min(input.present.width, input.target.width),
                          std::min(input.present.height, input.target.height)};
    }
    return input.target;
}

SIZINGRESULT ApplySizingRules(const SIZINGINPUT& input) {
    const plat::Rect& proposedRect = input.proposed;
    // A 1000-pixel-wide proposed rectangle with a 16-pixel frame width gives a 984-pixel client.
    CLIENTSIZE client{proposedRect.right - proposedRect.left - input.frame.width,
                      proposedRect.bottom - proposedRect.top - input.frame.height};
    client.width = std::min(client.width, input.desktop.width - input.frame.width);
    client.height = std::min(client.height, input.desktop.height - input.frame.height);

    SIZINGRESULT result{proposedRect, 0, 0.0, 0.0};
    // Under the scale limit there is no aspect rule, so scaleChanged stays 0 and the rates stay
    // 0.0.
    if (input.limitToScale != 0) {
        client.width = std::min(client.width, input.scaledLimit.width);
        client.height = std::min(client.height, input.scaledLimit.height);
    } else if (input.screen.width > 0 && input.screen.height > 0) {
        bool followsWidth = true;
        client = KeepAspect(input, client, &followsWidth);
        // Below 128 on either side, the shorter screen side is set to 128 and the other follows
        // the ratio: a 640x480 screen gives 170x128.
        if (client.width < kMinimumClientSize || client.height < kMinimumClientSize) {
            if (input.screen.width <= input.screen.height) {
                client = CLIENTSIZE{kMinimumClientSize,
                                    kMinimumClientSize * input.screen.height / input.screen.width};
            } else {
                client = CLIENTSIZE{kMinimumClientSize * input.screen.width / input.screen.height,
                                    kMinimumClientSize};
            }
        }
        // Both rates come from the deciding side, so X and Y scale alike even where truncation
        // left the other side slightly off.
        const double rate = followsWidth ? static_cast<double>(client.width) / input.screen.width
                                         : static_cast<double>(client.height) / input.screen.height;
        result.scaleChanged = 1;
        result.scaleX = rate;
        result.scaleY = rate;
    }

    const int windowWidth = client.width + input.frame.width;
    const int windowHeight = client.height + input.frame.height;
    plat::Rect& rect = result.rect;
    // Opposite sides stay anchored: dragging the left side recomputes left from right.
    if (DragsLeft(input.edge)) rect.left = rect.right - windowWidth;
    if (DragsRight(input.edge)) rect.right = rect.left + windowWidth;
    if (DragsTop(input.edge)) rect.top = rect.bottom - windowHeight;
    if (DragsBottom(input.edge)) rect.bottom = rect.top + windowHeight;
    // A pure side drag also sets the perpendicular size, and it grows downward or rightward
    // because top or left stays.
    if (input.edge == WMSZ_LEFT || input.edge == WMSZ_RIGHT) rect.bottom = rect.top + windowHeight;
    if (input.edge == WMSZ_TOP || input.edge == WMSZ_BOTTOM) rect.right = rect.left + windowWidth;
    return result;
}

// Desktop 1920 and window 1000 give 460; a window wider than the desktop, 1000 on 800, gives -100.
int CentreOffset(int desktopSize, int windowSize) {
    return (desktopSize - windowSize) / 2;
}

}  // namespace vorna
