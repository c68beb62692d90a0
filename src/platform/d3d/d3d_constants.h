// The names of the device interface the engine draws through: formats, pools, usages, render states,
// texture-stage and sampler states, blend factors, comparison functions, vertex formats and result codes.
// The values are this layer's own, except where stored data fixes them (the DXT formats keep their
// FourCC codes, as DDS files carry them).
#pragma once

#include <cstdint>

namespace plat {

using HRESULT = std::int32_t;
using D3DFORMAT = std::int32_t;
using D3DCOLOR = std::uint32_t;  // 0xAARRGGBB

// Packs the first character into the lowest byte and the last into the highest, so the value's
// bytes in little-endian memory read the four characters in order. Each char goes through unsigned
// char first, so a character above 0x7F cannot sign-extend into the higher bytes.
constexpr D3DFORMAT MakeFourCC(char a, char b, char c, char d) {
    return static_cast<D3DFORMAT>(static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
                                  (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8) |
                                  (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16) |
                                  (static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24));
}

// Results.
inline constexpr HRESULT D3D_OK = 0;
// Every result code below has its top bit set, so once cast to the signed HRESULT it is negative
// and Failed reports it as a failure.
inline constexpr HRESULT D3DERR_NOTFOUND = static_cast<HRESULT>(0x88760866u);
inline constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
inline constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
inline constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
inline constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
inline constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
inline constexpr HRESULT D3DERR_DRIVERINTERNALERROR = static_cast<HRESULT>(0x88760827u);
// Its hex pattern differs from the device codes above, but it is negative all the same and reads
// as a failure.
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);

// Only the sign is tested, so D3D_OK and any positive value count as success.
constexpr bool Failed(HRESULT result) {
    return result < 0;
}

inline constexpr std::uint32_t D3D_SDK_VERSION = 32;

// Formats.
inline constexpr D3DFORMAT D3DFMT_UNKNOWN = 0;
// The uncompressed formats use small numbers of this layer's own. The DXT ones further down are
// FourCC values, so the two ranges must not overlap when new formats are added.
inline constexpr D3DFORMAT D3DFMT_R8G8B8 = 20;
inline constexpr D3DFORMAT D3DFMT_A8R8G8B8 = 21;
// The window layer's display and desktop modes are listed in this format unless a 16-bit depth is
// reported.
inline constexpr D3DFORMAT D3DFMT_X8R8G8B8 = 22;
// The one 16-bit display format, used for a 16 bits-per-pixel desktop and as one of the two
// formats in which the desktop's modes are offered.
inline constexpr D3DFORMAT D3DFMT_R5G6B5 = 23;
inline constexpr D3DFORMAT D3DFMT_X1R5G5B5 = 24;
inline constexpr D3DFORMAT D3DFMT_A1R5G5B5 = 25;
inline constexpr D3DFORMAT D3DFMT_A4R4G4B4 = 26;
inline constexpr D3DFORMAT D3DFMT_R3G3B2 = 27;
inline constexpr D3DFORMAT D3DFMT_A8 = 28;
inline constexpr D3DFORMAT D3DFMT_A8R3G3B2 = 29;
inline constexpr D3DFORMAT D3DFMT_X4R4G4B4 = 30;
inline constexpr D3DFORMAT D3DFMT_A2B10G10R10 = 31;
inline constexpr D3DFORMAT D3DFMT_A8B8G8R8 = 32;
inline constexpr D3DFORMAT D3DFMT_X8B8G8R8 = 33;
inline constexpr D3DFORMAT D3DFMT_G16R16 = 34;
inline constexpr D3DFORMAT D3DFMT_A2R10G10B10 = 35;
inline constexpr D3DFORMAT D3DFMT_A16B16G16R16 = 36;
inline constexpr D3DFORMAT D3DFMT_L8 = 50;
inline constexpr D3DFORMAT D3DFMT_A8L8 = 51;
inline constexpr D3DFORMAT D3DFMT_V8U8 = 60;
// The depth formats sit together from 71 to 80, but their values carry no bit layout, so a
// format's use comes from the format table, not from a range test.
inline constexpr D3DFORMAT D3DFMT_D32 = 71;
inline constexpr D3DFORMAT D3DFMT_D24S8 = 75;
inline constexpr D3DFORMAT D3DFMT_D24X8 = 77;
inline constexpr D3DFORMAT D3DFMT_D16 = 80;
inline constexpr D3DFORMAT D3DFMT_L16 = 81;
// The index formats are kept apart from the pixel formats at 101 and 102.
inline constexpr D3DFORMAT D3DFMT_INDEX16 = 101;
inline constexpr D3DFORMAT D3DFMT_INDEX32 = 102;
// The floating-point formats run contiguously from 111 to 116.
inline constexpr D3DFORMAT D3DFMT_R16F = 111;
inline constexpr D3DFORMAT D3DFMT_G16R16F = 112;
inline constexpr D3DFORMAT D3DFMT_A16B16G16R16F = 113;
inline constexpr D3DFORMAT D3DFMT_R32F = 114;
inline constexpr D3DFORMAT D3DFMT_G32R32F = 115;
inline constexpr D3DFORMAT D3DFMT_A32B32G32R32F = 116;
// Kept at their FourCC codes so a format field read from a stored texture file can be compared
// with these directly.
inline constexpr D3DFORMAT D3DFMT_DXT1 = MakeFourCC('D', 'X', 'T', '1');
inline constexpr D3DFORMAT D3DFMT_DXT2 = MakeFourCC('D', 'X', 'T', '2');
inline constexpr D3DFORMAT D3DFMT_DXT3 = MakeFourCC('D', 'X', 'T', '3');
inline constexpr D3DFORMAT D3DFMT_DXT4 = MakeFourCC('D', 'X', 'T', '4');
inline constexpr D3DFORMAT D3DFMT_DXT5 = MakeFourCC('D', 'X', 'T', '5');

