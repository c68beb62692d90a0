/*
 * Turns a filter or blend request into one shader pass and draws it. DescribeShaderPass resets a
 * FILTERSHADERPASS and, by type, sets the archive shader name or channel-mix pack index, the float
 * registers, the second texture, the size divisor, bilinear sampling and the graph swap.
 * RunShaderForm gets a shader handle for that name or index. DrawDescribedPass then uploads the
 * registers, binds the shader and the second texture and draws through the device table, all
 * between saving and restoring the user-shader bindings. Multi-pass types read info.pass to pick
 * each pass's shader and direction.
 */
#include "graphics/filter/filter_shader_forms.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/log/log.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/filter/channel_mix_shader.h"
#include "graphics/filter/gauss_weights.h"
#include "graphics/filter/level_lookup_graph.h"
#include "graphics/filter/level_table.h"
#include "graphics/filter/shader_handle_cache.h"
#include "graphics/graph/graph_queries.h"

namespace vorna {

namespace {

// Brightness weights for red, green and blue; SetLuma loads them into a register's x, y and z
// beside a type-specific w.
constexpr float kLuma[3] = {0.299f, 0.587f, 0.114f};
constexpr float kByte = 255.0f;
constexpr float kHalfGaussOffset = 0.5f;
constexpr float kHalfTexel = 0.5f;
// Gauss register layout: c0 holds the source texture size, the weights fill four per register from
// c1, and each tap offset takes its own register from c5.
constexpr int kGaussOffsetRegister = 5;
constexpr int kGaussWeightRegister = 1;
// After the 16 offsets: the rectangle's edge texel centres, which stand in for the pixels beyond them.
constexpr int kGaussEdgeRegister = 21;

// Shader file per blend type, indexed by the type itself; the channel mix is chosen elsewhere and
// does not look here.
constexpr const char* kBlendShaders[kBlendTypeCount] = {"BasBF_Normal.pso",
                                                        "",
                                                        "BasBF_Multiple.pso",
                                                        "BasBF_Difference.pso",
                                                        "BasBF_Add.pso",
                                                        "BasBF_Screen.pso",
                                                        "BasBF_Overlay.pso",
                                                        "BasBF_Dodge.pso",
                                                        "BasBF_Burn.pso",
                                                        "BasBF_Darken.pso",
                                                        "BasBF_Lighten.pso",
                                                        "BasBF_SoftLight.pso",
                                                        "BasBF_HardLight.pso",
                                                        "BasBF_Exclusion.pso",
                                                        "BasBF_Normal_AlphaCh.pso",
                                                        "BasBF_Add_AlphaCh.pso",
                                                        "BasBF_Multiple_AOnly.pso"};

// registerCount becomes the highest index written plus one, and that prefix is what gets uploaded:
// setting only c0 and c2 uploads three registers, with c1 still zero from the reset in
// DescribeShaderPass.
void SetRegister(FILTERSHADERPASS* pass, int index, float x, float y, float z, float w) {
    float* r = pass->registers[index];
    r[0] = x;
    r[1] = y;
    r[2] = z;
    r[3] = w;
    pass->registerCount = std::max(pass->registerCount, index + 1);
}

void SetName(FILTERSHADERPASS* pass, const char* name) {
    // snprintf truncates a name longer than kShaderNameSize - 1 characters and always terminates
    // it.
    std::snprintf(pass->fileName, sizeof(pass->fileName), "%s", name);
}

void SetLuma(FILTERSHADERPASS* pass, int index, float w) {
    SetRegister(pass, index, kLuma[0], kLuma[1], kLuma[2], w);
}

void SetColor(FILTERSHADERPASS* pass, int index, const FILTERCOLOR& color) {
    // Byte channels become 0..1: 255 gives 1.0 and 51 gives 0.2.
    SetRegister(pass, index, color.red / kByte, color.green / kByte, color.blue / kByte, color.alpha / kByte);
}

struct TEXSIZE {
    float width = 1.0f;
    float height = 1.0f;
};

// A size the query leaves at 0 stays 1, so the texel divisions below never divide by zero.
TEXSIZE TextureSizeOf(int graph) {
    int width = 0;
    int height = 0;
    QueryGraphTextureSize(graph, &width, &height);
    TEXSIZE size;
    if (width > 0) size.width = static_cast<float>(width);
    if (height > 0) size.height = static_cast<float>(height);
    return size;
}

void DescribeMono(const FILTERPARAMS& params, FILTERSHADERPASS* pass) {
    // Chroma bytes over 510 clamp to -0.5..0.5: cb 255 gives 0.5 and -600 gives -0.5. Register 1
    // then holds the red, green and blue offsets that the YCbCr-to-RGB factors give for that fixed
    // chroma, with the luma weights in register 0.
    const float cb = std::clamp(params.cb / 510.0f, -0.5f, 0.5f);
    const float cr = std::clamp(params.cr / 510.0f, -0.5f, 0.5f);
    SetName(pass, "Mono.pso");
    SetLuma(pass, 0, 0.0f);
    SetRegister(pass, 1, 1.402f * cr, -0.34414f * cb - 0.71414f * cr, 1.772f * cb, 0.0f);
}

// Without strength the weights are (1, 0, ...): the passes copy.
void DescribeGauss(const FILTERINFO& info, const FILTERPARAMS& params, FILTERSHADERPASS* pass) {
    const int kernel = GaussKernelSize(params.gaussWidth);
    char name[kShaderNameSize];
    std::snprintf(name, sizeof(name), "Gauss_%02dPixel_PS.pso", kernel);
    SetName(pass, name);
    pass->bilinear = 1;
    const TEXSIZE texture = TextureSizeOf(info.passSource);
    SetRegister(pass, 0, texture.width, texture.height, 0.0f, 0.0f);
    const GAUSSWEIGHTS* weights = GetGaussWeights(params.gaussWidth, params.gaussStrength);
    float values[kMaxGaussWeights] = {1.0f};
    if (weights != nullptr) std::copy(weights->values, weights->values + kMaxGaussWeights, values);
    for (int r = 0; r < kMaxGaussWeights / 4; ++r) {
        SetRegister(pass, kGaussWeightRegister + r, values[4 * r], values[4 * r + 1], values[4 * r + 2],
                    values[4 * r + 3]);
    }
    for (int k = 0; k < kMaxGaussWeights; ++k) {
        // Tap 0 sits on the centre; tap k sits 2k - 0.5 texels out, so at 1.5, 3.5, 5.5 and so on,
        // each bilinear sample falling between two texels. Pass 0 spreads the taps across x, and
        // later passes spread them down y.
        const float offset = k == 0 ? 0.0f : 2.0f * static_cast<float>(k) - kHalfGaussOffset;
        const bool across = info.pass == 0;
        SetRegister(pass, kGaussOffsetRegister + k, across ? offset / texture.width : 0.0f,
                    across ? 0.0f : offset / texture.height, 0.0f, 0.0f);
    }
    const FILTERINFO read = PassReadRect(info);
    // Texel centres of the read rectangle's first and last column and row: x1 0 and x2 100 in a
    // 128-wide texture give 0.5 / 128 and 99.5 / 128.
    SetRegister(pass, kGaussEdgeRegister, (read.x1 + 0.5f) / texture.width, (read.y1 + 0.5f) / texture.height,
                (read.x2 - 0.5f) / texture.width, (read.y2 - 0.5f) / texture.height);
}

// c0.w: the share of the map's texture width that the map covers, so that the shader finds the same
// map pixel as the software table.
void DescribeGradientMap(const FILTERPARAMS& params, FILTERSHADERPASS* pass) {
    SetName(pass, params.mapReverse != 0 ? "GradientMapRev.pso" : "GradientMap.pso");
    int width = 0;
    int height = 0;
    QueryGraphSize(params.mapGraph, &width, &height);
    // A 200-wide map in a 256-wide texture gives w 0.78125.
    SetLuma(pass, 0, static_cast<float>(width) / TextureSizeOf(params.mapGraph).width);
    pass->secondTexture = params.mapGraph;
}

void DescribeDownScale(const FILTERINFO& info, const FILTERPARAMS& params, FILTERSHADERPASS* pass) {
    const int factor = params.downScale;
    char name[kShaderNameSize];
    std::snprintf(name, sizeof(name), "DownScaleX%d.pso", factor);
    SetName(pass, name);
    pass->bilinear = 1;
    pass->divisor = factor;
    const TEXSIZE texture = TextureSizeOf(info.passSource);
    // Bilinear samples between texels: each one already averages a 2 x 2 block.
    const int side = factor / 2;
    int index = 0;
    // Taps sit at odd offsets around the centre: factor 2 gives one tap at 0, factor 4 gives four
    // at ±1, and factor 8 gives sixteen at ±1 and ±3 texels, one register each.
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = static_cast<float>(2 * x - side + 1);
            const float dy = static_cast<float>(2 * y - side + 1);
            SetRegister(pass, index++, dx / texture.width, dy / texture.height, 0.0f, 0.0f);
        }
    }
}

