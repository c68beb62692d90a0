// The colour of the same hue at full brightness, and the 128 x 128 x 128 volume texture that holds it for
// every colour (at half resolution), made once with a device that runs programmable shaders.
#include <algorithm>
#include <cstring>

#include "core/log/log.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"

namespace vorna {

namespace {

// Each axis holds 128 texels for channel values 0 to 254 in steps of two, so texel (x, y, z)
// stands for the colour (2x, 2y, 2z).
constexpr int kVolumeSide = 128;
// The 8 x 8 x 8 corner covers colours below 16 in every channel.
constexpr int kWhiteCorner = 8;  // darker colours than this in every channel map to white

void ReleaseVolume(plat::Direct3DVolumeTexture9* texture) {
    if (texture != nullptr) ReleaseComObject(texture);
}

plat::Direct3DVolumeTexture9* MakeVolume(plat::D3DPOOL pool) {
    plat::Direct3DVolumeTexture9* texture = nullptr;
    // One level, no usage flags, X8R8G8B8; a failed creation leaves texture null, which the
    // callers test.
    DeviceCreateVolumeTexture(kVolumeSide, kVolumeSide, kVolumeSide, 1, 0, plat::D3DFMT_X8R8G8B8, pool,
                              &texture, nullptr);
    return texture;
}

void FillVolume(const plat::D3DLOCKED_BOX& box) {
    for (int z = 0; z < kVolumeSide; ++z) {
        for (int y = 0; y < kVolumeSide; ++y) {
            // Rows are addressed through the locked box's slice and row pitches, which may exceed
            // 4 x 128 bytes.
            auto* row = static_cast<std::uint8_t*>(box.pBits) +
                        static_cast<std::ptrdiff_t>(z) * box.SlicePitch +
                        static_cast<std::ptrdiff_t>(y) * box.RowPitch;
            for (int x = 0; x < kVolumeSide; ++x) {
                int red = 255, green = 255, blue = 255;
                // A texel outside the corner has a channel of 16 or more and runs the conversion;
                // inside the corner it stays white.
                if (x >= kWhiteCorner || y >= kWhiteCorner || z >= kWhiteCorner) {
                    ComputeMaxBrightnessRgb(2 * x, 2 * y, 2 * z, &red, &green, &blue);
                }
                // Opaque alpha, with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
                const std::uint32_t texel =
                    0xFF000000u | static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
                std::memcpy(row + 4 * x, &texel, sizeof(texel));
            }
        }
    }
}

}  // namespace

int ComputeMaxBrightnessRgb(int red, int green, int blue, int* outRed, int* outGreen, int* outBlue) {
    int channels[3] = {std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255)};
    int* out[3] = {outRed, outGreen, outBlue};
    // Grey, black included, has no hue and becomes white; this also keeps high and high - low from
    // being zero in the divisions below.
    if (channels[0] == channels[1] && channels[1] == channels[2]) {
        for (int* value : out) *value = 255;
        return 0;
    }
    int order[3] = {0, 1, 2};  // highest first
    // stable_sort keeps equal channels in red, green, blue order, so ties always resolve the same
    // way.
    std::stable_sort(order, order + 3, [&](int a, int b) { return channels[a] > channels[b]; });
    const int high = channels[order[0]];
    const int middle = channels[order[1]];
    const int low = channels[order[2]];
    // Example: (200, 100, 50) gives saturation 150*255/200 = 191 and hue 50*255/150 = 85, so the
    // result is red 255, green 255 - 191*170/255 = 128, blue 255 - 191 = 64.
    const int saturation = (high - low) * 255 / high;
    const int hue = (middle - low) * 255 / (high - low);
    *out[order[0]] = 255;
    *out[order[1]] = 255 - saturation * (255 - hue) / 255;
    *out[order[2]] = 255 - saturation;
    return 0;
}

int BuildMaxBrightnessVolumeTexture() {
    // -1 without a device; the failure paths below return WriteLogText's result instead.
    if (DeviceExists() == 0) return -1;
    plat::Direct3DVolumeTexture9* texture = MakeVolume(plat::D3DPOOL_DEFAULT);
    if (texture == nullptr) {
        return WriteLogText(
            "RGBカラーを輝度を最大にしたRGB値に変換するためのボリュームテクスチャの作成に失敗しました\n");
    }
    // Direct3D 9 default-pool textures cannot be locked without dynamic usage, so the texels are
    // written into a system-memory twin and uploaded from it.
    plat::Direct3DVolumeTexture9* source = MakeVolume(plat::D3DPOOL_SYSTEMMEM);
    if (source == nullptr) {
        ReleaseVolume(texture);
        return WriteLogText(
            "RGBカラーを輝度を最大にしたRGB値に変換するための転送元用ボリュームテクスチャの作成に失敗しました"
            "\n");
    }
    plat::D3DLOCKED_BOX box{};
    if (source->LockBox(0, &box, nullptr, 0) != plat::D3D_OK) {
        ReleaseVolume(source);
        ReleaseVolume(texture);
        return WriteLogText(
            "RGBカラーを輝度を最大にしたRGB値に変換するための転送元用ボリュームテクスチャのロックに失敗しまし"
            "た\n");
    }
    FillVolume(box);
    source->UnlockBox(0);
    DeviceUpdateTexture(source, texture);
    ReleaseVolume(source);
    // The earlier texture is released only here, after the new one is complete, so any failure
    // above leaves the old one in place.
    ReleaseVolume(g_deviceState.maxBrightnessTexture);
    g_deviceState.maxBrightnessTexture = texture;
    return 0;
}

}  // namespace vorna