// Memory pools.
using D3DPOOL = std::int32_t;
// The pools are plain values, not bits, and are meant to be compared rather than combined.
inline constexpr D3DPOOL D3DPOOL_DEFAULT = 0;
inline constexpr D3DPOOL D3DPOOL_MANAGED = 1;
inline constexpr D3DPOOL D3DPOOL_SYSTEMMEM = 2;
inline constexpr D3DPOOL D3DPOOL_SCRATCH = 3;

// Usages.
inline constexpr std::uint32_t D3DUSAGE_RENDERTARGET = 0x1;
// Usages are single bits that combine with |. AcceptsFormat tests the render-target and
// depth-stencil bits with &.
inline constexpr std::uint32_t D3DUSAGE_DEPTHSTENCIL = 0x2;
inline constexpr std::uint32_t D3DUSAGE_WRITEONLY = 0x8;
inline constexpr std::uint32_t D3DUSAGE_DYNAMIC = 0x200;

// Resource types.
using D3DRESOURCETYPE = std::int32_t;
inline constexpr D3DRESOURCETYPE D3DRTYPE_SURFACE = 1;
inline constexpr D3DRESOURCETYPE D3DRTYPE_VOLUME = 2;
inline constexpr D3DRESOURCETYPE D3DRTYPE_TEXTURE = 3;
inline constexpr D3DRESOURCETYPE D3DRTYPE_VOLUMETEXTURE = 4;
inline constexpr D3DRESOURCETYPE D3DRTYPE_VERTEXBUFFER = 6;
inline constexpr D3DRESOURCETYPE D3DRTYPE_INDEXBUFFER = 7;

// Lock flags.
inline constexpr std::uint32_t D3DLOCK_READONLY = 0x10;
// Lock flags are distinct bits, so several can be or-ed into one lock call.
inline constexpr std::uint32_t D3DLOCK_NOSYSLOCK = 0x800;
inline constexpr std::uint32_t D3DLOCK_NOOVERWRITE = 0x1000;
inline constexpr std::uint32_t D3DLOCK_DISCARD = 0x2000;