void DescribeBrightClip(const FILTERPARAMS& params, FILTERSHADERPASS* pass) {
    const bool less = params.clipComparison == BRIGHT_CLIP_LESS;
    const bool fill = params.clipFill != 0;
    SetName(pass, less ? (fill ? "BrightClipFillLess.pso" : "BrightClipLess.pso")
                       : (fill ? "BrightClipFillGreater.pso" : "BrightClipGreater.pso"));
    const float t = std::clamp(params.clipThreshold / kByte, 0.0f, 1.0f);
    SetRegister(pass, 0, t, t, t, t);
    SetLuma(pass, 1, 0.0f);
    SetColor(pass, 2, params.clipColor);
}

void DescribeHsb(const FILTERINFO& info, const FILTERPARAMS& params, FILTERSHADERPASS* pass) {
    const bool hueLock = params.hsbMode == 1;
    // Hue lock runs one shader in every pass; without it, pass 0 converts to HSB and later passes
    // convert back.
    SetName(pass, hueLock          ? "Hsb_HSB_HLOCK.pso"
                  : info.pass == 0 ? "Hsb_RGB_TO_HSB.pso"
                                   : "Hsb_HSB_TO_RGB.pso");
    // Hue is a share of a full turn, 0..1 under hue lock and -0.5..0.5 otherwise, and c0.x counts
    // it in sixths: 90 degrees gives 0.25, then 1.5. A positive saturation is scaled by 5, so 51
    // gives 0.2 and then 1.0; a negative one stays in -1..0.
    const float h = hueLock ? std::clamp(params.hsbHue / 360.0f, 0.0f, 1.0f)
                            : std::clamp(params.hsbHue / 360.0f, -0.5f, 0.5f);
    float s = std::clamp(params.hsbSaturation / kByte, -1.0f, 1.0f);
    if (s > 0) s *= 5.0f;
    const float v = std::clamp(params.hsbBright / kByte, -1.0f, 1.0f);
    SetRegister(pass, 0, 6.0f * h, s, v, 0.0f);
    SetRegister(pass, 1, 0.5f, 0.5f, 0.5f, 0.5f);
    SetRegister(pass, 2, 1.0f, 1.0f, 1.0f, 1.0f);
}

