// The graph draws: at a position, stretched, mirrored, in part and on a free quadrilateral.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/lifecycle/run_state.h"
#include "graphics/batch/graph_draw.h"
#include "graphics/batch/quad_map_draw.h"
#include "graphics/blend/blend_commit.h"
#include "graphics/draw/draw_calls.h"
#include "graphics/draw/draw_prologue.h"
#include "graphics/draw/soft_graph_draw.h"
#include "graphics/drawstate/draw_state.h"
#include "softrender/memimg/soft_draw_state.h"
#include "softrender/rect/pinned_int.h"
#include "softrender/rect/rect_clip.h"

namespace vorna {

namespace {

// The exact flag handed to the device draws: the int entry points pass kExact, the float ones
// kInexact.
constexpr int kExact = 1;
constexpr int kInexact = 0;
// The seeds of the quadrilateral's bounding box.
constexpr int kBoundingMinimumSeed = 0xFFFFFF;
constexpr int kBoundingMaximumSeed = 0;

// Orders the corners so a mirrored stretch still gives a proper rectangle; for example, (100, 0,
// 20, 50) gives {20, 0, 100, 50}.
INTRECT OrderedRect(int x1, int y1, int x2, int y2) {
    return INTRECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Right and bottom are exclusive, so a rectangle whose right edge equals the area's left edge
// counts as missing.
bool MissesDrawArea(const INTRECT& rect) {
    const INTRECT& area = g_drawState.drawArea;
    return rect.right <= area.left || rect.bottom <= area.top || rect.left >= area.right ||
           rect.top >= area.bottom;
}

// Rejects NaN and infinity before any float reaches the int pinning.
bool AreAllNumbers(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float value) { return std::isfinite(value); });
}

// The stretched draw with its corners as ints (for the rectangle and the software renderer) and as
// floats (for the device).
int DrawStretchedCore(int x1, int y1, int x2, int y2, float fx1, float fy1, float fx2, float fy2, int graph,
                      int transparent, int exact) {
    GRAPHRECORD* record = nullptr;
    // Any result other than kDrawProceeds is returned to the caller as it is.
    const int checked = BeginGraphDraw(graph, &record);
    if (checked != kDrawProceeds) return checked;
    // Both back ends draw nothing off the area; deciding it here keeps corners that pinning to the int
    // range made equal from reaching the device's refusal of a zero-width stretch.
    const INTRECT rect = OrderedRect(x1, y1, x2, y2);
    if (MissesDrawArea(rect)) return 0;
    const bool onDevice = GraphHasDeviceTexture(record);
    return RunDrawBrackets(rect, onDevice, [&] {
        if (onDevice) {
            return StretchGraphOnDevice(x1, y1, x2, y2, fx1, fy1, fx2, fy2, record, CurrentBlendGraph(),
                                        transparent, exact);
        }
        return StretchGraphToSoftScreen(x1, y1, x2, y2, record, transparent);
    });
}

// The draw area in both its int and float forms, so a narrowed area can be put back exactly.
struct SAVEDDRAWAREA {
    INTRECT area;
    float areaF[4];
};

// Keeps the int area, the float area and the software clip rectangle in step; changing one without
// the others would let the two back ends clip differently.
void PutDrawArea(const INTRECT& area, const float* areaF) {
    g_drawState.drawArea = area;
    std::copy(areaF, areaF + 4, g_drawState.drawAreaF);
    SetMemImgClipRect(&area);
}

SAVEDDRAWAREA NarrowDrawArea(int x, int y, int width, int height) {
    SAVEDDRAWAREA saved{g_drawState.drawArea, {}};
    std::copy(g_drawState.drawAreaF, g_drawState.drawAreaF + 4, saved.areaF);
    // The right and bottom edges are summed in 64 bits and pinned, so x + width cannot wrap. The
    // result is then cut to the current area; for example, area {0, 0, 640, 480} with x 600, y 10,
    // w 100, h 50 gives {600, 10, 640, 60}.
    INTRECT narrowed{x, y, PinToInt(std::int64_t{x} + width), PinToInt(std::int64_t{y} + height)};
    ClipRectangle(&narrowed, &saved.area);
    const float narrowedF[4] = {static_cast<float>(narrowed.left), static_cast<float>(narrowed.top),
                                static_cast<float>(narrowed.right), static_cast<float>(narrowed.bottom)};
    PutDrawArea(narrowed, narrowedF);
    return saved;
}

}  // namespace