// Devices, creation and presentation.
using D3DDEVTYPE = std::int32_t;
// HAL is the only device type defined, and MakeCaps reports it.
inline constexpr D3DDEVTYPE D3DDEVTYPE_HAL = 1;
inline constexpr std::uint32_t D3DADAPTER_DEFAULT = 0;
inline constexpr std::uint32_t D3DCREATE_FPU_PRESERVE = 0x2;
// The creation flags are distinct bits. The three vertex-processing modes sit on separate bits.
inline constexpr std::uint32_t D3DCREATE_MULTITHREADED = 0x4;
inline constexpr std::uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
inline constexpr std::uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
inline constexpr std::uint32_t D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;
using D3DSWAPEFFECT = std::int32_t;
inline constexpr D3DSWAPEFFECT D3DSWAPEFFECT_DISCARD = 1;
inline constexpr D3DSWAPEFFECT D3DSWAPEFFECT_FLIP = 2;
inline constexpr D3DSWAPEFFECT D3DSWAPEFFECT_COPY = 3;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_ONE = 0x1;
// Only the top bit is set, so this value cannot collide with the small interval counts.
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
inline constexpr std::uint32_t D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x1;
using D3DBACKBUFFER_TYPE = std::int32_t;
// Zero is the only back-buffer type defined.
inline constexpr D3DBACKBUFFER_TYPE D3DBACKBUFFER_TYPE_MONO = 0;
using D3DMULTISAMPLE_TYPE = std::int32_t;
inline constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_NONE = 0;
// Zero means no multisampling, and this is the single nonzero type defined.
inline constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_NONMASKABLE = 1;

// Capability bits.
inline constexpr std::uint32_t D3DPMISCCAPS_CULLNONE = 0x10;
// These cap bits are or-ed together into the profile's default primitiveMiscCaps, and MakeCaps
// copies that value unchanged.
inline constexpr std::uint32_t D3DPMISCCAPS_CULLCW = 0x20;
inline constexpr std::uint32_t D3DPMISCCAPS_CULLCCW = 0x40;
inline constexpr std::uint32_t D3DPMISCCAPS_COLORWRITEENABLE = 0x80;
inline constexpr std::uint32_t D3DPMISCCAPS_TSSARGTEMP = 0x400;
inline constexpr std::uint32_t D3DPMISCCAPS_BLENDOP = 0x800;
// POW2, ALPHA and MIPMAP are the profile's default texture caps. SQUAREONLY and NONPOW2CONDITIONAL
// are defined here but not in that default.
inline constexpr std::uint32_t D3DPTEXTURECAPS_POW2 = 0x2;
inline constexpr std::uint32_t D3DPTEXTURECAPS_ALPHA = 0x4;
inline constexpr std::uint32_t D3DPTEXTURECAPS_SQUAREONLY = 0x20;
inline constexpr std::uint32_t D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x100;
inline constexpr std::uint32_t D3DPTEXTURECAPS_MIPMAP = 0x4000;
// MakeCaps always reports all three raster bits, whatever the profile holds.
inline constexpr std::uint32_t D3DPRASTERCAPS_ANISOTROPY = 0x20000;
inline constexpr std::uint32_t D3DPRASTERCAPS_SCISSORTEST = 0x1000000;
inline constexpr std::uint32_t D3DPRASTERCAPS_DEPTHBIAS = 0x4000000;

