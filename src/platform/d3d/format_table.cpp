/*
 * Describes each known pixel format in one table and converts single pixels between those formats
 * and four floats in red, green, blue, alpha order. Lookups scan the table. Decoding and encoding
 * dispatch on the channel layout: packed formats go through per-channel bit masks, while 8-bit,
 * 16-bit, half and float formats go through per-channel reads and writes, and depth formats carry
 * no colour. Luminance formats map one stored value onto red, green and blue, and EncodeColor
 * sends a D3DCOLOR through the same encoding path.
 */
#include "platform/d3d/format_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace plat {

namespace {

// Every colour entry can be both sampled and drawn into; the display flag is added only where an
// entry lists it.
constexpr std::uint32_t kColour = kFormatTexture | kFormatRenderTarget;

// Each entry gives the format, its name, bytes per pixel, uses, layout and stored channel count.
// Packed entries also give the red, green, blue and alpha masks, plus the bits set in an unused
// field when a pixel is written. FindFormat returns the first matching entry.
constexpr FormatInfo kFormats[] = {
    {D3DFMT_R5G6B5,
     "D3DFMT_R5G6B5",
     2,
     kColour | kFormatDisplay,
     ChannelLayout::Packed,
     3,
     {0xF800, 0x07E0, 0x001F, 0},
     0},
    {D3DFMT_X1R5G5B5,
     "D3DFMT_X1R5G5B5",
     2,
     kColour | kFormatDisplay,
     ChannelLayout::Packed,
     3,
     {0x7C00, 0x03E0, 0x001F, 0},
     0x8000},
    {D3DFMT_A1R5G5B5,
     "D3DFMT_A1R5G5B5",
     2,
     kColour,
     ChannelLayout::Packed,
     4,
     {0x7C00, 0x03E0, 0x001F, 0x8000},
     0},
    {D3DFMT_A4R4G4B4,
     "D3DFMT_A4R4G4B4",
     2,
     kColour,
     ChannelLayout::Packed,
     4,
     {0x0F00, 0x00F0, 0x000F, 0xF000},
     0},
    {D3DFMT_X8R8G8B8,
     "D3DFMT_X8R8G8B8",
     4,
     kColour | kFormatDisplay,
     ChannelLayout::Packed,
     3,
     {0xFF0000, 0xFF00, 0xFF, 0},
     0xFF000000u},
    {D3DFMT_A8R8G8B8,
     "D3DFMT_A8R8G8B8",
     4,
     kColour,
     ChannelLayout::Packed,
     4,
     {0xFF0000, 0xFF00, 0xFF, 0xFF000000u},
     0},
    {D3DFMT_L8, "D3DFMT_L8", 1, kColour, ChannelLayout::Unorm8, 1, {}, 0},
    {D3DFMT_A8L8, "D3DFMT_A8L8", 2, kColour, ChannelLayout::Unorm8, 2, {}, 0},
    {D3DFMT_L16, "D3DFMT_L16", 2, kColour, ChannelLayout::Unorm16, 1, {}, 0},
    {D3DFMT_G16R16, "D3DFMT_G16R16", 4, kColour, ChannelLayout::Unorm16, 2, {}, 0},
    {D3DFMT_A16B16G16R16, "D3DFMT_A16B16G16R16", 8, kColour, ChannelLayout::Unorm16, 4, {}, 0},
    {D3DFMT_R16F, "D3DFMT_R16F", 2, kColour, ChannelLayout::Half, 1, {}, 0},
    {D3DFMT_G16R16F, "D3DFMT_G16R16F", 4, kColour, ChannelLayout::Half, 2, {}, 0},
    {D3DFMT_A16B16G16R16F, "D3DFMT_A16B16G16R16F", 8, kColour, ChannelLayout::Half, 4, {}, 0},
    {D3DFMT_R32F, "D3DFMT_R32F", 4, kColour, ChannelLayout::Float, 1, {}, 0},
    {D3DFMT_G32R32F, "D3DFMT_G32R32F", 8, kColour, ChannelLayout::Float, 2, {}, 0},
    {D3DFMT_A32B32G32R32F, "D3DFMT_A32B32G32R32F", 16, kColour, ChannelLayout::Float, 4, {}, 0},
    {D3DFMT_D16, "D3DFMT_D16", 2, kFormatDepth, ChannelLayout::Depth, 1, {}, 0},
    {D3DFMT_D24X8, "D3DFMT_D24X8", 4, kFormatDepth, ChannelLayout::Depth, 1, {}, 0},
    {D3DFMT_D24S8, "D3DFMT_D24S8", 4, kFormatDepth, ChannelLayout::Depth, 1, {}, 0},
    {D3DFMT_D32, "D3DFMT_D32", 4, kFormatDepth, ChannelLayout::Depth, 1, {}, 0},
    // Known by name only: the engine reads DXT data on the processor.
    {D3DFMT_DXT1, "D3DFMT_DXT1", 0, 0, ChannelLayout::Packed, 0, {}, 0},
    {D3DFMT_DXT2, "D3DFMT_DXT2", 0, 0, ChannelLayout::Packed, 0, {}, 0},
    {D3DFMT_DXT3, "D3DFMT_DXT3", 0, 0, ChannelLayout::Packed, 0, {}, 0},
    {D3DFMT_DXT4, "D3DFMT_DXT4", 0, 0, ChannelLayout::Packed, 0, {}, 0},
    {D3DFMT_DXT5, "D3DFMT_DXT5", 0, 0, ChannelLayout::Packed, 0, {}, 0},
};

// Copies the pixel's bytes into the low end of a word in host byte order; with fewer than 4 bytes
// the upper bytes stay zero.
std::uint32_t ReadWord(const std::uint8_t* pixel, int bytes) {
    std::uint32_t word = 0;
    std::memcpy(&word, pixel, static_cast<std::size_t>(bytes));
    return word;
}

// The counterpart of ReadWord: only the low bytes of the word are stored.
void WriteWord(std::uint8_t* pixel, int bytes, std::uint32_t word) {
    std::memcpy(pixel, &word, static_cast<std::size_t>(bytes));
}

float Saturate(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// Clamps to 0..1 and rounds to the nearest step of maximum. Example: 0.5 with 255 gives
// lround(127.5) = 128.
std::uint32_t Quantise(float value, std::uint32_t maximum) {
    return static_cast<std::uint32_t>(std::lround(Saturate(value) * static_cast<float>(maximum)));
}

// Channels of up to 8 bits take the top bits of the 8-bit value, as the engine's own pixel code narrows.
std::uint32_t QuantiseChannel(float value, std::uint32_t maximum) {
    // The width is the bit count of the shifted mask, so 0x1F gives 5. Then 0.05 becomes
    // lround(12.75) = 13, and 13 >> 3 = 1, whereas rounding straight to 31 steps would give 2.
    const int width = std::popcount(maximum);
    if (width > 8) return Quantise(value, maximum);
    return Quantise(value, 255) >> (8 - width);
}

float HalfToFloat(std::uint16_t half) {
    const std::uint32_t sign = (half & 0x8000u) << 16;
    const int exponent = (half >> 10) & 0x1F;
    const std::uint32_t mantissa = half & 0x3FFu;
    // Exponent 0 holds zero or a subnormal, worth mantissa times 2^-24, so 0x0001 gives about
    // 5.96e-8.
    if (exponent == 0) {
        const float value = std::ldexp(static_cast<float>(mantissa), -24);
        return sign != 0 ? -value : value;
    }
    // Exponent 31 is infinity (mantissa 0) or NaN, kept by moving the mantissa into the float's
    // top mantissa bits.
    if (exponent == 31) return std::bit_cast<float>(sign | 0x7F800000u | (mantissa << 13));
    // For normal values the bias changes from 15 to 127 by adding 112, and the 10 mantissa bits
    // move up by 13. Example: 0x3C00 has exponent 15 and mantissa 0, which gives 1.0.
    return std::bit_cast<float>(sign | (static_cast<std::uint32_t>(exponent + 112) << 23) | (mantissa << 13));
}

// Round to nearest; values too small for a normal half become subnormal or zero, too large infinity.
std::uint16_t FloatToHalf(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint16_t sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
    const float magnitude = std::fabs(value);
    // NaN becomes a quiet half NaN with its sign kept.
    if (std::isnan(value)) return static_cast<std::uint16_t>(sign | 0x7E00u);
    // 65520 lies halfway between the largest half, 65504, and the next step at 65536, so from
    // there on rounding would overflow and the result is infinity.
    if (magnitude >= 65520.0f) return static_cast<std::uint16_t>(sign | 0x7C00u);
    // Below 2^-14, the smallest normal half, the value is stored as a count of 2^-24 steps in the
    // mantissa. A count that rounds to 1024 sets the exponent field to 1, which is exactly 2^-14.
    if (magnitude < 6.103515625e-05f) {
        return static_cast<std::uint16_t>(sign |
                                          static_cast<std::uint16_t>(std::lround(magnitude * 16777216.0f)));
    }
    int exponent = 0;
    const float fraction = std::frexp(magnitude, &exponent);  // magnitude = fraction * 2^exponent
    // frexp gives a fraction in [0.5, 1), so fraction * 2 - 1 is the part after the leading 1,
    // scaled to 10 bits. Example: 3.0 is 0.75 * 2^2, which gives mantissa 512 and biased exponent
    // 16, that is 0x4200.
    std::uint32_t mantissa = static_cast<std::uint32_t>(std::lround((fraction * 2.0f - 1.0f) * 1024.0f));
    std::uint32_t biased = static_cast<std::uint32_t>(exponent - 1 + 15);
    // When rounding reaches 1024 the mantissa overflows, so it wraps to 0 and the exponent goes up
    // by one. Example: a value just under 2.0 becomes exactly 2.0.
    if (mantissa == 1024) {
        mantissa = 0;
        ++biased;
    }
    return static_cast<std::uint16_t>(sign | (biased << 10) | mantissa);
}

// Each channel is masked, shifted down to bit 0 and divided by its largest value. For R5G6B5 the
// word 0xF800 gives red 31/31 = 1 and green and blue 0. A channel with no mask reads 0, except
// alpha, which reads 1.
void DecodePacked(const FormatInfo& format, const std::uint8_t* pixel, float rgba[4]) {
    const std::uint32_t word = ReadWord(pixel, format.bytesPerPixel);
    for (int channel = 0; channel < 4; ++channel) {
        const std::uint32_t mask = format.masks[channel];
        if (mask == 0) {
            rgba[channel] = channel == 3 ? 1.0f : 0.0f;
            continue;
        }
        const int shift = std::countr_zero(mask);
        rgba[channel] = static_cast<float>((word & mask) >> shift) / static_cast<float>(mask >> shift);
    }
}

void EncodePacked(const FormatInfo& format, const float rgba[4], std::uint8_t* pixel) {
    // Starting from the unused mask sets the bits outside every channel, so the top byte of
    // X8R8G8B8 is written as 0xFF. Channels with no mask are dropped.
    std::uint32_t word = format.unusedMask;
    for (int channel = 0; channel < 4; ++channel) {
        const std::uint32_t mask = format.masks[channel];
        if (mask == 0) continue;
        const int shift = std::countr_zero(mask);
        word |= QuantiseChannel(rgba[channel], mask >> shift) << shift;
    }
    WriteWord(pixel, format.bytesPerPixel, word);
}

// The stored channels in order, each in 0..1 (or any float): luminance formats store luminance first.
void ReadChannels(const FormatInfo& format, const std::uint8_t* pixel, float* channels) {
    // The default case covers the 32-bit float layout. The packed and depth layouts never reach
    // here, because DecodePixel handles them first.
    for (int i = 0; i < format.channels; ++i) {
        switch (format.layout) {
            case ChannelLayout::Unorm8:
                channels[i] = static_cast<float>(pixel[i]) / 255.0f;
                break;
            case ChannelLayout::Unorm16:
                channels[i] = static_cast<float>(ReadWord(pixel + 2 * i, 2)) / 65535.0f;
                break;
            case ChannelLayout::Half:
                channels[i] = HalfToFloat(static_cast<std::uint16_t>(ReadWord(pixel + 2 * i, 2)));
                break;
            default:
                std::memcpy(&channels[i], pixel + 4 * i, sizeof(float));
                break;
        }
    }
}

// Mirrors ReadChannels. Values are clamped and rounded for the 8-bit and 16-bit layouts, converted
// for half, and copied unchanged as floats.
void WriteChannels(const FormatInfo& format, const float* channels, std::uint8_t* pixel) {
    for (int i = 0; i < format.channels; ++i) {
        switch (format.layout) {
            case ChannelLayout::Unorm8:
                pixel[i] = static_cast<std::uint8_t>(Quantise(channels[i], 255));
                break;
            case ChannelLayout::Unorm16:
                WriteWord(pixel + 2 * i, 2, Quantise(channels[i], 65535));
                break;
            case ChannelLayout::Half:
                WriteWord(pixel + 2 * i, 2, FloatToHalf(channels[i]));
                break;
            default:
                std::memcpy(pixel + 4 * i, &channels[i], sizeof(float));
                break;
        }
    }
}

// The table's 8-bit layouts are L8 and A8L8, both luminance, and a one-channel 16-bit layout is
// L16. G16R16 and A16B16G16R16 are not luminance.
bool IsLuminance(const FormatInfo& format) {
    return format.layout == ChannelLayout::Unorm8 ||
           (format.layout == ChannelLayout::Unorm16 && format.channels == 1);
}

}  // namespace

// A linear scan, giving null for an unknown format. The DXT entries are found too, with no uses
// and a size of 0.
const FormatInfo* FindFormat(D3DFORMAT format) {
    for (const FormatInfo& info : kFormats) {
        if (info.format == format) return &info;
    }
    return nullptr;
}

// True only when the format is known and has every bit of use. The DXT entries, which have no
// uses, fail any nonzero use.
bool FormatHasUse(D3DFORMAT format, std::uint32_t use) {
    const FormatInfo* info = FindFormat(format);
    return info != nullptr && (info->uses & use) == use;
}

// Unknown formats are named D3DFMT_UNKNOWN.
const char* FormatName(D3DFORMAT format) {
    const FormatInfo* info = FindFormat(format);
    return info != nullptr ? info->name : "D3DFMT_UNKNOWN";
}

void DecodePixel(const FormatInfo& format, const std::uint8_t* pixel, float rgba[4]) {
    if (format.layout == ChannelLayout::Packed) {
        DecodePacked(format, pixel, rgba);
        return;
    }
    // Depth formats decode as opaque black; their stored values are not read.
    if (format.layout == ChannelLayout::Depth) {
        rgba[0] = rgba[1] = rgba[2] = 0.0f;
        rgba[3] = 1.0f;
        return;
    }
    float channels[4] = {0, 0, 0, 0};
    ReadChannels(format, pixel, channels);
    // Luminance spreads to red, green and blue. Alpha is the second stored channel for A8L8 and 1
    // otherwise.
    if (IsLuminance(format)) {
        rgba[0] = rgba[1] = rgba[2] = channels[0];
        rgba[3] = format.channels == 2 ? channels[1] : 1.0f;
        return;
    }
    // Other formats fill missing channels with 1, so an R16F pixel holding 0.25 decodes as (0.25,
    // 1, 1, 1).
    for (int i = 0; i < 4; ++i) rgba[i] = i < format.channels ? channels[i] : 1.0f;
}

void EncodePixel(const FormatInfo& format, const float rgba[4], std::uint8_t* pixel) {
    if (format.layout == ChannelLayout::Packed) {
        EncodePacked(format, rgba, pixel);
        return;
    }
    // Depth pixels are left as they are.
    if (format.layout == ChannelLayout::Depth) return;
    float channels[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
    // For luminance formats red is stored as the luminance and alpha goes into the second slot.
    // A8L8 therefore keeps (red, alpha), L8 keeps red alone, and green and blue are dropped.
    if (IsLuminance(format)) channels[1] = rgba[3];
    WriteChannels(format, channels, pixel);
}

void EncodeColor(const FormatInfo& format, D3DCOLOR color, std::uint8_t* pixel) {
    // A D3DCOLOR holds alpha in the top byte, then red, green and blue. Example: 0x80FF0000 gives
    // red 1, green 0, blue 0 and alpha 128/255.
    const float rgba[4] = {
        static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
        static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(color >> 24) / 255.0f};
    EncodePixel(format, rgba, pixel);
}

}  // namespace plat
