// The whole device set-up: the device, its capabilities, the screen format, the depth format and the
// survey that picks a device format for every texture-format index.
#include <algorithm>

#include "core/log/log.h"
#include "graphics/device/back_buffer_read_probe.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/present/present.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/screen/screen_state.h"
#include "platform/d3d/format_table.h"

namespace vorna {

namespace {

using plat::D3DFORMAT;

// Shader version codes compare on their low 16 bits, with the major version in the high byte and
// the minor in the low byte, so 2.0 is this value and 3.0 (0x300) passes.
constexpr std::uint32_t kShaderModel2 = 0x200;
// Upper bound on renderTargetCount, whatever number the capabilities report.
constexpr std::int32_t kMaxRenderTargetCount = 16;
// Used for a maximum texture width or height that the capabilities report as 0.
constexpr std::uint32_t kUnknownTextureSize = 256;
// Marks an entry that ends the whole survey with -1 when no candidate fits, instead of copying
// another entry's format.
constexpr int kRequired = -1;

// One texture-format index with its candidates. SurveyEntryFormat writes the first accepted
// candidate, or the fallback entry's format, into textureFormats[index]. renderTarget decides
// whether the check asks for render-target usage.
struct SurveyEntry {
    int index;
    bool renderTarget;
    // Unlisted slots are value-initialised to 0, which stops FirstAccepted; a full list of four is
    // walked to its end.
    D3DFORMAT candidates[4];  // in order of preference; 0 ends the list
    int fallback;             // the entry copied when none fits, or kRequired
    const char* missing;      // the log text when none fits; null: nothing is logged
    const char* chosen;       // the log line naming the format taken
};

// Surveyed first and in this order. The required plain 16-bit entry is the fallback of every later
// non-DXT entry, and the 32-bit alpha and alpha-test entries must be filled before the DXT entries
// copy them.
constexpr SurveyEntry kBeforeDxt[] = {
    {TEXFMT_PLAIN16,
     false,
     {plat::D3DFMT_R5G6B5, plat::D3DFMT_X1R5G5B5},
     kRequired,
     "使用できる 16bit カラーフォーマットが見つかりませんでした\n",
     "16bit カラーフォーマットは %s です"},
    {TEXFMT_PLAIN32,
     false,
     {plat::D3DFMT_X8R8G8B8},
     TEXFMT_PLAIN16,
     nullptr,
     "32bit カラーフォーマットは %s です"},
    {TEXFMT_ALPHA16,
     false,
     {plat::D3DFMT_A4R4G4B4, plat::D3DFMT_A8R8G8B8},
     kRequired,
     "使用できるアルファ付き 16bit カラーフォーマットが見つかりませんでした\n",
     "アルファ付き 16bit カラーフォーマットは %s です"},
    {TEXFMT_ALPHA32,
     false,
     {plat::D3DFMT_A8R8G8B8, plat::D3DFMT_A4R4G4B4},
     kRequired,
     "使用できるアルファ付き 32bit カラーフォーマットが見つかりませんでした\n",
     "アルファ付き 32bit カラーフォーマットは %s です"},
    {TEXFMT_ALPHATEST16,
     false,
     {plat::D3DFMT_A1R5G5B5, plat::D3DFMT_A8R8G8B8, plat::D3DFMT_A4R4G4B4},
     kRequired,
     "使用できるアルファテスト用 16bit カラーフォーマットが見つかりませんでした\n",
     "アルファテスト用 16bit カラーフォーマットは %s です"},
    {TEXFMT_ALPHATEST32,
     false,
     {plat::D3DFMT_A8R8G8B8, plat::D3DFMT_A1R5G5B5, plat::D3DFMT_A4R4G4B4},
     kRequired,
     "使用できるアルファテスト用 32bit カラーフォーマットが見つかりませんでした\n",
     "アルファテスト用 32bit カラーフォーマットは %s です"},
};

// One DXT format. It is kept when the adapter accepts it as a plain texture; otherwise its slot
// copies the fallback entry's already surveyed format.
struct DxtEntry {
    D3DFORMAT format;
    int fallback;
    const char* line;  // the log line, completed by one of the two texts below
    const char* available;
};

// DXT1 falls back to the 32-bit alpha-test entry: our devices never offer DXT, so every DXT1 graph lands in
// the fall-back, and its decoded colours (interpolated in 8 bits between the block's end colours) would
// lose their low bits in the 16-bit entry that a device lacking only DXT1 used to be given.
constexpr DxtEntry kDxtEntries[] = {
    {plat::D3DFMT_DXT1, TEXFMT_ALPHATEST32, "ＤＸＴ１テクスチャフォーマットは%s", "D3DFMT_DXT1 です"},
    {plat::D3DFMT_DXT2, TEXFMT_ALPHA32, "ＤＸＴ２テクスチャフォーマットは%s", " V_D3DFMT_DXT2 です"},
    {plat::D3DFMT_DXT3, TEXFMT_ALPHA32, "ＤＸＴ３テクスチャフォーマットは%s", "D3DFMT_DXT3 です"},
    {plat::D3DFMT_DXT4, TEXFMT_ALPHA32, "ＤＸＴ４テクスチャフォーマットは%s", "D3DFMT_DXT4 です"},
    {plat::D3DFMT_DXT5, TEXFMT_ALPHA32, "ＤＸＴ５テクスチャフォーマットは%s", "D3DFMT_DXT5 です"},
};

// The 16-bit render-target entry prefers the screen's own 16-bit format; it is listed apart.
constexpr SurveyEntry kAfterTarget16[] = {
    {TEXFMT_TARGET32,
     true,
     {plat::D3DFMT_X8R8G8B8, plat::D3DFMT_R5G6B5, plat::D3DFMT_X1R5G5B5},
     TEXFMT_PLAIN16,
     "使用できる描画用 32bit カラーフォーマットがありませんでした\n",
     "描画用 32bit カラーフォーマットは %s です"},
    {TEXFMT_TARGETALPHA,
     true,
     {plat::D3DFMT_A8R8G8B8, plat::D3DFMT_A4R4G4B4},
     TEXFMT_PLAIN16,
     "使用できる描画用アルファ付き 32bit カラーフォーマットがありませんでした\n",
     "描画用アルファ付き 32bit カラーフォーマットは %s です"},
    {TEXFMT_INT16X4,
     true,
     {plat::D3DFMT_A16B16G16R16},
     TEXFMT_PLAIN16,
     "使用できる描画用ABGR整数16ビット型カラーフォーマットがありませんでした\n",
     "描画用ABGR整数16ビット型カラーフォーマットは %s です"},
    {TEXFMT_FLOAT16X4,
     true,
     {plat::D3DFMT_A16B16G16R16F},
     TEXFMT_PLAIN16,
     "使用できる描画用ABGR浮動小数点16ビット型カラーフォーマットがありませんでした\n",
     "描画用ABGR浮動小数点16ビット型カラーフォーマットは %s です"},
    {TEXFMT_FLOAT32X4,
     true,
     {plat::D3DFMT_A32B32G32R32F, plat::D3DFMT_A16B16G16R16F},
     TEXFMT_PLAIN16,
     "使用できる描画用ABGR浮動小数点32ビット型カラーフォーマットがありませんでした\n",
     "描画用ABGR浮動小数点32ビット型カラーフォーマットは %s です"},
    {TEXFMT_INT8X1,
     true,
     {plat::D3DFMT_L8, plat::D3DFMT_A8L8, plat::D3DFMT_A8R8G8B8},
     TEXFMT_PLAIN16,
     "使用できる描画用１チャンネル整数8ビット型カラーフォーマットがありませんでした\n",
     "描画用１チャンネル整数8ビット型カラーフォーマットは %s です"},
    {TEXFMT_INT16X1,
     true,
     {plat::D3DFMT_L16, plat::D3DFMT_G16R16, plat::D3DFMT_A16B16G16R16},
     TEXFMT_PLAIN16,
     "使用できる描画用１チャンネル整数16ビット型カラーフォーマットがありませんでした\n",
     "描画用１チャンネル整数16ビット型カラーフォーマットは %s です"},
    {TEXFMT_FLOAT16X1,
     true,
     {plat::D3DFMT_R16F, plat::D3DFMT_G16R16F, plat::D3DFMT_A16B16G16R16F, plat::D3DFMT_A32B32G32R32F},
     TEXFMT_PLAIN16,
     "使用できる描画用１チャンネル浮動小数点16ビット型カラーフォーマットがありませんでした\n",
     "描画用１チャンネル浮動小数点16ビット型カラーフォーマットは %s です"},
    {TEXFMT_FLOAT32X1,
     true,
     {plat::D3DFMT_R32F, plat::D3DFMT_G32R32F, plat::D3DFMT_A32B32G32R32F, plat::D3DFMT_A16B16G16R16F},
     TEXFMT_PLAIN16,
     "使用できる描画用１チャンネル浮動小数点32ビット型カラーフォーマットがありませんでした\n",
     "描画用１チャンネル浮動小数点32ビット型カラーフォーマットは %s です"},
    {TEXFMT_INT8X2,
     true,
     {plat::D3DFMT_A8L8, plat::D3DFMT_A8R8G8B8},
     TEXFMT_PLAIN16,
     "使用できる描画用２チャンネル整数8ビット型カラーフォーマットがありませんでした\n",
     "描画用２チャンネル整数8ビット型カラーフォーマットは %s です"},
    {TEXFMT_INT16X2,
     true,
     {plat::D3DFMT_G16R16, plat::D3DFMT_A16B16G16R16},
     TEXFMT_PLAIN16,
     "使用できる描画用２チャンネル整数16ビット型カラーフォーマットがありませんでした\n",
     "描画用２チャンネル整数16ビット型カラーフォーマットは %s です"},
    {TEXFMT_FLOAT16X2,
     true,
     {plat::D3DFMT_G16R16F, plat::D3DFMT_A16B16G16R16F, plat::D3DFMT_A32B32G32R32F},
     TEXFMT_PLAIN16,
     "使用できる描画用２チャンネル浮動小数点16ビット型カラーフォーマットがありませんでした\n",
     "描画用２チャンネル浮動小数点16ビット型カラーフォーマットは %s です"},
    {TEXFMT_FLOAT32X2,
     true,
     {plat::D3DFMT_G32R32F, plat::D3DFMT_A32B32G32R32F, plat::D3DFMT_A16B16G16R16F},
     TEXFMT_PLAIN16,
     "使用できる描画用２チャンネル浮動小数点32ビット型カラーフォーマットがありませんでした\n",
     "描画用２チャンネル浮動小数点32ビット型カラーフォーマットは %s です"},
};

// Asks the chosen adapter's HAL device whether a texture of this format can be made while the
// screen has screenFormat, adding render-target usage when asked. Only D3D_OK counts, and
// screenFormat must already be set.
bool Accepts(bool renderTarget, D3DFORMAT format) {
    const std::uint32_t usage = renderTarget ? plat::D3DUSAGE_RENDERTARGET : 0;
    return CheckAdapterDeviceFormat(ChosenAdapter(), plat::D3DDEVTYPE_HAL, g_deviceState.screenFormat, usage,
                                    plat::D3DRTYPE_TEXTURE, format) == plat::D3D_OK;
}

// The first candidate the adapter accepts, or 0.
D3DFORMAT FirstAccepted(const SurveyEntry& entry) {
    for (D3DFORMAT candidate : entry.candidates) {
        // Unused slots hold 0, so this ends a short list.
        if (candidate == 0) break;
        if (Accepts(entry.renderTarget, candidate)) return candidate;
    }
    return 0;
}

// 0, or -1 when a required entry has no format.
int SurveyEntryFormat(const SurveyEntry& entry, const char* (*nameOf)(D3DFORMAT) = plat::FormatName) {
    std::int32_t* list = g_deviceState.textureFormats;
    // The slot is written before the fallback check, so when a required entry finds nothing it
    // stays 0, meaning none usable.
    list[entry.index] = FirstAccepted(entry);
    if (list[entry.index] == 0) {
        if (entry.missing != nullptr) WriteLogText(entry.missing);
        // Returns before the chosen line is logged.
        if (entry.fallback == kRequired) return -1;
        // The fallback entry must have been surveyed already. For example, TARGET32 on an adapter
        // that accepts none of its three formats takes TEXFMT_PLAIN16's R5G6B5 or X1R5G5B5.
        list[entry.index] = list[entry.fallback];
    }
    // Logged for a found and for a copied format alike, through nameOf so that the 16-bit target
    // line can rename one format.
    WriteLogFormat(entry.chosen, nameOf(list[entry.index]));
    return 0;
}

void SurveyDxtFormats() {
    for (std::size_t i = 0; i < std::size(kDxtEntries); ++i) {
        const DxtEntry& entry = kDxtEntries[i];
        // The five DXT indices are consecutive from TEXFMT_DXT1, in the order of kDxtEntries; for
        // example, i = 2 writes TEXFMT_DXT1 + 2 with the DXT3 result.
        std::int32_t& slot = g_deviceState.textureFormats[TEXFMT_DXT1 + static_cast<int>(i)];
        const bool available = Accepts(false, entry.format);
        // The fallbacks ALPHATEST32 and ALPHA32 were filled by kBeforeDxt, which runs first.
        slot = available ? entry.format : g_deviceState.textureFormats[entry.fallback];
        WriteLogFormat(entry.line, available ? entry.available : "使えません");
    }
}

// The 16-bit render-target line names X1R5G5B5 by its short name.
const char* Target16Name(D3DFORMAT format) {
    return format == plat::D3DFMT_X1R5G5B5 ? "D3DFMT_R5G5B5" : plat::FormatName(format);
}

int SurveyTarget16() {
    // Preference is the screen's own 16-bit format, then the other 16-bit one, then X8R8G8B8. A
    // screen of X1R5G5B5 or X8R8G8B8 both give X1R5G5B5, R5G6B5, X8R8G8B8.
    const bool screen565 = g_deviceState.screenFormat == plat::D3DFMT_R5G6B5;
    const SurveyEntry entry{TEXFMT_TARGET16,
                            true,
                            {screen565 ? plat::D3DFMT_R5G6B5 : plat::D3DFMT_X1R5G5B5,
                             screen565 ? plat::D3DFMT_X1R5G5B5 : plat::D3DFMT_R5G6B5, plat::D3DFMT_X8R8G8B8},
                            TEXFMT_PLAIN16,
                            "使用できる描画用 16bit カラーフォーマットがありませんでした\n",
                            "描画用 16bit カラーフォーマットは %s です"};
    // A miss is never fatal here: with nothing accepted, the entry copies TEXFMT_PLAIN16's format.
    return SurveyEntryFormat(entry, Target16Name);
}

// Fills every texture-format index. Only a required entry of kBeforeDxt can make it return -1, and
// the later entries are then left as they were.
int SurveyTextureFormats() {
    for (const SurveyEntry& entry : kBeforeDxt) {
        if (SurveyEntryFormat(entry) != 0) return -1;
    }
    // Runs after the alpha entries that the DXT slots fall back to.
    SurveyDxtFormats();
    SurveyTarget16();
    // Every entry here falls back to TEXFMT_PLAIN16, so none can fail and the results are not
    // checked.
    for (const SurveyEntry& entry : kAfterTarget16) SurveyEntryFormat(entry);
    std::int32_t* list = g_deviceState.textureFormats;
    // The screen aliases follow the colour depth: with colorBits 32 they copy the 32-bit target
    // and alpha-test formats, and with any other depth the 16-bit ones.
    const bool screen32 = g_screenState.colorBits == 32;
    list[TEXFMT_SCREEN_TARGET] = list[screen32 ? TEXFMT_TARGET32 : TEXFMT_TARGET16];
    list[TEXFMT_SCREEN_ALPHATEST] = list[screen32 ? TEXFMT_ALPHATEST32 : TEXFMT_ALPHATEST16];
    return 0;
}

// Tries D16, D24X8 and D32 in that order, with the screen format as both the adapter format and
// the render-target format; the first match is stored.
int SurveyDepthFormat() {
    const D3DFORMAT screen = g_deviceState.screenFormat;
    for (D3DFORMAT depth : {plat::D3DFMT_D16, plat::D3DFMT_D24X8, plat::D3DFMT_D32}) {
        if (CheckAdapterDepthStencilMatch(ChosenAdapter(), plat::D3DDEVTYPE_HAL, screen, screen, depth) ==
            plat::D3D_OK) {
            g_deviceState.textureFormats[TEXFMT_DEPTH] = depth;
            WriteLogFormat("Ｚバッファのフォーマットは %s です", plat::FormatName(depth));
            return 0;
        }
    }
    // With no match, TEXFMT_DEPTH is left unwritten and the log call's result is returned;
    // SetUpDirect3DDevice treats a nonzero result as failure.
    return WriteLogText("使用できる Zバッファフォーマットが見つかりませんでした\n");
}

// Reads the created device's capabilities, so it runs only after CreateDirect3DDevice succeeds.
void ReadCapabilities() {
    plat::D3DCAPS9& caps = g_deviceState.caps;
    DeviceGetCaps(&caps);
    // A report of 4 gives 4; any report above 16 gives 16.
    g_deviceState.renderTargetCount =
        std::min(static_cast<std::int32_t>(caps.NumSimultaneousRTs), kMaxRenderTargetCount);
    g_deviceState.tssArgTemp = (caps.PrimitiveMiscCaps & plat::D3DPMISCCAPS_TSSARGTEMP) != 0 ? 1 : 0;
    g_deviceState.blendOpSupported = (caps.PrimitiveMiscCaps & plat::D3DPMISCCAPS_BLENDOP) != 0 ? 1 : 0;
    // When software vertex processing is forced, both shader flags are 0 whatever the capabilities
    // say.
    const bool shaders = g_deviceState.softwareVertexProcessingOnly == 0;
    g_deviceState.vertexShadersUsable =
        shaders && (caps.VertexShaderVersion & 0xFFFF) >= kShaderModel2 ? 1 : 0;
    g_deviceState.pixelShadersUsable = shaders && (caps.PixelShaderVersion & 0xFFFF) >= kShaderModel2 ? 1 : 0;
    g_deviceState.pow2Required = (caps.TextureCaps & plat::D3DPTEXTURECAPS_POW2) != 0 ? 1 : 0;
    g_deviceState.nonPow2Conditional =
        (caps.TextureCaps & plat::D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0 ? 1 : 0;
    // Width 4096 and height 2048 give 2048; a reported height of 0 counts as 256.
    const std::uint32_t width = caps.MaxTextureWidth != 0 ? caps.MaxTextureWidth : kUnknownTextureSize;
    const std::uint32_t height = caps.MaxTextureHeight != 0 ? caps.MaxTextureHeight : kUnknownTextureSize;
    g_deviceState.maxTextureSize = static_cast<std::int32_t>(std::min(width, height));
    g_deviceState.maxPrimitiveCount = static_cast<std::int32_t>(caps.MaxPrimitiveCount);
    InvalidateMaterialSourceCache();
}

// Also sets screenFormat from the back buffer's description, which Accepts and the depth check
// read, so it runs before the survey.
void LogScreenFormat() {
    plat::D3DSURFACE_DESC desc{};
    SurfaceGetDesc(g_deviceState.backBuffer, &desc);
    g_deviceState.screenFormat = desc.Format;
    // Only these three formats are logged by name; any other is logged by number, and screenFormat
    // is still set to it.
    if (desc.Format == plat::D3DFMT_X8R8G8B8 || desc.Format == plat::D3DFMT_R5G6B5 ||
        desc.Format == plat::D3DFMT_X1R5G5B5) {
        WriteLogFormat("画面のフォーマットは %s です", plat::FormatName(desc.Format));
    } else {
        WriteLogFormat("バックバッファが対応していないフォーマット %d です", desc.Format);
    }
}

void LogCapabilities() {
    const plat::D3DCAPS9& caps = g_deviceState.caps;
    WriteLogFormat("一度に描画できるプリミティブの最大数:%d", g_deviceState.maxPrimitiveCount);
    WriteLogFormat("対応している最大頂点インデックス:%d", static_cast<int>(caps.MaxVertexIndex));
    WriteLogFormat("同時にレンダリングできるバッファの数:%d", g_deviceState.renderTargetCount);
    WriteLogFormat("最大テクスチャサイズ　幅:%d 高さ:%d", static_cast<int>(caps.MaxTextureWidth),
                   static_cast<int>(caps.MaxTextureHeight));
    WriteLogFormat("テクスチャステージテンポラリレジスタ：%s",
                   g_deviceState.tssArgTemp != 0 ? "使用可" : "使用不可");
    WriteLogFormat("減算合成のハードウェア対応：%s",
                   g_deviceState.blendOpSupported != 0 ? "ネイティブ" : "エミュレート");
    // With software processing, the device's own version is logged as the emulated one, and the
    // version saved when the device was made is logged as the hardware one.
    const unsigned deviceVersion = caps.VertexShaderVersion & 0xFFFF;
    if (g_deviceState.hardwareVertexProcessing != 0) {
        WriteLogFormat("ハードウェア頂点シェーダーバージョンコード：%x", deviceVersion);
        WriteLogText("エミュレーション頂点シェーダーバージョンコード：エミュレーション無し\n");
    } else {
        WriteLogFormat("ハードウェア頂点シェーダーバージョンコード：%x",
                       g_deviceState.halVertexShaderVersion & 0xFFFF);
        WriteLogFormat("エミュレーション頂点シェーダーバージョンコード：%x", deviceVersion);
    }
    WriteLogFormat("ピクセルシェーダーバージョンコード：%x", caps.PixelShaderVersion & 0xFFFF);
}

}  // namespace

// Returns -1 without a Direct3D object, CreateDirect3DDevice's negative code when creation fails,
// and -1 when the depth or texture survey fails.
int SetUpDirect3DDevice() {
    if (g_deviceState.direct3d == nullptr) return -1;
    // Each call builds the device from scratch, so the previous device and swap chain are released
    // first.
    ReleaseDirect3DDevice();
    const int created = CreateDirect3DDevice();
    if (created < 0) return created;
    ForgetDeviceShaderRecords();
    // Back buffer 0 of swap chain 0; LogScreenFormat reads its description.
    DeviceGetBackBuffer(0, 0, plat::D3DBACKBUFFER_TYPE_MONO, &g_deviceState.backBuffer);
    WriteLogText("成功\n");
    ReadCapabilities();
    plat::D3DADAPTER_IDENTIFIER9 identifier{};
    QueryAdapterIdentifier(ChosenAdapter(), 0, &identifier);
    WriteLogFormat("Driver:%s  Description:%s", identifier.Driver, identifier.Description);
    // Must come before the surveys, because it sets the screenFormat that every format check uses.
    LogScreenFormat();
    // The texture survey is skipped when the depth survey fails; on either failure the device
    // stays created.
    if (SurveyDepthFormat() != 0 || SurveyTextureFormats() != 0) return -1;
    LogCapabilities();
    // These run only once every format is in place.
    RunBackBufferReadProbe();
    MeasureVBlankPeriod();
    return 0;
}

}  // namespace vorna
