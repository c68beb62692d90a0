// The screen as the graphics system keeps it: device and logical size, colour bits, refresh rate, the
// requested draw area, the present rectangle, the background colour, the vertical-blank timing, whether
// Direct3D or the software renderer draws, and the graph handle table.
#pragma once

#include <cstdint>

#include "core/handle/handle_table.h"
#include "platform/window/messages.h"

namespace vorna {

struct SCREENSTATE {
    std::int32_t initialised;
    std::int32_t deviceWidth;  // 0 while not set
    std::int32_t deviceHeight;
    std::int32_t logicalWidth;
    std::int32_t logicalHeight;
    std::int32_t colorBits;    // 0 while not set (16 is taken then)
    std::int32_t refreshRate;  // 0: the adapter's default
    std::int32_t clipLeft;     // the draw area last asked for, applied again after a device re-creation
    std::int32_t clipTop;
    std::int32_t clipRight;
    std::int32_t clipBottom;
    std::int32_t presentRectangleOn;
    plat::Rect presentRectangle;
    plat::Rect lastPresentSource;
    plat::Rect lastPresentDestination;
    std::int32_t backgroundRed;
    std::int32_t backgroundGreen;
    std::int32_t backgroundBlue;
    std::int64_t vblankPeriodUs;  // -1 while unmeasured
    std::int64_t lastVblankUs;
    std::int32_t hardware;      // 1 while Direct3D draws
    std::int32_t softwareOnly;  // set before start-up: never use Direct3D
    std::int32_t inPlaceModeChange;
    HANDLETABLE graphTable;
};

extern SCREENSTATE g_screenState;
// Set when 320 x 240 was asked for in full screen: the device runs 640 x 480 and shows the smaller logical
// screen enlarged.
extern std::int32_t g_autoSmallScreenEmulation;

}  // namespace vorna
