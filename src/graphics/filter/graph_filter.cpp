/*
 * Runs one filter or blend request from start to finish. RunGraphFilterArgs validates the handles,
 * rectangle and type, decodes the variadic parameters and clips the rectangle to both graphs. It
 * also resolves any multisampled draw screen it will read and opens the device scene if needed.
 * RunPasses then runs the type's passes between SaveFilterDrawState and RestoreFilterDrawState,
 * feeding each pass's output into the next pass as its source through work textures from
 * GetFilterWorkTexture. The FILTERINFO built by MakeInfo is the state every pass step reads and
 * RunPasses rewrites for each pass; CopyFilterResultToDest finally receives the last output and
 * result.
 */
#include "graphics/filter/graph_filter.h"

#include <algorithm>
#include <initializer_list>

#include "core/log/log.h"
#include "graphics/batch/vertex_batch.h"
#include "graphics/device/device_state.h"
#include "graphics/device/graph_multisample_resolve.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/filter/filter_clip.h"
#include "graphics/filter/filter_draw_state.h"
#include "graphics/filter/filter_params.h"
#include "graphics/filter/filter_result.h"
#include "graphics/filter/filter_shader_device.h"
#include "graphics/filter/filter_shader_forms.h"
#include "graphics/filter/filter_work_texture.h"
#include "graphics/filter/soft_filter_pass.h"
#include "graphics/filter/texel_exact.h"
#include "graphics/graph/graph_queries.h"
#include "graphics/graph/graph_record.h"
#include "graphics/screen/screen_state.h"

