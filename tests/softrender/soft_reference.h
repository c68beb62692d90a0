// A reference model of the software renderer, written from the per-channel definitions of every blend
// operation (never from the packed word tricks the engine uses), with runtime decisions where the engine
// picks compile-time loops. The differential tests run it next to the engine on copies of the same
// images and compare every byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "softrender/memimg/memimg.h"

namespace softref {

using vorna::INTRECT;
using vorna::MEMIMG;
using vorna::MEMIMGBASE;

enum class Op { Nothing, Opaque, Alpha, Add, Subtract, Multiply, Invert, MultiplyFade };

// The software draw state the model reads (the engine reads g_softDrawState and the MMX flag).
struct State {
    int mode = 0;
    int param = 255;
    std::uint32_t bright = 0xFFFFFF;
    INTRECT clip{0, 0, 0, 0};
    std::uint8_t ramp[256] = {};
    bool mmx = false;
};

inline bool BrightOn(const State& st) {
    return (st.bright & 0xFFFFFF) != 0xFFFFFF;
}

// Bright byte for a channel: 0 blue, 1 green, 2 red.
inline int BrightByte(const State& st, int channel) {
    return static_cast<int>(st.bright >> (8 * channel) & 0xFF);
}

inline Op ChooseOp(int mode, int param, bool palette) {
    switch (mode) {
        case 0:
            return Op::Opaque;
        case 1:
            return param == 255 ? Op::Opaque : param == 0 ? Op::Nothing : Op::Alpha;
        case 2:
            return param == 0 ? Op::Nothing : Op::Add;
        case 3:
            return param == 0 && !palette ? Op::Nothing : Op::Subtract;
        case 4:
            return Op::Multiply;
        case 10:
            return Op::Invert;
        case 11:
            return Op::MultiplyFade;
        default:
            return Op::Nothing;
    }
}

inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// ---- Pixel access ----

inline std::uint8_t* PixelAt(const MEMIMG& img, int x, int y) {
    return img.pixels + static_cast<std::int64_t>(img.base->pitch) * y +
           static_cast<std::int64_t>(img.base->pixelFormat->bytesPerPixel) * x;
}

inline std::uint32_t Read32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline std::uint32_t Read16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0] | p[1] << 8);
}

inline void Write32(std::uint8_t* p, std::uint32_t v) {
    std::memcpy(p, &v, 4);
}

inline void Write16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// ---- XRGB8888: one pixel as channels ----

struct Rgb32 {
    int c[3];  // blue, green, red
    int fourth;
};

inline Rgb32 Split32(std::uint32_t w) {
    return Rgb32{
        {static_cast<int>(w & 0xFF), static_cast<int>(w >> 8 & 0xFF), static_cast<int>(w >> 16 & 0xFF)},
        static_cast<int>(w >> 24)};
}

inline std::uint32_t Join32(const Rgb32& p) {
    return static_cast<std::uint32_t>(p.c[0] | p.c[1] << 8 | p.c[2] << 16) |
           static_cast<std::uint32_t>(p.fourth) << 24;
}

inline int Shift32(int d, int x, std::int64_t w, int n) {
    return static_cast<int>(
        FloorDiv((static_cast<std::int64_t>(d) << n) + (x - d) * w, std::int64_t{1} << n));
}

// The packed add: blue exact with saturation; green and red on their upper seven bits, their lowest bit
// the OR of both lowest bits (when lowBits) and of the carry out of the channel below; a carry out of a
// channel's upper bits makes it 255. The fourth byte becomes the red carry.
inline std::uint32_t PackedAdd32(std::uint32_t dw, std::uint32_t tw, bool lowBits) {
    const Rgb32 d = Split32(dw);
    const Rgb32 t = Split32(tw);
    Rgb32 r{};
    const int blue = d.c[0] + t.c[0];
    r.c[0] = std::min(blue, 255);
    bool carry = blue > 255;
    for (int i = 1; i < 3; ++i) {
        const int upper = (d.c[i] >> 1) + (t.c[i] >> 1);
        const int low = ((lowBits ? (d.c[i] | t.c[i]) : 0) | (carry ? 1 : 0)) & 1;
        carry = upper > 127;
        r.c[i] = carry ? 255 : upper * 2 + low;
    }
    r.fourth = carry ? 1 : 0;
    return Join32(r);
}