int DescribeLevel(const FILTERPARAMS& params, FILTERSHADERPASS* pass) {
    const LEVELRANGE range = MakeLevelRange(params);
    SetName(pass, "Level.pso");
    const float min = range.inputMin / kByte;
    // An empty input range is a step: the scale grows as large as a float keeps finite.
    const float scale = range.inputSpan == 0 ? 1e30f : kByte / static_cast<float>(range.inputSpan);
    // An input span of 128 gives a scale of about 1.99.
    SetRegister(pass, 0, min, scale, range.outputMin / kByte, range.outputMax / kByte);
    pass->secondTexture = GetLevelLookupGraph(range.gamma);
    // Without the lookup graph the pass is not described, and RunShaderForm returns -1 before any
    // device call.
    if (pass->secondTexture == -1) return -1;
    // The table is the first row of a texture that may be larger than 256 x 1: c1 holds a texel's width
    // and the first row's centre.
    const TEXSIZE texture = TextureSizeOf(pass->secondTexture);
    SetRegister(pass, 1, 1.0f / texture.width, kHalfTexel / texture.height, 0.0f, 0.0f);
    return 0;
}

void DescribeTwoColors(const FILTERPARAMS& params, FILTERSHADERPASS* pass) {
    SetName(pass, "TwoColor.pso");
    SetLuma(pass, 0, std::clamp(params.twoColorThreshold, 0, 255) / kByte);
    SetColor(pass, 1, params.twoColorFirst);
    SetColor(pass, 2, params.twoColorSecond);
}

int DescribeFilter(const FILTERINFO& info, const FILTERPARAMS& params, FILTERSHADERPASS* pass) {
    switch (info.type) {
        case FILTER_MONO:
            DescribeMono(params, pass);
            return 0;
        case FILTER_GAUSS:
            DescribeGauss(info, params, pass);
            return 0;
        case FILTER_DOWN_SCALE:
            DescribeDownScale(info, params, pass);
            return 0;
        case FILTER_BRIGHT_CLIP:
            DescribeBrightClip(params, pass);
            return 0;
        case FILTER_HSB:
            DescribeHsb(info, params, pass);
            return 0;
        case FILTER_INVERT:
            SetName(pass, "Invert.pso");
            return 0;
        case FILTER_LEVEL:
            return DescribeLevel(params, pass);
        case FILTER_TWO_COLOR:
            DescribeTwoColors(params, pass);
            return 0;
        case FILTER_GRADIENT_MAP:
            DescribeGradientMap(params, pass);
            return 0;
        case FILTER_PREMUL_ALPHA:
            SetName(pass, "PremultipliedAlpha.pso");
            return 0;
        // Types with no shader form make RunShaderForm fail with -1.
        default:
            return -1;
    }
}

