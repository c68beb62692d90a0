/*
 * After the last shader pass, copies its result from the work graph it wrote into the destination
 * graph.
 */
#include "graphics/filter/filter_result.h"

#include "graphics/drawscreen/draw_screen.h"
#include "graphics/filter/filter_shader_device.h"

namespace vorna {

void CopyFilterResultToDest(const FILTERINFO& info, const FILTERPARAMS& params, int lastOutput,
                            int lastResult) {
    if (FilterShadersAvailable() == 0 || lastResult < 0 || lastOutput == info.passDest) return;
    // A down-scale result is smaller: a 100 x 60 rectangle at factor 4 copies 25 x 15.
    const int shrink = info.isBlend == 0 && info.type == FILTER_DOWN_SCALE ? params.downScale : 1;
    const int width = (info.x2 - info.x1) / shrink;
    const int height = (info.y2 - info.y1) / shrink;
    CopyScreenRectToGraph(lastOutput, info.destX, info.destY, info.destX + width, info.destY + height,
                          info.destX, info.destY, info.passDest);
}

}  // namespace vorna