// The packed subtract: blue exact, 0 below 0; green and red (d OR 1) - (t AND 0xFE) - borrow of the
// channel below, 0 below 0. The fourth byte becomes 0.
inline std::uint32_t PackedSubtract32(std::uint32_t dw, std::uint32_t tw) {
    const Rgb32 d = Split32(dw);
    const Rgb32 t = Split32(tw);
    Rgb32 r{};
    int value = d.c[0] - t.c[0];
    bool borrow = value < 0;
    r.c[0] = std::max(value, 0);
    for (int i = 1; i < 3; ++i) {
        value = (d.c[i] | 1) - (t.c[i] & 0xFE) - (borrow ? 1 : 0);
        borrow = value < 0;
        r.c[i] = std::max(value, 0);
    }
    r.fourth = 0;
    return Join32(r);
}

inline std::uint32_t SaturatedBytes32(std::uint32_t d, std::uint32_t s, bool subtract) {
    std::uint32_t r = 0;
    for (int i = 0; i < 4; ++i) {
        const int a = static_cast<int>(d >> (8 * i) & 0xFF);
        const int b = static_cast<int>(s >> (8 * i) & 0xFF);
        const int v = subtract ? std::max(a - b, 0) : std::min(a + b, 255);
        r |= static_cast<std::uint32_t>(v) << (8 * i);
    }
    return r;
}

inline std::uint32_t Halves32(std::uint32_t dw, std::uint32_t sw) {
    const Rgb32 d = Split32(dw);
    const Rgb32 s = Split32(sw);
    Rgb32 r{};
    for (int i = 0; i < 3; ++i) r.c[i] = (s.c[i] >> 1) + (d.c[i] >> 1);
    r.fourth = 0;
    return Join32(r);
}

// ---- RGB565: one pixel as channels ----

constexpr int kBits565[3] = {5, 6, 5};  // blue, green, red

struct Rgb16 {
    int c[3];  // blue, green, red
};

inline Rgb16 Split16(std::uint32_t w) {
    return Rgb16{
        {static_cast<int>(w & 0x1F), static_cast<int>(w >> 5 & 0x3F), static_cast<int>(w >> 11 & 0x1F)}};
}

inline std::uint32_t Join16(const Rgb16& p) {
    return static_cast<std::uint32_t>(p.c[0] | p.c[1] << 5 | p.c[2] << 11);
}

inline int Max565(int channel) {
    return (1 << kBits565[channel]) - 1;
}

inline std::uint32_t Shift16(std::uint32_t dw, std::uint32_t xw, std::int64_t w, int n) {
    const Rgb16 d = Split16(dw);
    const Rgb16 x = Split16(xw);
    Rgb16 r{};
    for (int i = 0; i < 3; ++i) r.c[i] = Shift32(d.c[i], x.c[i], w, n);
    return Join16(r);
}

inline std::uint32_t Delta16(std::uint32_t dw, std::uint32_t xw, int p) {
    const Rgb16 d = Split16(dw);
    const Rgb16 x = Split16(xw);
    Rgb16 r{};
    for (int i = 0; i < 3; ++i) r.c[i] = d.c[i] + (x.c[i] - d.c[i]) * p / 255;  // C++ division truncates
    return Join16(r);
}

inline std::uint32_t Lerp16(std::uint32_t dw, std::uint32_t sw, int p) {
    const int k = p >> 2;
    const Rgb16 d = Split16(dw);
    const Rgb16 s = Split16(sw);
    Rgb16 r{};
    for (int i = 0; i < 3; ++i) r.c[i] = (s.c[i] * k + d.c[i] * (63 - k)) / 63;
    return Join16(r);
}

inline std::uint32_t Halves16(std::uint32_t dw, std::uint32_t sw) {
    const Rgb16 d = Split16(dw);
    const Rgb16 s = Split16(sw);
    Rgb16 r{};
    for (int i = 0; i < 3; ++i) r.c[i] = (s.c[i] >> 1) + (d.c[i] >> 1);
    return Join16(r);
}

