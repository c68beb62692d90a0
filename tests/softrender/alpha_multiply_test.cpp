// Multiply with a source that has alpha: every loop that reads such a source (the run-table blit, the
// plain blit, the stretched blit and the triangles) weighs the product by the alpha, d x (1 - a + s x a),
// in both colour families, so a fully transparent pixel leaves the destination as it was. A sprite
// with a transparent margin therefore draws the same picture whether it is clipped or not.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "soft_fixture.h"
#include "softrender/memimg/lookup_tables.h"
#include "softrender/soft_blit.h"
#include "softrender/soft_entry.h"
#include "softrender/soft_stretch.h"

namespace {

using softtest::ApplyState;
using softtest::Pixels;
using softtest::RowCase;
using softtest::RowImages;
using softtest::TestImage;
using vorna::INTRECT;
using vorna::MEMIMG_RGB565;
using vorna::MEMIMG_XRGB8888;

constexpr int kMultiply = 4;
constexpr int kTolerance = 2;  // channel steps of the family
constexpr int kAlphas[] = {0, 1, 64, 128, 200, 255};

// Destination and source colours as 0xRRGGBB: white under black (the strongest darkening), mixed
// colours, and a destination dark enough that rounding matters.
struct ColorPair {
    std::uint32_t dest;
    std::uint32_t source;
};
constexpr ColorPair kPairs[] = {{0xFFFFFF, 0x000000},
                                {0xFFFFFF, 0x4080C0},
                                {0xC08040, 0xFFFFFF},
                                {0xF1EFC4, 0xEFF13A},
                                {0x102030, 0x808080}};

std::uint32_t ToFamily(int family, std::uint32_t rgb) {
    if (family == MEMIMG_XRGB8888) return rgb;
    return (rgb >> 8 & 0xF800) | (rgb >> 5 & 0x07E0) | (rgb >> 3 & 0x001F);
}

// Blue, green, red as channel values of the family.
std::vector<int> Channels(int family, std::uint32_t pixel) {
    if (family == MEMIMG_XRGB8888) {
        const softref::Rgb32 c = softref::Split32(pixel);
        return {c.c[0], c.c[1], c.c[2]};
    }
    const softref::Rgb16 c = softref::Split16(pixel);
    return {c.c[0], c.c[1], c.c[2]};
}

int ChannelMax(int family, int channel) {
    return family == MEMIMG_XRGB8888 ? 255 : softref::Max565(channel);
}

// d x (1 - a + s x a) on channel values, a and s taken as fractions of their largest value.
double WeighedProduct(int d, int s, int max, int alpha) {
    const double a = alpha / 255.0;
    return d * (1.0 - a + static_cast<double>(s) / max * a);
}

// One source pixel per alpha and colour pair, over the destination pixel of its pair.
RowCase MultiplyRow(int family) {
    RowCase row{.family = family, .mode = kMultiply, .runs = true};
    for (const int alpha : kAlphas) {
        for (const ColorPair& pair : kPairs) {
            row.dst.push_back(ToFamily(family, pair.dest));
            row.src.push_back(ToFamily(family, pair.source));
            row.alpha.push_back(alpha);
        }
    }
    return row;
}

// A loop that reads the source, and what it leaves in the destination row for source pixel i.
struct PathCase {
    const char* name;
    int trans;
    int scale;  // destination pixels per source pixel
    std::function<Pixels(const RowCase&)> draw;
};

Pixels Blit(const RowCase& row) {
    RowImages images(row);
    vorna::BlendBlitMemImg(images.dest(), images.src(), row.x, 0, row.trans, images.graph());
    return images.Result();
}

// The row with one more source pixel in front, placed one column left of the destination: the clip cuts
// that column, which takes the blit off its run table.
Pixels BlitClippedByOneColumn(const RowCase& row) {
    RowCase clipped = row;
    clipped.src.insert(clipped.src.begin(), row.src.front());
    clipped.alpha.insert(clipped.alpha.begin(), row.alpha.front());
    clipped.x = -1;
    return Blit(clipped);
}

Pixels StretchedTwice(const RowCase& row) {
    RowCase doubled = row;
    doubled.dst.clear();
    for (const std::uint32_t d : row.dst) doubled.dst.insert(doubled.dst.end(), {d, d});
    RowImages images(doubled);
    const INTRECT rect{0, 0, 2 * static_cast<int>(row.src.size()), 1};
    vorna::StretchBlendBlitMemImg(images.dest(), images.src(), &rect, row.trans, images.graph());
    return images.Result();
}

// The row as a four-corner draw at its own size: two triangles, every pixel drawn once.
Pixels Mapped(const RowCase& row) {
    RowImages images(row);
    const int w = static_cast<int>(row.src.size());
    vorna::MapMemImgQuadToTarget(images.dest(), images.src(), 0, 0, w, 0, 0, 1, w, 1, row.trans,
                                 images.graph());
    return images.Result();
}

const std::vector<PathCase>& Paths() {
    static const std::vector<PathCase> paths = {
        {"run-table blit", 1, 1, Blit},
        {"blit clipped by one column", 1, 1, BlitClippedByOneColumn},
        {"blit without transparency", 0, 1, Blit},
        {"stretched blit", 1, 2, StretchedTwice},
        {"stretched blit without transparency", 0, 2, StretchedTwice},
        {"four-corner draw", 1, 1, Mapped},
        {"four-corner draw without transparency", 0, 1, Mapped},
    };
    return paths;
}

// The pixels farther than the tolerance from the weighed product, as "alpha a: d * s -> got (want)".
std::string Departures(int family, const RowCase& row, const Pixels& drawn, int scale) {
    std::ostringstream out;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const std::size_t k = i / static_cast<std::size_t>(scale);
        const std::vector<int> d = Channels(family, row.dst[k]);
        const std::vector<int> s = Channels(family, row.src[k]);
        const std::vector<int> got = Channels(family, drawn[i]);
        for (int c = 0; c < 3; ++c) {
            const double want = WeighedProduct(d[c], s[c], ChannelMax(family, c), row.alpha[k]);
            if (std::abs(got[c] - want) > kTolerance) {
                out << "alpha " << row.alpha[k] << ": " << std::hex << row.dst[k] << " * " << row.src[k]
                    << " -> " << drawn[i] << std::dec << " (channel " << c << " " << got[c] << ", want "
                    << want << ")  ";
                break;
            }
        }
    }
    return out.str();
}