int DrawGraphAt(int x, int y, int graph, int transparent) {
    // Returns -1 until the run state is initialised.
    if (g_runState.initialised == 0) return -1;
    GRAPHRECORD* record = nullptr;
    const int checked = BeginGraphDraw(graph, &record);
    if (checked != kDrawProceeds) return checked;
    // The destination rectangle is the graph's own size at (x, y), with edges pinned to the int
    // range.
    const INTRECT rect{x, y, PinToInt(std::int64_t{x} + record->width),
                       PinToInt(std::int64_t{y} + record->height)};
    const bool onDevice = GraphHasDeviceTexture(record);
    return RunDrawBrackets(rect, onDevice, [&] {
        if (onDevice) {
            return BlitGraphOnDevice(CurrentBlendGraph(), x, y, static_cast<float>(x), static_cast<float>(y),
                                     record, transparent, kExact);
        }
        return BlitGraphToSoftScreen(x, y, transparent, record);
    });
}

int DrawGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent) {
    // Int corners are copied as floats, so both back ends see the same corners.
    return DrawStretchedCore(x1, y1, x2, y2, static_cast<float>(x1), static_cast<float>(y1),
                             static_cast<float>(x2), static_cast<float>(y2), graph, transparent, kExact);
}

int DrawGraphStretchedF(float x1, float y1, float x2, float y2, int graph, int transparent) {
    if (!AreAllNumbers({x1, y1, x2, y2})) return -1;
    // The int corners are truncated and pinned for the rectangle and the software path, while the
    // float corners are only pinned, keeping sub-pixel positions for the device.
    return DrawStretchedCore(TruncateToPinnedInt(x1), TruncateToPinnedInt(y1), TruncateToPinnedInt(x2),
                             TruncateToPinnedInt(y2), PinFloatToIntRange(x1), PinFloatToIntRange(y1),
                             PinFloatToIntRange(x2), PinFloatToIntRange(y2), graph, transparent, kInexact);
}

int DrawGraphMirrored(int x, int y, int graph, int transparent) {
    const GRAPHRECORD* record = GetGraphEntry(graph, 0);
    if (record == nullptr) return -1;
    // Swapping the x corners mirrors the graph through the stretch; for example, x 10 with width
    // 64 stretches from 74 back to 10.
    return DrawGraphStretched(PinToInt(std::int64_t{x} + record->width), y, x,
                              PinToInt(std::int64_t{y} + record->height), graph, transparent);
}

// Narrows the draw area to the destination box and draws the whole graph offset so that source
// (sx, sy) lands at (dx, dy); clipping leaves only the part. The saved area is restored whatever
// the draw returned.
int DrawGraphPart(int dx, int dy, int sx, int sy, int width, int height, int graph, int transparent,
                  int mirror) {
    if (width <= 0 || height <= 0) return -1;
    const SAVEDDRAWAREA saved = NarrowDrawArea(dx, dy, width, height);
    int result = -1;
    if (mirror != 0) {
        const GRAPHRECORD* record = GetGraphEntry(graph, 0);
        if (record != nullptr) {
            // Places the mirrored graph so that source column sx meets the box's right edge. For
            // example, dx 100, sx 30, width 40 and graph width 128 give x 42, and the image spans
            // 42..170 with column 30 at 140 = dx + width.
            result = DrawGraphMirrored(PinToInt(std::int64_t{dx} + sx + width - record->width),
                                       PinToInt(std::int64_t{dy} - sy), graph, transparent);
        }
    } else {
        result =
            DrawGraphAt(PinToInt(std::int64_t{dx} - sx), PinToInt(std::int64_t{dy} - sy), graph, transparent);
    }
    PutDrawArea(saved.area, saved.areaF);
    return result;
}