// Per channel: blue exact with saturation; green on its upper five bits (saturating at 31) with its low
// bit the OR of both low bits (when lowBits) and of the blue overflow; red on its upper four bits, 31 on
// overflow, else its low bit as green's. `blueUpper` adds blue on its upper four bits as well, its low
// bit taken from `carryIn` (the second pixel of a pair).
inline std::uint32_t PackedAdd16(std::uint32_t dw, std::uint32_t xw, bool lowBits, bool blueUpper = false,
                                 bool carryIn = false, bool* redOverflow = nullptr) {
    const Rgb16 d = Split16(dw);
    const Rgb16 x = Split16(xw);
    Rgb16 r{};
    bool overflow;
    if (blueUpper) {
        const int upper = (d.c[0] >> 1) + (x.c[0] >> 1);
        overflow = upper > 15;
        r.c[0] = overflow ? 31 : upper * 2 + (carryIn ? 1 : 0);
    } else {
        const int blue = d.c[0] + x.c[0];
        overflow = blue > 31;
        r.c[0] = std::min(blue, 31);
    }
    const int greenUpper = (d.c[1] >> 1) + (x.c[1] >> 1);
    const int greenLow = ((lowBits ? (d.c[1] | x.c[1]) : 0) | (overflow ? 1 : 0)) & 1;
    r.c[1] = std::min(greenUpper, 31) * 2 + greenLow;
    const bool greenOverflow = greenUpper > 31;
    const int redUpper = (d.c[2] >> 1) + (x.c[2] >> 1);
    const int redLow = ((lowBits ? (d.c[2] | x.c[2]) : 0) | (greenOverflow ? 1 : 0)) & 1;
    r.c[2] = redUpper > 15 ? 31 : redUpper * 2 + redLow;
    if (redOverflow != nullptr) *redOverflow = redUpper > 15;
    return Join16(r);
}

// Per channel: blue exact, 0 below 0; green 2 x max(upper five difference, 0); red 0 when its upper
// four go below 0, else twice their difference plus 1 when green did not go below 0. `blueUpper`
// subtracts blue on its upper four bits, its low bit `noBorrowIn` (the second pixel of a pair).
inline std::uint32_t PackedSubtract16(std::uint32_t dw, std::uint32_t xw, bool blueUpper = false,
                                      bool noBorrowIn = false, bool* redKept = nullptr) {
    const Rgb16 d = Split16(dw);
    const Rgb16 x = Split16(xw);
    Rgb16 r{};
    if (blueUpper) {
        const int upper = (d.c[0] >> 1) - (x.c[0] >> 1);
        r.c[0] = upper < 0 ? 0 : upper * 2 + (noBorrowIn ? 1 : 0);
    } else {
        r.c[0] = std::max(d.c[0] - x.c[0], 0);
    }
    const int green = (d.c[1] >> 1) - (x.c[1] >> 1);
    r.c[1] = 2 * std::max(green, 0);
    const int red = (d.c[2] >> 1) - (x.c[2] >> 1);
    r.c[2] = red < 0 ? 0 : red * 2 + (green >= 0 ? 1 : 0);
    if (redKept != nullptr) *redKept = red >= 0;
    return Join16(r);
}

inline std::uint32_t Multiply16(std::uint32_t dw, std::uint32_t xw, std::int64_t w, int n) {
    const Rgb16 d = Split16(dw);
    const Rgb16 x = Split16(xw);
    Rgb16 r{};
    for (int i = 0; i < 3; ++i) r.c[i] = static_cast<int>(d.c[i] * x.c[i] * w >> (kBits565[i] + n));
    return Join16(r);
}

// Multiply with source alpha: channel d moves toward its product by alpha / 255 of the way, alpha 255
// reaching it, the move rounded toward d.
inline int TowardProduct(int d, int product, int alpha) {
    return d - (d - product) * (alpha + alpha / 128) / 256;
}

// ---- Blits ----

struct SourcePixel {
    std::uint32_t color;  // colour word (palette colour for palette sources)
    int alpha;            // -1 without source alpha
    bool transparent;     // the colour key or the transparent index matched (only without alpha)
};