// Render states.
using D3DRENDERSTATETYPE = std::int32_t;
// Render-state values are sparse and go well past 100, so storage indexed by them needs
// kRenderStateCount slots, not one slot per name.
inline constexpr D3DRENDERSTATETYPE D3DRS_ZENABLE = 7;
inline constexpr D3DRENDERSTATETYPE D3DRS_FILLMODE = 8;
inline constexpr D3DRENDERSTATETYPE D3DRS_SHADEMODE = 9;
inline constexpr D3DRENDERSTATETYPE D3DRS_ZWRITEENABLE = 14;
inline constexpr D3DRENDERSTATETYPE D3DRS_ALPHATESTENABLE = 15;
inline constexpr D3DRENDERSTATETYPE D3DRS_LASTPIXEL = 16;
inline constexpr D3DRENDERSTATETYPE D3DRS_SRCBLEND = 19;
inline constexpr D3DRENDERSTATETYPE D3DRS_DESTBLEND = 20;
inline constexpr D3DRENDERSTATETYPE D3DRS_CULLMODE = 22;
inline constexpr D3DRENDERSTATETYPE D3DRS_ZFUNC = 23;
inline constexpr D3DRENDERSTATETYPE D3DRS_ALPHAREF = 24;
inline constexpr D3DRENDERSTATETYPE D3DRS_ALPHAFUNC = 25;
inline constexpr D3DRENDERSTATETYPE D3DRS_DITHERENABLE = 26;
inline constexpr D3DRENDERSTATETYPE D3DRS_ALPHABLENDENABLE = 27;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGENABLE = 28;
inline constexpr D3DRENDERSTATETYPE D3DRS_SPECULARENABLE = 29;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGCOLOR = 34;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGTABLEMODE = 35;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGSTART = 36;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGEND = 37;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGDENSITY = 38;
inline constexpr D3DRENDERSTATETYPE D3DRS_RANGEFOGENABLE = 48;
inline constexpr D3DRENDERSTATETYPE D3DRS_STENCILENABLE = 52;
inline constexpr D3DRENDERSTATETYPE D3DRS_TEXTUREFACTOR = 60;
inline constexpr D3DRENDERSTATETYPE D3DRS_CLIPPING = 136;
inline constexpr D3DRENDERSTATETYPE D3DRS_LIGHTING = 137;
inline constexpr D3DRENDERSTATETYPE D3DRS_AMBIENT = 139;
inline constexpr D3DRENDERSTATETYPE D3DRS_FOGVERTEXMODE = 140;
inline constexpr D3DRENDERSTATETYPE D3DRS_COLORVERTEX = 141;
inline constexpr D3DRENDERSTATETYPE D3DRS_LOCALVIEWER = 142;
inline constexpr D3DRENDERSTATETYPE D3DRS_NORMALIZENORMALS = 143;
inline constexpr D3DRENDERSTATETYPE D3DRS_DIFFUSEMATERIALSOURCE = 145;
inline constexpr D3DRENDERSTATETYPE D3DRS_SPECULARMATERIALSOURCE = 146;
inline constexpr D3DRENDERSTATETYPE D3DRS_AMBIENTMATERIALSOURCE = 147;
inline constexpr D3DRENDERSTATETYPE D3DRS_EMISSIVEMATERIALSOURCE = 148;
inline constexpr D3DRENDERSTATETYPE D3DRS_MULTISAMPLEANTIALIAS = 161;
inline constexpr D3DRENDERSTATETYPE D3DRS_COLORWRITEENABLE = 168;
inline constexpr D3DRENDERSTATETYPE D3DRS_BLENDOP = 171;
inline constexpr D3DRENDERSTATETYPE D3DRS_SCISSORTESTENABLE = 174;
inline constexpr D3DRENDERSTATETYPE D3DRS_SLOPESCALEDEPTHBIAS = 175;
inline constexpr D3DRENDERSTATETYPE D3DRS_DEPTHBIAS = 195;
// The list is not in numeric order: DEPTHBIAS at 195 comes before this one at 193. When adding a
// state, check it against the largest value, not against the last line.
inline constexpr D3DRENDERSTATETYPE D3DRS_BLENDFACTOR = 193;
inline constexpr int kRenderStateCount = 210;  // every value above is below this

// Texture-stage states.
using D3DTEXTURESTAGESTATETYPE = std::int32_t;
// Texture-stage state values run from 1 to 32 with gaps. kTextureStageStateCount is one past the
// largest, so an array indexed by the state value covers them all.
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_COLOROP = 1;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_COLORARG1 = 2;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_COLORARG2 = 3;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_ALPHAOP = 4;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_ALPHAARG1 = 5;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_ALPHAARG2 = 6;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_TEXCOORDINDEX = 11;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_TEXTURETRANSFORMFLAGS = 24;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_COLORARG0 = 26;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_ALPHAARG0 = 27;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_RESULTARG = 28;
inline constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_CONSTANT = 32;
inline constexpr int kTextureStageStateCount = 33;
// MakeCaps reports this as both the blend-stage count and the simultaneous-texture count.
inline constexpr int kMaxTextureStages = 8;

// Sampler states.
using D3DSAMPLERSTATETYPE = std::int32_t;
// The sampler states run contiguously from 1 to 10. The count of 14 leaves indexes above the
// largest named state.
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_ADDRESSU = 1;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_ADDRESSV = 2;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_ADDRESSW = 3;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_BORDERCOLOR = 4;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_MAGFILTER = 5;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_MINFILTER = 6;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_MIPFILTER = 7;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_MIPMAPLODBIAS = 8;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_MAXMIPLEVEL = 9;
inline constexpr D3DSAMPLERSTATETYPE D3DSAMP_MAXANISOTROPY = 10;
inline constexpr int kSamplerStateCount = 14;
// There are more samplers than texture stages: 16 against 8.
inline constexpr int kMaxSamplers = 16;