int DrawGraphPartStretchedF(float x1, float y1, float x2, float y2, int sx, int sy, int width, int height,
                            int graph, int transparent) {
    if (width <= 0 || height <= 0 || !AreAllNumbers({x1, y1, x2, y2})) return -1;
    // The part is drawn as a temporary sub-graph that is removed straight after. The stretched
    // draw's own result is discarded, so once the sub-graph exists the result is 0.
    const int part = CreateSubGraph(sx, sy, width, height, graph);
    if (part == -1) return -1;
    DrawGraphStretchedF(x1, y1, x2, y2, part, transparent);
    RemoveGraphHandle(part);
    return 0;
}

int DrawGraphQuadF(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int graph,
                   int transparent) {
    // The caller's corners run top-left, top-right, bottom-right, bottom-left, in the order the
    // core expects.
    return DrawGraphQuadCore(graph, x1, y1, x2, y2, x3, y3, x4, y4, transparent, 0);
}

// spare reaches only the device quad draw; the software path ignores it.
int DrawGraphQuadCore(int graph, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                      float y4, int transparent, int spare) {
    if (!AreAllNumbers({x1, y1, x2, y2, x3, y3, x4, y4})) return -1;
    GRAPHRECORD* record = nullptr;
    const int checked = BeginGraphDraw(graph, &record);
    if (checked != kDrawProceeds) return checked;
    // Float corners are pinned to the int range for the device, and their truncated ints feed the
    // bounding box used for the draw brackets.
    const float px[4] = {PinFloatToIntRange(x1), PinFloatToIntRange(x2), PinFloatToIntRange(x3),
                         PinFloatToIntRange(x4)};
    const float py[4] = {PinFloatToIntRange(y1), PinFloatToIntRange(y2), PinFloatToIntRange(y3),
                         PinFloatToIntRange(y4)};
    const int xs[4] = {TruncateToPinnedInt(px[0]), TruncateToPinnedInt(px[1]), TruncateToPinnedInt(px[2]),
                       TruncateToPinnedInt(px[3])};
    const int ys[4] = {TruncateToPinnedInt(py[0]), TruncateToPinnedInt(py[1]), TruncateToPinnedInt(py[2]),
                       TruncateToPinnedInt(py[3])};
    // Because of the seeds, left and top never exceed 0xFFFFFF and right and bottom never fall
    // below 0, whatever the corners.
    INTRECT rect{std::min(xs[0], kBoundingMinimumSeed), std::min(ys[0], kBoundingMinimumSeed),
                 std::max(xs[0], kBoundingMaximumSeed), std::max(ys[0], kBoundingMaximumSeed)};
    for (int k = 1; k < 4; ++k) {
        rect.left = std::min(rect.left, xs[k]);
        rect.top = std::min(rect.top, ys[k]);
        rect.right = std::max(rect.right, xs[k]);
        rect.bottom = std::max(rect.bottom, ys[k]);
    }
    const bool onDevice = GraphHasDeviceTexture(record);
    // The graph's corners in the order top-left, top-right, bottom-left, bottom-right.
    return RunDrawBrackets(rect, onDevice, [&] {
        if (onDevice) {
            // The third and fourth caller corners are swapped to fit the graph's corner order.
            const QUADCORNERS corners{{px[0], px[1], px[3], px[2]}, {py[0], py[1], py[3], py[2]}};
            return MapGraphQuadOnDeviceF(corners, record, CurrentBlendGraph(),
                                         transparent != 0 ? DRAWFLAG_TRANSPARENT : 0, spare);
        }
        // The same swap of the third and fourth corners applies on the software path.
        return MapGraphQuadToSoftScreenF(px[0], py[0], px[1], py[1], px[3], py[3], px[2], py[2], record,
                                         transparent);
    });
}

}  // namespace vorna