inline SourcePixel FetchSource(const MEMIMG& src, int sx, int sy) {
    const MEMIMGBASE& b = *src.base;
    const std::uint8_t* p = PixelAt(src, sx, sy);
    if (b.hasPalette) {
        const int index = *p;
        const std::uint32_t color = b.format == vorna::MEMIMG_XRGB8888
                                        ? static_cast<const std::uint32_t*>(b.palette)[index]
                                        : static_cast<const std::uint16_t*>(b.palette)[index];
        return SourcePixel{color, -1, static_cast<std::uint32_t>(index) == b.transparentColor};
    }
    if (b.format == vorna::MEMIMG_XRGB8888) {
        const std::uint32_t w = Read32(p);
        return SourcePixel{w, b.hasAlpha ? static_cast<int>(w >> 24) : -1,
                           !b.hasAlpha && w == b.transparentColor};
    }
    const std::uint32_t w = Read16(p);
    return SourcePixel{w, b.hasAlpha ? p[2] : -1, !b.hasAlpha && w == b.transparentColor};
}

inline bool SkipsZero(Op op) {
    return op != Op::Multiply && op != Op::MultiplyFade;
}

// The loop families, which treat alpha and the special parameter values each in their own way.
enum class Loop { Blit, RunTable, Stretch, Triangle };

// Everything one source pixel needs besides the pixels themselves.
struct Features {
    Op op;
    bool graph;
    bool bright;
    bool alpha;  // the source has alpha
    bool trans;
    Loop loop = Loop::Blit;
};

// With transparency and source alpha, whether alpha 0 is passed over: the run table skips it as a skip
// run and the stretched blit in every case; blits and triangles weigh by it in modes 4 and 11, which
// leaves the pixel as it was all the same.
inline bool SkipsZeroAlpha(const Features& f) {
    return f.loop == Loop::RunTable || f.loop == Loop::Stretch || SkipsZero(f.op);
}

// Only the plain blit copies colours of a source with alpha without looking at the alpha (opaque, no
// graph, no bright, no transparency); the other loops weigh them by it.
inline bool CopiesIgnoringAlpha(const Features& f) {
    return f.loop == Loop::Blit && f.op == Op::Opaque && f.alpha && !f.trans && !f.graph && !f.bright;
}

// The channel the blend uses for source channel value s (8-bit, or 5/6-bit when bits is given).
inline int SourceChannel32(const State& st, Op op, int s, int channel) {
    if (op == Op::Invert) s = 255 - s;
    if (BrightOn(st)) s = s * BrightByte(st, channel) / 255;
    return s;
}

inline std::uint32_t Pixel32(const State& st, const Features& f, std::uint32_t dw, const SourcePixel& sp,
                             int w) {
    const int p = st.param;
    bool useAlpha = f.alpha;
    if (f.alpha && f.trans) {
        if (sp.alpha == 0 && SkipsZeroAlpha(f)) return dw;
        if (sp.alpha == 255) useAlpha = false;
    }
    if (CopiesIgnoringAlpha(f)) useAlpha = false;
    std::int64_t weight = 1;
    int factors = 0;
    if (f.graph) weight *= w, ++factors;
    if (useAlpha) weight *= sp.alpha, ++factors;
    const bool plain = !f.graph && !f.bright && !f.alpha;
    const Rgb32 d = Split32(dw);
    const Rgb32 s = Split32(sp.color);
    Rgb32 x = d;
    for (int i = 0; i < 3; ++i) x.c[i] = SourceChannel32(st, f.op, s.c[i], i);
    Rgb32 r = d;
    switch (f.op) {
        case Op::Opaque:
            if (factors == 0) return f.bright ? Join32(Rgb32{{x.c[0], x.c[1], x.c[2]}, d.fourth}) : sp.color;
            for (int i = 0; i < 3; ++i) r.c[i] = Shift32(d.c[i], x.c[i], weight, 8 * factors);
            return Join32(r);
        case Op::Alpha:
            if (plain && p == 128 && f.loop == Loop::Blit) return Halves32(dw, sp.color);
            [[fallthrough]];
        case Op::Invert:
            for (int i = 0; i < 3; ++i) r.c[i] = Shift32(d.c[i], x.c[i], weight * p, 8 * (factors + 1));
            return Join32(r);
        case Op::MultiplyFade:
            for (int i = 0; i < 3; ++i)
                r.c[i] = Shift32(d.c[i], x.c[i] * d.c[i] / 256, weight * p, 8 * (factors + 1));
            return Join32(r);
        case Op::Add:
        case Op::Subtract: {
            if (plain && p == 255 && f.loop == Loop::Blit) {
                if (st.mmx) return SaturatedBytes32(dw, sp.color, f.op == Op::Subtract);
                return f.op == Op::Add ? PackedAdd32(dw, sp.color, false) : PackedSubtract32(dw, sp.color);
            }
            // The stretched blit keeps only the byte-saturating subtract of the MMX flag.
            if (plain && p == 255 && f.loop == Loop::Stretch && f.op == Op::Subtract && st.mmx)
                return SaturatedBytes32(dw, sp.color, true);
            Rgb32 t{{0, 0, 0}, 0};
            for (int i = 0; i < 3; ++i) {
                t.c[i] = factors == 0 ? x.c[i] * p / 255
                                      : static_cast<int>(x.c[i] * weight * p >> (8 * (factors + 1)));
            }
            return f.op == Op::Add ? PackedAdd32(dw, Join32(t), true) : PackedSubtract32(dw, Join32(t));
        }
        case Op::Multiply:
            for (int i = 0; i < 3; ++i) {
                const int product =
                    static_cast<int>(x.c[i] * d.c[i] * (f.graph ? w : 1) >> (f.graph ? 16 : 8));
                r.c[i] = useAlpha ? TowardProduct(d.c[i], product, sp.alpha) : product;
            }
            return Join32(r);
        case Op::Nothing:
            break;
    }
    return dw;
}