// Texture operations.
inline constexpr std::uint32_t D3DTOP_DISABLE = 1;
// The texture operations start at 1 and skip 22 and 23, so their values cannot be range-checked as
// one run.
inline constexpr std::uint32_t D3DTOP_SELECTARG1 = 2;
inline constexpr std::uint32_t D3DTOP_SELECTARG2 = 3;
inline constexpr std::uint32_t D3DTOP_MODULATE = 4;
inline constexpr std::uint32_t D3DTOP_MODULATE2X = 5;
inline constexpr std::uint32_t D3DTOP_MODULATE4X = 6;
inline constexpr std::uint32_t D3DTOP_ADD = 7;
inline constexpr std::uint32_t D3DTOP_ADDSIGNED = 8;
inline constexpr std::uint32_t D3DTOP_ADDSIGNED2X = 9;
inline constexpr std::uint32_t D3DTOP_SUBTRACT = 10;
inline constexpr std::uint32_t D3DTOP_ADDSMOOTH = 11;
inline constexpr std::uint32_t D3DTOP_BLENDDIFFUSEALPHA = 12;
inline constexpr std::uint32_t D3DTOP_BLENDTEXTUREALPHA = 13;
inline constexpr std::uint32_t D3DTOP_BLENDFACTORALPHA = 14;
inline constexpr std::uint32_t D3DTOP_BLENDTEXTUREALPHAPM = 15;
inline constexpr std::uint32_t D3DTOP_BLENDCURRENTALPHA = 16;
inline constexpr std::uint32_t D3DTOP_PREMODULATE = 17;
inline constexpr std::uint32_t D3DTOP_MODULATEALPHA_ADDCOLOR = 18;
inline constexpr std::uint32_t D3DTOP_MODULATECOLOR_ADDALPHA = 19;
inline constexpr std::uint32_t D3DTOP_MODULATEINVALPHA_ADDCOLOR = 20;
inline constexpr std::uint32_t D3DTOP_MODULATEINVCOLOR_ADDALPHA = 21;
inline constexpr std::uint32_t D3DTOP_DOTPRODUCT3 = 24;
inline constexpr std::uint32_t D3DTOP_MULTIPLYADD = 25;
inline constexpr std::uint32_t D3DTOP_LERP = 26;

// Texture-stage arguments and their modifiers.
inline constexpr std::uint32_t D3DTA_SELECTMASK = 0xF;
// The low four bits, taken with D3DTA_SELECTMASK, pick the argument's source. The modifiers sit
// above them and are or-ed on. For example, D3DTA_TEXTURE | D3DTA_COMPLEMENT is 0x12, and 0x12 &
// 0xF gives 2, the texture.
inline constexpr std::uint32_t D3DTA_DIFFUSE = 0;
inline constexpr std::uint32_t D3DTA_CURRENT = 1;
inline constexpr std::uint32_t D3DTA_TEXTURE = 2;
inline constexpr std::uint32_t D3DTA_TFACTOR = 3;
inline constexpr std::uint32_t D3DTA_SPECULAR = 4;
inline constexpr std::uint32_t D3DTA_TEMP = 5;
// With six the largest source, every source fits within the four-bit select mask.
inline constexpr std::uint32_t D3DTA_CONSTANT = 6;
inline constexpr std::uint32_t D3DTA_COMPLEMENT = 0x10;
// Both modifiers can be combined on one argument, since each has its own bit.
inline constexpr std::uint32_t D3DTA_ALPHAREPLICATE = 0x20;

// Texture-coordinate transforms.
inline constexpr std::uint32_t D3DTTFF_DISABLE = 0;
// The value is the number of coordinates passed through the transform. Zero disables it.
inline constexpr std::uint32_t D3DTTFF_COUNT2 = 2;
inline constexpr std::uint32_t D3DTTFF_COUNT3 = 3;