class AlphaMultiplyTest : public testing::Test {
  protected:
    void SetUp() override { vorna::BuildMemImgTables(); }
};

TEST_F(AlphaMultiplyTest, EveryPathWeighsTheProductByAlphaInBothFamilies) {
    for (const int family : {MEMIMG_XRGB8888, MEMIMG_RGB565}) {
        for (const PathCase& path : Paths()) {
            SCOPED_TRACE(testing::Message()
                         << (family == MEMIMG_XRGB8888 ? "32-bit " : "16-bit ") << path.name);
            RowCase row = MultiplyRow(family);
            row.trans = path.trans;
            const Pixels drawn = path.draw(row);
            ASSERT_EQ(drawn.size(), row.src.size() * static_cast<std::size_t>(path.scale));
            EXPECT_EQ(Departures(family, row, drawn, path.scale), "");
        }
    }
}

// A 6 x 4 sprite whose outer ring is fully transparent black, inside half and fully opaque grey.
constexpr int kSpriteWidth = 6;
constexpr int kSpriteHeight = 4;
constexpr std::uint32_t kSpriteColor = 0x606060;
constexpr std::uint32_t kBackground = 0xC0A080;

bool OnMargin(int x, int y) {
    return x == 0 || y == 0 || x == kSpriteWidth - 1 || y == kSpriteHeight - 1;
}

void PaintSprite(TestImage& sprite, int family) {
    for (int y = 0; y < kSpriteHeight; ++y) {
        for (int x = 0; x < kSpriteWidth; ++x) {
            const int alpha = OnMargin(x, y) ? 0 : x < kSpriteWidth / 2 ? 128 : 255;
            const std::uint32_t color = OnMargin(x, y) ? 0 : ToFamily(family, kSpriteColor);
            if (family == MEMIMG_XRGB8888) {
                sprite.Set32(x, y, color | static_cast<std::uint32_t>(alpha) << 24);
            } else {
                sprite.Set16A(x, y, color, alpha);
            }
        }
    }
    sprite.BuildRuns();
}

constexpr int kImageWidth = kSpriteWidth + 2;
constexpr int kImageHeight = kSpriteHeight + 2;

// The sprite multiplied onto the background at (1, 1) of an image one pixel larger all round, with the
// clip starting at column clipLeft; each row of the image from column firstColumn on, as hex words.
std::vector<std::string> DrawSprite(int family, int clipLeft, int firstColumn) {
    TestImage dest(kImageWidth, kImageHeight, family, false, false, true);
    dest.FillWith(ToFamily(family, kBackground));
    TestImage sprite(kSpriteWidth, kSpriteHeight, family, false, true, false, 0, true);
    PaintSprite(sprite, family);
    ApplyState(kMultiply, 255, 0xFFFFFF, INTRECT{clipLeft, 0, kImageWidth, kImageHeight}, false);
    vorna::BlendBlitMemImg(dest.view(), sprite.view(), 1, 1, 1, nullptr);
    std::vector<std::string> rows;
    for (int y = 0; y < kImageHeight; ++y) {
        std::ostringstream row;
        for (int x = firstColumn; x < kImageWidth; ++x)
            row << std::hex << (family == MEMIMG_XRGB8888 ? dest.Get32(x, y) & 0xFFFFFF : dest.Get16(x, y))
                << " ";
        rows.push_back(row.str());
    }
    return rows;
}

// The picture the transparent margin must leave: the background wherever the sprite is transparent.
std::string ChangedMargin(int family, const std::vector<std::string>& rows) {
    std::ostringstream background;
    background << std::hex << ToFamily(family, kBackground);
    std::string changed;
    for (int y = 0; y < kImageHeight; ++y) {
        std::istringstream row(rows[static_cast<std::size_t>(y)]);
        std::string pixel;
        for (int x = 0; row >> pixel; ++x) {
            const bool onSprite = x >= 1 && x <= kSpriteWidth && y >= 1 && y <= kSpriteHeight;
            const bool untouched = !onSprite || OnMargin(x - 1, y - 1);
            if (untouched && pixel != background.str())
                changed += "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + pixel + "  ";
        }
    }
    return changed;
}

TEST_F(AlphaMultiplyTest, ASpriteWithATransparentMarginDrawsTheSamePictureClippedAndWhole) {
    for (const int family : {MEMIMG_XRGB8888, MEMIMG_RGB565}) {
        SCOPED_TRACE(family == MEMIMG_XRGB8888 ? "32-bit" : "16-bit");
        const std::vector<std::string> whole = DrawSprite(family, 0, 0);
        EXPECT_EQ(ChangedMargin(family, whole), "");
        // Clipping the sprite's first column takes the blit off the run table; the columns both draw show
        // the same picture.
        EXPECT_EQ(DrawSprite(family, 2, 2), DrawSprite(family, 0, 2));
    }
}

}  // namespace