void DescribeBlend(const FILTERINFO& info, const FILTERPARAMS& params, FILTERSHADERPASS* pass) {
    const float ratio = info.blendRatio;
    SetRegister(pass, 0, ratio, ratio, ratio, ratio);
    pass->secondTexture = info.blendGraph;
    if (info.type != BLEND_RGBA_MIX) {
        // info.type indexes kBlendShaders directly, so any blend type other than the channel mix
        // must be below kBlendTypeCount.
        SetName(pass, kBlendShaders[info.type]);
        SetRegister(pass, 1, 1.0f, 1.0f, 1.0f, 1.0f);
        return;
    }
    const int selectors[4] = {params.mix[0], params.mix[1], params.mix[2], params.mix[3]};
    const MIXSHADERCHOICE choice = ChooseChannelMixShader(selectors);
    const int* s = choice.selectors;
    SetRegister(pass, 1, s[0] + 0.5f, s[1] + 0.5f, s[2] + 0.5f, s[3] + 0.5f);
    // The choice may reverse the two graphs, and a pack choice sets packIndex, which makes
    // RunShaderForm take the shader from the pack.
    pass->swapGraphs = choice.swapGraphs;
    if (choice.kind == MIXSHADERKIND::Pack) {
        pass->packIndex = choice.packIndex;
    } else {
        SetName(pass, choice.fileName);
    }
}

// Runs the described pass with the bindings of the user shaders saved around it.
int DrawDescribedPass(FILTERINFO* info, const FILTERSHADERPASS& pass, int shader) {
    const FILTERSHADERDEVICE* device = GetFilterShaderDevice();
    // A copy for the draw: the read rectangle of this pass, with source and blend graph exchanged
    // when the choice asked for it, while info itself is left as it was.
    FILTERINFO drawn = PassReadRect(*info);
    if (pass.swapGraphs != 0) std::swap(drawn.passSource, drawn.blendGraph);
    // Nearest sampling for passes that read whole texels; it is skipped while drawing is switched
    // off.
    if (pass.bilinear == 0 && g_drawState.noDraw == 0) SetSamplingMode(SAMPLING_NEAREST);
    device->saveBindings();
    int result = device->setPixelConstants(pass.registers, pass.registerCount);
    if (result == 0) result = device->bindPixelShader(shader);
    // Filters bind their map or table to slot 1 here; a blend's slot 1 is set from the blend graph
    // when the pass draws.
    if (result == 0 && pass.secondTexture != -1 && info->isBlend == 0) {
        result = device->bindTexture(1, pass.secondTexture);
    }
    if (result == 0) result = device->drawPass(&drawn, pass.divisor);
    // Runs after a failed step too, so the user bindings are always put back.
    device->restoreBindings();
    return result;
}

}  // namespace

FILTERINFO PassReadRect(const FILTERINFO& info) {
    FILTERINFO read = info;
    if (info.pass == 0) return read;
    // Later passes keep the size and move to the destination position: x1 10, x2 110 and destX 50
    // read 50..150.
    read.x2 += info.destX - info.x1;
    read.y2 += info.destY - info.y1;
    read.x1 = info.destX;
    read.y1 = info.destY;
    return read;
}

int DescribeShaderPass(const FILTERINFO& info, const FILTERPARAMS& params, FILTERSHADERPASS* pass) {
    *pass = FILTERSHADERPASS{};
    pass->packIndex = -1;
    pass->secondTexture = -1;
    pass->divisor = 1;
    if (info.isBlend == 0) return DescribeFilter(info, params, pass);
    DescribeBlend(info, params, pass);
    return 0;
}

int RunShaderForm(FILTERINFO* info, const FILTERPARAMS& params) {
    FILTERSHADERPASS pass{};
    if (DescribeShaderPass(*info, params, &pass) != 0) return -1;
    const int shader =
        pass.packIndex >= 0 ? GetMixPackShader(pass.packIndex) : GetArchiveShader(pass.fileName);
    if (shader == -1) return -1;
    return DrawDescribedPass(info, pass, shader);
}

}  // namespace vorna