inline std::uint32_t Bright16(const State& st, std::uint32_t c) {
    if (!BrightOn(st)) return c;
    Rgb16 v = Split16(c);
    for (int i = 0; i < 3; ++i) v.c[i] = v.c[i] * BrightByte(st, i) / 255;
    return Join16(v);
}

inline std::uint32_t Pixel16(const State& st, const Features& f, std::uint32_t d, const SourcePixel& sp,
                             int w) {
    const int p = st.param;
    bool useAlpha = f.alpha;
    if (f.alpha && f.trans) {
        if (sp.alpha == 0 && SkipsZeroAlpha(f)) return d;
        if (sp.alpha == 255) useAlpha = false;
    }
    if (CopiesIgnoringAlpha(f)) useAlpha = false;
    std::int64_t weight = 1;
    int factors = 0;
    if (f.graph) weight *= w, ++factors;
    if (useAlpha) weight *= sp.alpha, ++factors;
    const std::uint32_t s = sp.color;
    const std::uint32_t x = Bright16(st, f.op == Op::Invert ? s ^ 0xFFFF : s);
    const auto scaled = [&](std::uint32_t v, std::int64_t wt, int n) {
        Rgb16 c = Split16(v);
        for (int i = 0; i < 3; ++i) c.c[i] = static_cast<int>((c.c[i] * wt >> n) * p / 255);
        return Join16(c);
    };
    switch (f.op) {
        case Op::Opaque:
            return factors == 0 ? x : Shift16(d, x, weight, 8 * factors);
        case Op::Alpha:
        case Op::Invert:
            if (f.graph) return Shift16(d, x, weight * p, 8 * (factors + 1));
            if (useAlpha) return Shift16(d, x, static_cast<std::int64_t>(sp.alpha) * p, 16);
            if (f.op == Op::Alpha && !f.bright && !f.alpha && f.loop == Loop::Blit)
                return p == 128 ? Halves16(d, s) : Lerp16(d, s, p);
            return Delta16(d, x, p);
        case Op::MultiplyFade: {
            const std::uint32_t target = Multiply16(d, x, 1, 0);
            if (f.graph) return Shift16(d, target, weight * p, 8 * (factors + 1));
            if (!useAlpha) return Delta16(d, target, p);
            const std::int64_t wt = static_cast<std::int64_t>(sp.alpha) * p;
            Rgb16 r = Split16(Shift16(d, target, wt, 16));
            if (!f.bright) {
                const std::int64_t dg = Split16(d).c[1];
                const std::int64_t product = Split16(s).c[1] * dg / 2;
                r.c[1] =
                    static_cast<int>(FloorDiv((dg << 21) + (product - 32 * dg) * wt, std::int64_t{1} << 21));
            }
            return Join16(r);
        }
        case Op::Add:
        case Op::Subtract: {
            std::uint32_t amount;
            if (f.graph) {
                amount = scaled(x, weight, 8 * factors);
            } else if (useAlpha) {
                Rgb16 c = Split16(s);
                for (int i = 0; i < 3; ++i) c.c[i] = c.c[i] * sp.alpha / 256;
                amount = scaled(Bright16(st, Join16(c)), 1, 0);
            } else {
                amount = scaled(x, 1, 0);
            }
            return f.op == Op::Add ? PackedAdd16(d, amount, true) : PackedSubtract16(d, amount);
        }
        case Op::Multiply: {
            const std::uint32_t product = Multiply16(d, x, f.graph ? w : 1, f.graph ? 8 : 0);
            if (!useAlpha) return product;
            const Rgb16 dc = Split16(d);
            Rgb16 r = Split16(product);
            for (int i = 0; i < 3; ++i) r.c[i] = TowardProduct(dc.c[i], r.c[i], sp.alpha);
            return Join16(r);
        }
        case Op::Nothing:
            break;
    }
    return d;
}