namespace vorna {

namespace {

constexpr float kRatioScale = 255.0f;

struct GRAPHSIZE {
    int width = 0;
    int height = 0;
};

GRAPHSIZE SizeOf(int graph) {
    GRAPHSIZE size;
    QueryGraphSize(graph, &size.width, &size.height);
    return size;
}

// What was drawn into a multisampled draw screen must reach its texture before a filter reads it.
void ResolveDrawScreen(int graph) {
    // Only a graph that is the current draw screen and is multisampled needs this. The batch is
    // flushed and the scene closed before the resolve so nothing pending is lost.
    const int screen = GetCurrentDrawScreen();
    if (screen != graph || IsGraphMultiSampled(screen) == 0) return;
    FlushVertexBatch(0);
    CloseDeviceScene();
    ResolveMultiSampleTile(&GetGraphEntry(screen, 0)->source->tiles[0]);
}

// Checks, in order: the graph table and both handles, then a non-empty rectangle, then either the
// blend graph and blend type range or the filter type range. Any non-zero result refuses the
// request.
int CheckRequest(int isBlend, int source, int blendGraph, int dest, int type, const FILTERRECT& rect) {
    if (g_screenState.graphTable.setUp == 0 || IsGraphHandleValid(source) == 0 ||
        IsGraphHandleValid(dest) == 0) {
        return WriteLogText("グラフィックハンドルが無効です in RunGraphFilter\n");
    }
    if (rect.x2 <= rect.x1 || rect.y2 <= rect.y1) return WriteLogText("矩形が無効です in RunGraphFilter\n");
    if (isBlend != 0) {
        if (IsGraphHandleValid(blendGraph) == 0) return WriteLogText("ブレンドグラフィックが無効です\n");
        if (type < 0 || type >= kBlendTypeCount) return WriteLogFormat("ブレンドタイプ %d は無効です", type);
    } else if (type < 0 || type >= kFilterTypeCount) {
        return WriteLogFormat("フィルタータイプ %d は無効です", type);
    }
    return 0;
}

// The blend graph's part must lie inside it: the layer is read there in both forms.
int CheckBlendRect(int blendGraph, const FILTERRECT& rect) {
    const GRAPHSIZE blend = SizeOf(blendGraph);
    const int width = rect.x2 - rect.x1;
    const int height = rect.y2 - rect.y1;
    if (rect.blendX < 0 || rect.blendY < 0 || rect.blendX + width > blend.width ||
        rect.blendY + height > blend.height) {
        return WriteLogText("ブレンドグラフィックの範囲外です in RunGraphFilter\n");
    }
    return 0;
}

// Blends and the software form always take one pass. With shaders, the Gauss filter takes two, and
// HSB takes two unless its mode is 1.
int PassCount(const FILTERINFO& info, const FILTERPARAMS& params) {
    if (info.isBlend != 0 || FilterShadersAvailable() == 0) return 1;
    if (info.type == FILTER_GAUSS) return 2;
    if (info.type == FILTER_HSB) return params.hsbMode == 1 ? 1 : 2;
    return 1;
}

// Returning 1 forces work textures when the copy is not in place. That happens always for Gauss,
// when the source rectangle's origin differs from the destination position, or when the
// texel-exact flag is off.
int WorkFlag(const FILTERINFO& info) {
    const bool alwaysWork = info.isBlend == 0 && info.type == FILTER_GAUSS;
    return alwaysWork || info.x1 != info.destX || info.y1 != info.destY || GetTexelExactFlag() == 0 ? 1 : 0;
}

// The pixel-shader form when the device runs programmable shaders, else the software pass.
int RunTypeForm(FILTERINFO* info, const FILTERPARAMS& params) {
    if (FilterShadersAvailable() != 0) return RunShaderForm(info, params);
    return RunSoftFilterPass(info, params);
}

// Blend types 0 and 2..16: the ratio, which info holds, is all they read besides the two graphs.
int ApplyGraphBlendByType(FILTERINFO* info) {
    return RunTypeForm(info, FILTERPARAMS{});
}

// Selectors 0..3 take the source's red, green, blue or alpha, 4..7 the blend graph's.
int ApplyRgbaMixBlend(FILTERINFO* info, int red, int green, int blue, int alpha) {
    FILTERPARAMS params{};
    params.mix[0] = red;
    params.mix[1] = green;
    params.mix[2] = blue;
    params.mix[3] = alpha;
    return RunTypeForm(info, params);
}

// Filters go straight to their form; blends go through the two blend entries, with the channel mix
// carrying its four selectors.
int RunOperation(FILTERINFO* info, const FILTERPARAMS& params) {
    if (info->isBlend == 0) return RunTypeForm(info, params);
    if (info->type == BLEND_RGBA_MIX) {
        return ApplyRgbaMixBlend(info, params.mix[0], params.mix[1], params.mix[2], params.mix[3]);
    }
    return ApplyGraphBlendByType(info);
}

// A brightness clip without fill leaves the clipped pixels as the destination has them: a work texture
// that stands in for the destination must hold them first.
int SeedWorkTexture(const FILTERINFO& info, const FILTERPARAMS& params, int dest, int output) {
    const bool keepsDest = info.isBlend == 0 && info.type == FILTER_BRIGHT_CLIP && params.clipFill == 0;
    if (!keepsDest || output == dest || FilterShadersAvailable() == 0) return 0;
    const int right = info.destX + info.x2 - info.x1;
    const int bottom = info.destY + info.y2 - info.y1;
    return CopyScreenRectToGraph(dest, info.destX, info.destY, right, bottom, info.destX, info.destY, output);
}

struct PASSRUN {
    int result = -1;  // the last operation's
    int output = -1;  // the graph the last pass wrote
};

// The passes between the saved and the restored draw state; stops at the first that fails.
PASSRUN RunPasses(FILTERINFO* info, const FILTERPARAMS& params, int source, int dest) {
    const int count = PassCount(*info, params);
    const int workFlag = WorkFlag(*info);
    PASSRUN run;
    int current = source;
    for (int pass = 0; pass < count; ++pass) {
        info->passSource = current;
        info->passDest = dest;
        info->pass = pass;
        int output = dest;
        if (GetFilterWorkTexture(workFlag, *info, count, &current, &output) != 0 ||
            g_screenState.graphTable.setUp == 0 || IsGraphHandleValid(output) == 0 ||
            SeedWorkTexture(*info, params, dest, output) != 0) {
            run.result = -1;
            break;
        }
        info->passSource = current;
        info->passDest = output;
        run.output = output;
        run.result = RunOperation(info, params);
        if (run.result != 0) break;
        current = output;
    }
    // Puts back the caller's source and destination so later steps see the request rather than the
    // last pass.
    info->passSource = source;
    info->passDest = dest;
    return run;
}

FILTERINFO MakeInfo(int isBlend, int type, int blendGraph, int ratio, const FILTERRECT& rect) {
    FILTERINFO info{};
    info.isBlend = isBlend;
    info.type = type;
    info.blendGraph = isBlend != 0 ? blendGraph : -1;
    // The ratio is clamped to 0..255 and scaled to 0..1, so 128 becomes about 0.502. A filter gets
    // blend graph -1.
    info.blendRatio = static_cast<float>(std::clamp(ratio, 0, 255)) / kRatioScale;
    info.x1 = rect.x1;
    info.y1 = rect.y1;
    info.x2 = rect.x2;
    info.y2 = rect.y2;
    info.blendX = rect.blendX;
    info.blendY = rect.blendY;
    info.destX = rect.destX;
    info.destY = rect.destY;
    return info;
}

}  // namespace

int RunGraphFilterArgs(int isBlend, int source, int blendGraph, int dest, int ratio, int type, int x1, int y1,
                       int x2, int y2, int blendX, int blendY, int destX, int destY, va_list params) {
    FILTERRECT rect{x1, y1, x2, y2, blendX, blendY, destX, destY};
    if (CheckRequest(isBlend, source, blendGraph, dest, type, rect) != 0) return -1;
    FILTERPARAMS decoded{};
    if (DecodeFilterParams(isBlend, type, params, &decoded) != 0) return -1;
    const GRAPHSIZE from = SizeOf(source);
    const GRAPHSIZE to = SizeOf(dest);
    // Down-scale clips with its shrink factor so the destination part matches the reduced size.
    const int shrink = isBlend == 0 && type == FILTER_DOWN_SCALE ? decoded.downScale : 1;
    // Clipping to nothing counts as success with nothing drawn.
    if (ClipFilterRect(&rect, from.width, from.height, to.width, to.height, shrink) == 0) return 0;
    if (isBlend != 0 && CheckBlendRect(blendGraph, rect) != 0) return -1;
    // Every graph the passes read must hold its drawn pixels; -1 stands for no blend graph.
    for (int graph : {source, dest, isBlend != 0 ? blendGraph : -1}) ResolveDrawScreen(graph);
    if (isBlend == 0 && type == FILTER_GRADIENT_MAP) ResolveDrawScreen(decoded.mapGraph);
    FILTERINFO info = MakeInfo(isBlend, type, blendGraph, ratio, rect);
    if (UsesDirect3D() != 0 && DeviceExists() != 0 && g_deviceState.sceneOpen == 0) OpenDeviceScene();
    FILTERDRAWSTATE saved{};
    SaveFilterDrawState(&saved);
    // The draw state is restored whether or not a pass failed, and before the result is copied.
    const PASSRUN run = RunPasses(&info, decoded, source, dest);
    RestoreFilterDrawState(saved);
    CopyFilterResultToDest(info, decoded, run.output, run.result);
    return run.result == 0 ? 0 : -1;
}

int RunGraphFilter(int isBlend, int source, int blendGraph, int dest, int ratio, int type, int x1, int y1,
                   int x2, int y2, int blendX, int blendY, int destX, int destY, ...) {
    va_list params;
    // va_start needs the last named parameter, destY.
    va_start(params, destY);
    const int result = RunGraphFilterArgs(isBlend, source, blendGraph, dest, ratio, type, x1, y1, x2, y2,
                                          blendX, blendY, destX, destY, params);
    va_end(params);
    return result;
}

int FilterWholeGraphArgs(int graph, int type, va_list params) {
    const GRAPHSIZE size = SizeOf(graph);
    // Source and destination are the same graph, the rectangle is the whole graph and the result
    // lands at (0, 0).
    return RunGraphFilterArgs(0, graph, -1, graph, 0, type, 0, 0, size.width, size.height, 0, 0, 0, 0,
                              params);
}

int FilterWholeGraph(int graph, int type, ...) {
    va_list params;
    va_start(params, type);
    const int result = FilterWholeGraphArgs(graph, type, params);
    va_end(params);
    return result;
}

}  // namespace vorna