// Blending.
inline constexpr std::uint32_t D3DBLEND_ZERO = 1;
// Blend factors start at 1, so 0 is not a valid factor.
inline constexpr std::uint32_t D3DBLEND_ONE = 2;
inline constexpr std::uint32_t D3DBLEND_SRCCOLOR = 3;
inline constexpr std::uint32_t D3DBLEND_INVSRCCOLOR = 4;
inline constexpr std::uint32_t D3DBLEND_SRCALPHA = 5;
inline constexpr std::uint32_t D3DBLEND_INVSRCALPHA = 6;
inline constexpr std::uint32_t D3DBLEND_DESTALPHA = 7;
inline constexpr std::uint32_t D3DBLEND_INVDESTALPHA = 8;
inline constexpr std::uint32_t D3DBLEND_DESTCOLOR = 9;
inline constexpr std::uint32_t D3DBLEND_INVDESTCOLOR = 10;
inline constexpr std::uint32_t D3DBLEND_SRCALPHASAT = 11;
inline constexpr std::uint32_t D3DBLEND_BOTHSRCALPHA = 12;
inline constexpr std::uint32_t D3DBLEND_BOTHINVSRCALPHA = 13;
inline constexpr std::uint32_t D3DBLEND_BLENDFACTOR = 14;
inline constexpr std::uint32_t D3DBLEND_INVBLENDFACTOR = 15;
// The blend operations have their own numbering, also starting at 1.
inline constexpr std::uint32_t D3DBLENDOP_ADD = 1;
inline constexpr std::uint32_t D3DBLENDOP_SUBTRACT = 2;
inline constexpr std::uint32_t D3DBLENDOP_REVSUBTRACT = 3;
inline constexpr std::uint32_t D3DBLENDOP_MIN = 4;
inline constexpr std::uint32_t D3DBLENDOP_MAX = 5;

// Comparisons, culling, filling, shading, addressing, filtering, fog and material sources.
inline constexpr std::uint32_t D3DCMP_NEVER = 1;
// The comparison functions run from 1 (never) to 8 (always) without gaps.
inline constexpr std::uint32_t D3DCMP_LESS = 2;
inline constexpr std::uint32_t D3DCMP_EQUAL = 3;
inline constexpr std::uint32_t D3DCMP_LESSEQUAL = 4;
inline constexpr std::uint32_t D3DCMP_GREATER = 5;
inline constexpr std::uint32_t D3DCMP_NOTEQUAL = 6;
inline constexpr std::uint32_t D3DCMP_GREATEREQUAL = 7;
inline constexpr std::uint32_t D3DCMP_ALWAYS = 8;
// Culling, filling, shading and addressing values each start at 1, so a zero state value matches
// none of them.
inline constexpr std::uint32_t D3DCULL_NONE = 1;
inline constexpr std::uint32_t D3DCULL_CW = 2;
inline constexpr std::uint32_t D3DCULL_CCW = 3;
inline constexpr std::uint32_t D3DFILL_POINT = 1;
inline constexpr std::uint32_t D3DFILL_WIREFRAME = 2;
inline constexpr std::uint32_t D3DFILL_SOLID = 3;
inline constexpr std::uint32_t D3DSHADE_FLAT = 1;
inline constexpr std::uint32_t D3DSHADE_GOURAUD = 2;
inline constexpr std::uint32_t D3DTADDRESS_WRAP = 1;
inline constexpr std::uint32_t D3DTADDRESS_MIRROR = 2;
inline constexpr std::uint32_t D3DTADDRESS_CLAMP = 3;
inline constexpr std::uint32_t D3DTADDRESS_BORDER = 4;
inline constexpr std::uint32_t D3DTADDRESS_MIRRORONCE = 5;
using D3DTEXTUREFILTERTYPE = std::uint32_t;
// Filters start at 0, with NONE as the zero value, unlike the addressing modes above.
inline constexpr D3DTEXTUREFILTERTYPE D3DTEXF_NONE = 0;
inline constexpr D3DTEXTUREFILTERTYPE D3DTEXF_POINT = 1;
inline constexpr D3DTEXTUREFILTERTYPE D3DTEXF_LINEAR = 2;
inline constexpr D3DTEXTUREFILTERTYPE D3DTEXF_ANISOTROPIC = 3;
// Zero turns fog off, both for the table mode and for the vertex mode.
inline constexpr std::uint32_t D3DFOG_NONE = 0;
inline constexpr std::uint32_t D3DFOG_EXP = 1;
inline constexpr std::uint32_t D3DFOG_EXP2 = 2;
inline constexpr std::uint32_t D3DFOG_LINEAR = 3;
// The material sources start at 0, which picks the material over the vertex colors.
inline constexpr std::uint32_t D3DMCS_MATERIAL = 0;
inline constexpr std::uint32_t D3DMCS_COLOR1 = 1;
inline constexpr std::uint32_t D3DMCS_COLOR2 = 2;

// Clears.
inline constexpr std::uint32_t D3DCLEAR_TARGET = 0x1;
// Clear flags are bits that are or-ed to clear several buffers in one call.
inline constexpr std::uint32_t D3DCLEAR_ZBUFFER = 0x2;
inline constexpr std::uint32_t D3DCLEAR_STENCIL = 0x4;