// Draws source pixel (sx, sy) over the destination pixel at dp: the transparency test of sources without
// alpha, the blend-graph weight at the source pixel, then the family's pixel operation.
inline void DrawSourcePixel(const State& st, const Features& f, std::uint8_t* dp, const MEMIMG& src, int sx,
                            int sy, const MEMIMG* graph) {
    const SourcePixel sp = FetchSource(src, sx, sy);
    if (f.trans && !f.alpha && sp.transparent) return;
    const int w = graph != nullptr ? st.ramp[*PixelAt(*graph, sx, sy)] : 0;
    if (src.base->format == vorna::MEMIMG_XRGB8888) {
        Write32(dp, Pixel32(st, f, Read32(dp), sp, w));
    } else {
        Write16(dp, Pixel16(st, f, Read16(dp), sp, w));
    }
}

// Whether a blit takes the run-table path: transparency exactly 1, a valid table, nothing clipped away,
// and a view of the whole body.
inline bool TakesRunTable(const MEMIMG& src, int trans, std::int64_t left, std::int64_t top,
                          std::int64_t right, std::int64_t bottom, int x, int y) {
    const MEMIMGBASE& b = *src.base;
    return trans == 1 && b.runTableValid == 1 && b.runTable != nullptr && left == x && top == y &&
           right - left == src.width && bottom - top == src.height && src.pixels == b.pixels &&
           src.width == b.width && src.height == b.height;
}

// The expected result of BlendBlitMemImg, written into dest (a copy of the engine's destination).
// Assumes the clip rectangle lies inside dest. On the run-table path the run kind of each pixel is
// taken from the pixel itself (the tests build their tables from the pixels).
inline void Blit(const State& st, MEMIMG& dest, const MEMIMG& src, int x, int y, int trans,
                 const MEMIMG* graph) {
    const MEMIMGBASE& db = *dest.base;
    const MEMIMGBASE& sb = *src.base;
    if (sb.format != db.format || db.hasPalette || db.hasAlpha) return;
    if (sb.format != vorna::MEMIMG_RGB565 && sb.format != vorna::MEMIMG_XRGB8888) return;
    if (graph != nullptr && (graph->width < src.width || graph->height < src.height)) return;
    Features f{ChooseOp(st.mode, st.param, sb.hasPalette != 0), graph != nullptr, BrightOn(st),
               sb.hasAlpha != 0 && !sb.hasPalette, trans != 0};
    if (f.op == Op::Nothing) return;
    const std::int64_t left = std::max<std::int64_t>(x, st.clip.left);
    const std::int64_t top = std::max<std::int64_t>(y, st.clip.top);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + src.width, st.clip.right);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + src.height, st.clip.bottom);
    if (left >= right || top >= bottom) return;
    if (TakesRunTable(src, trans, left, top, right, bottom, x, y)) f.loop = Loop::RunTable;
    const bool pairs = sb.format == vorna::MEMIMG_RGB565 && !f.graph && !f.bright && !f.alpha &&
                       st.param == 255 && (f.op == Op::Add || f.op == Op::Subtract) && f.loop == Loop::Blit;
    for (std::int64_t dy = top; dy < bottom; ++dy) {
        const int sy = static_cast<int>(dy - y);
        bool carry = false;  // the pair form's link from the first pixel to the second
        for (std::int64_t dx = left; dx < right; ++dx) {
            const int sx = static_cast<int>(dx - x);
            std::uint8_t* dp = PixelAt(dest, static_cast<int>(dx), static_cast<int>(dy));
            if (!pairs) {
                DrawSourcePixel(st, f, dp, src, sx, sy, graph);
                continue;
            }
            const SourcePixel sp = FetchSource(src, sx, sy);
            // Pairs from the first visible pixel: the second of a pair with both drawn takes blue on its
            // upper four bits with the first pixel's red carry (add) or red kept (subtract) as low bit.
            const bool second = (dx - left) % 2 == 1;
            const bool hasPartner = second || dx + 1 < right;
            const bool drawn = !(f.trans && sp.transparent);
            bool partnerDrawn = false;
            if (hasPartner) {
                const SourcePixel other =
                    FetchSource(src, static_cast<int>(second ? dx - 1 - x : dx + 1 - x), sy);
                partnerDrawn = !(f.trans && other.transparent);
            }
            if (!drawn) continue;
            const bool pairForm = hasPartner && partnerDrawn;
            if (f.op == Op::Add) {
                Write16(dp, PackedAdd16(Read16(dp), sp.color, false, pairForm && second, carry, &carry));
            } else {
                Write16(dp, PackedSubtract16(Read16(dp), sp.color, pairForm && second, carry, &carry));
            }
        }
    }
}

