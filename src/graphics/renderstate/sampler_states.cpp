// Sampler filters, anisotropy and address modes, and the texture transforms of the stages.
#include <algorithm>
#include <cstring>

#include "graphics/batch/vertex_batch.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/renderstate/state_rule.h"

namespace vorna {

namespace {

// At least this many samplers get filter and anisotropy settings, whatever the number of stages in
// use.
constexpr int kMinimumFilteredSamplers = 4;
constexpr int kAllSamplers = -1;
constexpr int kTransformedStagesForAll = 4;

struct FilterSet {
    std::int32_t magnification;
    std::int32_t minification;
    std::int32_t mip;
};

// Sampling modes 0 nearest, 1 bilinear, 2 anisotropic.
constexpr FilterSet kModeFilters[3] = {
    {plat::D3DTEXF_POINT, plat::D3DTEXF_POINT, plat::D3DTEXF_NONE},
    {plat::D3DTEXF_LINEAR, plat::D3DTEXF_LINEAR, plat::D3DTEXF_NONE},
    {plat::D3DTEXF_LINEAR, plat::D3DTEXF_ANISOTROPIC, plat::D3DTEXF_LINEAR}};

// Clamps the number of used stages to 4..8: 2 gives 4, 6 gives 6 and 12 gives 8.
int FilteredSamplers() {
    return std::min(kCachedSamplers, std::max(kMinimumFilteredSamplers, g_renderCache.stagesUsed));
}

int Result(plat::HRESULT result) {
    return plat::Failed(result) ? -1 : 0;
}

using AddressArray = std::int32_t (&)[kCachedSamplers];

// A sampler of -1 covers samplers 0 to 7, and any other value outside 0..7 returns -1. Each
// sampler is compared on its own, and a failed device call makes the result -1 while the cache
// still takes the mode.
int ApplyAddress(AddressArray cache, plat::D3DSAMPLERSTATETYPE type, int mode, int sampler) {
    if (DeviceExists() == 0) return 0;
    if (sampler < kAllSamplers || sampler >= kCachedSamplers) return -1;
    const int first = sampler == kAllSamplers ? 0 : sampler;
    const int last = sampler == kAllSamplers ? kCachedSamplers - 1 : sampler;
    int result = 0;
    for (int s = first; s <= last; ++s) {
        if (!ShouldSend(cache[s] == mode)) continue;
        if (Result(DeviceSetSamplerState(static_cast<std::uint32_t>(s), type,
                                         static_cast<std::uint32_t>(mode))) != 0) {
            result = -1;
        }
        cache[s] = mode;
    }
    return result;
}

// Copies the matrix bytes as they lie, so the element order of MAT4F is the order the device
// receives.
plat::D3DMATRIX ToDeviceMatrix(const MAT4F& matrix) {
    plat::D3DMATRIX device;
    std::memcpy(&device, &matrix, sizeof(device));
    return device;
}

void SendStageTransform(int stage, int enable, const MAT4F* matrix) {
    const auto deviceStage = static_cast<std::uint32_t>(stage);
    if (enable != 0) {
        // COUNT3 makes the device pass three transformed coordinates to the rasterizer; the matrix
        // for stage n goes to transform slot D3DTS_TEXTURE0 + n.
        DeviceSetTextureStageState(deviceStage, plat::D3DTSS_TEXTURETRANSFORMFLAGS, plat::D3DTTFF_COUNT3);
        const plat::D3DMATRIX device = ToDeviceMatrix(*matrix);
        DeviceSetTransform(plat::D3DTS_TEXTURE0 + stage, &device);
    } else {
        DeviceSetTextureStageState(deviceStage, plat::D3DTSS_TEXTURETRANSFORMFLAGS, plat::D3DTTFF_DISABLE);
    }
}

}  // namespace

int ApplySamplerFilter(int mode) {
    if (DeviceExists() == 0 || mode < 0 || mode > 2) return -1;
    // One cached mode stands for all samplers, so a change resends the filters of every filtered
    // sampler, and samplers above FilteredSamplers keep whatever filters they had.
    if (!ShouldSend(g_renderCache.samplingMode == mode)) return 0;
    const FilterSet& filters = kModeFilters[mode];
    for (int s = 0; s < FilteredSamplers(); ++s) {
        const auto sampler = static_cast<std::uint32_t>(s);
        DeviceSetSamplerState(sampler, plat::D3DSAMP_MAGFILTER,
                              static_cast<std::uint32_t>(filters.magnification));
        DeviceSetSamplerState(sampler, plat::D3DSAMP_MINFILTER,
                              static_cast<std::uint32_t>(filters.minification));
        DeviceSetSamplerState(sampler, plat::D3DSAMP_MIPFILTER, static_cast<std::uint32_t>(filters.mip));
        g_renderCache.magFilter[s] = filters.magnification;
        g_renderCache.minFilter[s] = filters.minification;
        g_renderCache.mipFilter[s] = filters.mip;
    }
    g_renderCache.samplingMode = mode;
    return 0;
}

// Each sampler is sent only when it differs; the batch is drawn first even during a forced re-send.
int ApplyMaxAnisotropy(int value) {
    if (DeviceExists() == 0) return -1;
    // Values below 1 are raised to 1, so 0 or negative values send 1.
    value = std::max(value, 1);
    bool flushed = false;
    for (int s = 0; s < FilteredSamplers(); ++s) {
        // This setter does not use ShouldSend: even under the force flag, samplers that already
        // hold the value are skipped, and the batch is drawn once, before the first sampler that
        // differs.
        if (g_renderCache.maxAnisotropy[s] == value) continue;
        if (!flushed) FlushVertexBatch(0);
        flushed = true;
        DeviceSetSamplerState(static_cast<std::uint32_t>(s), plat::D3DSAMP_MAXANISOTROPY,
                              static_cast<std::uint32_t>(value));
        g_renderCache.maxAnisotropy[s] = value;
    }
    // The requested value is remembered even when no sampler needed a change.
    g_renderCache.modeAnisotropy = value;
    return 0;
}

int ApplySamplerAddressU(int mode, int sampler) {
    return ApplyAddress(g_renderCache.addressU, plat::D3DSAMP_ADDRESSU, mode, sampler);
}

int ApplySamplerAddressV(int mode, int sampler) {
    return ApplyAddress(g_renderCache.addressV, plat::D3DSAMP_ADDRESSV, mode, sampler);
}

int ApplySamplerAddressW(int mode, int sampler) {
    return ApplyAddress(g_renderCache.addressW, plat::D3DSAMP_ADDRESSW, mode, sampler);
}

int ApplySamplerAddressMode(int mode, int sampler) {
    // The range is checked here as well, so a bad sampler returns -1 before any of the three
    // address setters run.
    if (sampler < kAllSamplers || sampler >= kCachedSamplers) return -1;
    const int u = ApplySamplerAddressU(mode, sampler);
    const int v = ApplySamplerAddressV(mode, sampler);
    const int w = ApplySamplerAddressW(mode, sampler);
    return u != 0 || v != 0 || w != 0 ? -1 : 0;
}

// A stage is touched only when its transform was on or is being switched on; -1 sets stages 0..3.
int ApplyTextureTransform(int enable, const MAT4F* matrix, int stage) {
    if (DeviceExists() == 0) return 0;
    // Enabling requires a matrix, and a stage of -1 is accepted, meaning stages 0 to 3.
    if (stage < kAllSamplers || stage >= kCachedStages || (enable != 0 && matrix == nullptr)) return -1;
    const int first = stage == kAllSamplers ? 0 : stage;
    const int last = stage == kAllSamplers ? kTransformedStagesForAll - 1 : stage;
    for (int s = first; s <= last; ++s) {
        // A stage whose transform is off and stays off is skipped, except under -1, where all four
        // stages are sent regardless.
        if (g_renderCache.textureTransformOn[s] == 0 && enable == 0 && stage != kAllSamplers) continue;
        if (g_renderCache.force == 0) FlushVertexBatch(0);
        SendStageTransform(s, enable, matrix);
        g_renderCache.textureTransformOn[s] = enable;
        // The matrix is stored only when the transform is turned on; turning it off keeps the last
        // matrix in the cache.
        if (enable != 0) g_renderCache.textureTransform[s] = *matrix;
    }
    return 0;
}

}  // namespace vorna