// Transforms.
using D3DTRANSFORMSTATETYPE = std::int32_t;
// Transform identifiers are sparse (2, 3, 16, 256), so they are names rather than array indexes.
inline constexpr D3DTRANSFORMSTATETYPE D3DTS_VIEW = 2;
inline constexpr D3DTRANSFORMSTATETYPE D3DTS_PROJECTION = 3;
inline constexpr D3DTRANSFORMSTATETYPE D3DTS_TEXTURE0 = 16;
// World sits at 256, far above the texture transforms that start at 16.
inline constexpr D3DTRANSFORMSTATETYPE D3DTS_WORLD = 256;

// Primitives.
using D3DPRIMITIVETYPE = std::int32_t;
// The primitive types run contiguously from 1 to 6.
inline constexpr D3DPRIMITIVETYPE D3DPT_POINTLIST = 1;
inline constexpr D3DPRIMITIVETYPE D3DPT_LINELIST = 2;
inline constexpr D3DPRIMITIVETYPE D3DPT_LINESTRIP = 3;
inline constexpr D3DPRIMITIVETYPE D3DPT_TRIANGLELIST = 4;
inline constexpr D3DPRIMITIVETYPE D3DPT_TRIANGLESTRIP = 5;
inline constexpr D3DPRIMITIVETYPE D3DPT_TRIANGLEFAN = 6;

// Flexible vertex formats.
inline constexpr std::uint32_t D3DFVF_XYZ = 0x2;
// XYZ and XYZRHW are separate bits inside D3DFVF_POSITION_MASK (0xE). Masking a vertex format with
// it and comparing the result with one of them tells the position kind.
inline constexpr std::uint32_t D3DFVF_XYZRHW = 0x4;
inline constexpr std::uint32_t D3DFVF_POSITION_MASK = 0xE;
inline constexpr std::uint32_t D3DFVF_NORMAL = 0x10;
inline constexpr std::uint32_t D3DFVF_PSIZE = 0x20;
inline constexpr std::uint32_t D3DFVF_DIFFUSE = 0x40;
inline constexpr std::uint32_t D3DFVF_SPECULAR = 0x80;
// The texture-set count is (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT. For D3DFVF_TEX2,
// 0x200 >> 8 gives 2 sets.
inline constexpr std::uint32_t D3DFVF_TEXCOUNT_MASK = 0xF00;
inline constexpr int D3DFVF_TEXCOUNT_SHIFT = 8;
inline constexpr std::uint32_t D3DFVF_TEX1 = 0x100;
inline constexpr std::uint32_t D3DFVF_TEX2 = 0x200;
// Four floats for texture coordinate set `set` (0..7).
constexpr std::uint32_t D3DFVF_TEXCOORDSIZE4(int set) {
    // Each set has two bits starting at bit 16, and the value 2 in them means four floats. For
    // example, set 0 gives 2 << 16 = 0x20000, and set 7 gives 2 << 30 = 0x80000000. A set above 7
    // would shift past 32 bits.
    return 2u << (set * 2 + 16);
}

// Vertex declaration elements: types, the one method, usages.
enum D3DDECLTYPE : std::uint8_t {
    // The declaration types are stored in one byte. FLOAT1 to UBYTE4 run from 0 to 5, and UNUSED
    // is a separate value of 17.
    D3DDECLTYPE_FLOAT1 = 0,
    D3DDECLTYPE_FLOAT2 = 1,
    D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_FLOAT4 = 3,
    D3DDECLTYPE_D3DCOLOR = 4,
    D3DDECLTYPE_UBYTE4 = 5,
    D3DDECLTYPE_UNUSED = 17,
};
inline constexpr std::uint8_t D3DDECLMETHOD_DEFAULT = 0;
enum D3DDECLUSAGE : std::uint8_t {
    // The usages skip 4 and 8, so they must be compared by name, not assumed contiguous.
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_BLENDWEIGHT = 1,
    D3DDECLUSAGE_BLENDINDICES = 2,
    D3DDECLUSAGE_NORMAL = 3,
    D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_TANGENT = 6,
    D3DDECLUSAGE_BINORMAL = 7,
    D3DDECLUSAGE_POSITIONT = 9,
    D3DDECLUSAGE_COLOR = 10,
};
// The element that ends a declaration.
inline constexpr std::uint16_t kDeclarationEndStream = 0xFF;

}  // namespace plat