// ---- Fills and lines ----

inline std::uint32_t SolidColor(const State& st, int format, std::uint32_t color) {
    if (format == vorna::MEMIMG_RGB565) {
        color &= 0xFFFF;
        if (!BrightOn(st)) return color;
        Rgb16 c = Split16(color);
        for (int i = 0; i < 3; ++i) c.c[i] = c.c[i] * BrightByte(st, i) / 256;
        return Join16(c);
    }
    if (!BrightOn(st)) return color;
    Rgb32 c = Split32(color);
    for (int i = 0; i < 3; ++i) c.c[i] = c.c[i] * BrightByte(st, i) / 256;
    return Join32(c);
}

// One destination pixel of a fill or a line in colour c (already brightened).
inline void SolidPixel(const State& st, Op op, int format, std::uint8_t* dp, std::uint32_t c) {
    const int p = st.param;
    if (format == vorna::MEMIMG_XRGB8888) {
        const std::uint32_t dw = Read32(dp);
        const Rgb32 d = Split32(dw);
        const Rgb32 s = Split32(c);
        Rgb32 r = d;
        std::uint32_t out = dw;
        switch (op) {
            case Op::Opaque:
                out = c;
                break;
            case Op::Alpha:
            case Op::Invert:
            case Op::MultiplyFade:
                for (int i = 0; i < 3; ++i) {
                    const int x = op == Op::Alpha    ? s.c[i]
                                  : op == Op::Invert ? 255 - s.c[i]
                                                     : d.c[i] * s.c[i] / 256;
                    r.c[i] = Shift32(d.c[i], x, p, 8);
                }
                out = Join32(r);
                break;
            case Op::Add:
            case Op::Subtract: {
                Rgb32 t{{0, 0, 0}, 0};
                for (int i = 0; i < 3; ++i) t.c[i] = s.c[i] * p / 255;
                out = op == Op::Add ? PackedAdd32(dw, Join32(t), true) : PackedSubtract32(dw, Join32(t));
                break;
            }
            case Op::Multiply:
                for (int i = 0; i < 3; ++i) r.c[i] = d.c[i] * s.c[i] / 256;
                out = Join32(r);
                break;
            case Op::Nothing:
                break;
        }
        Write32(dp, out);
        return;
    }
    const std::uint32_t d = Read16(dp);
    std::uint32_t out = d;
    switch (op) {
        case Op::Opaque:
            out = c;
            break;
        case Op::Alpha:
            out = Delta16(d, c, p);
            break;
        case Op::Invert:
            out = Delta16(d, c ^ 0xFFFF, p);
            break;
        case Op::MultiplyFade:
            out = Delta16(d, Multiply16(d, c, 1, 0), p);
            break;
        case Op::Add:
        case Op::Subtract: {
            Rgb16 x = Split16(c);
            for (int i = 0; i < 3; ++i) x.c[i] = x.c[i] * p / 255;
            out = op == Op::Add ? PackedAdd16(d, Join16(x), true) : PackedSubtract16(d, Join16(x));
            break;
        }
        case Op::Multiply:
            out = Multiply16(d, c, 1, 0);
            break;
        case Op::Nothing:
            break;
    }
    Write16(dp, out);
}

inline void Fill(const State& st, MEMIMG& dest, const INTRECT* rect, std::uint32_t color) {
    const MEMIMGBASE& b = *dest.base;
    if (b.hasPalette || b.hasAlpha) return;
    if (b.format != vorna::MEMIMG_RGB565 && b.format != vorna::MEMIMG_XRGB8888) return;
    const Op op = ChooseOp(st.mode, st.param, false);
    if (op == Op::Nothing) return;
    INTRECT r{0, 0, dest.width, dest.height};
    if (rect != nullptr) {
        r = INTRECT{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                    std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
    }
    const std::uint32_t c = SolidColor(st, b.format, color);
    for (int y = std::max(r.top, st.clip.top); y < std::min(r.bottom, st.clip.bottom); ++y) {
        for (int x = std::max(r.left, st.clip.left); x < std::min(r.right, st.clip.right); ++x) {
            SolidPixel(st, op, b.format, PixelAt(dest, x, y), c);
        }
    }
}

// The pixels a line visits, from the definition: pixel i of an x-major segment is
// (x1 + sx * i, y1 + sy * floor(i * dy / dx)) after clipping, of a y-major one the mirror of that.
template <class Visit>
inline void LinePixels(const State& st, int x1, int y1, int x2, int y2, Visit visit) {
    const INTRECT& c = st.clip;
    if (std::max(y1, y2) < c.top || std::min(y1, y2) >= c.bottom || std::min(x1, x2) >= c.right ||
        std::max(x1, x2) < c.left) {
        return;
    }
    const double kx = y1 == y2 ? 0.0 : (static_cast<double>(x2) - x1) / (static_cast<double>(y2) - y1);
    const double bx = x1 - kx * y1;
    const double ky = x1 == x2 ? 0.0 : (static_cast<double>(y2) - y1) / (static_cast<double>(x2) - x1);
    const double by = y1 - ky * x1;
    const auto trunc = [](double v) {
        if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
        return static_cast<int>(v);
    };
    if (x1 < c.left) {
        x1 = c.left, y1 = trunc(by + ky * c.left);
    } else if (x1 >= c.right) {
        x1 = c.right - 1, y1 = trunc(by + ky * (c.right - 1));
    }
    if (x2 < c.left) {
        x2 = c.left - 1, y2 = trunc(by + ky * (c.left - 1));
    } else if (x2 >= c.right) {
        x2 = c.right, y2 = trunc(by + ky * c.right);
    }
    if (y1 < c.top) {
        y1 = c.top, x1 = trunc(bx + kx * c.top);
    } else if (y1 >= c.bottom) {
        y1 = c.bottom - 1, x1 = trunc(bx + kx * (c.bottom - 1));
    }
    if (y2 < c.top) {
        y2 = c.top - 1, x2 = trunc(bx + kx * (c.top - 1));
    } else if (y2 >= c.bottom) {
        y2 = c.bottom, x2 = trunc(bx + kx * c.bottom);
    }
    x1 = std::clamp(x1, c.left, c.right - 1);
    y1 = std::clamp(y1, c.top, c.bottom - 1);
    x2 = std::clamp(x2, c.left - 1, c.right);
    y2 = std::clamp(y2, c.top - 1, c.bottom);
    const int dx = std::abs(x2 - x1);
    const int dy = std::abs(y2 - y1);
    const int sx = x2 < x1 ? -1 : 1;
    const int sy = y2 < y1 ? -1 : 1;
    if (dx >= dy) {
        for (int i = 0; i < dx; ++i) visit(x1 + sx * i, y1 + sy * (i * dy / dx));
    } else {
        for (int i = 0; i < dy; ++i) visit(x1 + sx * (i * dx / dy), y1 + sy * i);
    }
}

inline void Line(const State& st, MEMIMG& dest, int x1, int y1, int x2, int y2, std::uint32_t color) {
    const MEMIMGBASE& b = *dest.base;
    if (b.hasPalette || b.hasAlpha) return;
    if (b.format != vorna::MEMIMG_RGB565 && b.format != vorna::MEMIMG_XRGB8888) return;
    const Op op = ChooseOp(st.mode, st.param, false);
    if (op == Op::Nothing) return;
    const std::uint32_t c = SolidColor(st, b.format, color);
    LinePixels(st, x1, y1, x2, y2,
               [&](int x, int y) { SolidPixel(st, op, b.format, PixelAt(dest, x, y), c); });
}

}  // namespace softref
