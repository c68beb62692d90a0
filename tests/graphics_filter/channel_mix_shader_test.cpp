// Which shader runs a channel mix: pack entry, named shader or the general one, and when the graphs swap.
#include <gtest/gtest.h>

#include "graphics/filter/channel_mix_shader.h"

namespace vorna {
namespace {

// Expected choice for one selector pattern; packIndex is checked only for pack entries and
// fileName only for the others.
struct ChoiceCase {
    int selectors[4];
    MIXSHADERKIND kind;
    int swap;
    int packIndex;
    const char* fileName;
};

// The pack index reads the four selectors as base-4 digits, first digit highest: 3,3,0,1 gives 192
// + 48 + 0 + 1 = 241. Selectors 4 to 7 alone take the same index as 0 to 3 with the graphs
// swapped, and a named pattern with colour from 4 to 6 and alpha from 0 to 3 is swapped too.
// Colour selectors drawn from both ranges get the general shader.
TEST(ChannelMixShader, ChoiceOfEachPattern) {
    const ChoiceCase cases[] = {
        {{0, 1, 2, 3}, MIXSHADERKIND::Pack, 0, 0 * 64 + 1 * 16 + 2 * 4 + 3, ""},
        {{3, 3, 0, 1}, MIXSHADERKIND::Pack, 0, 3 * 64 + 3 * 16 + 0 * 4 + 1, ""},
        {{4, 5, 6, 7}, MIXSHADERKIND::Pack, 1, 0 * 64 + 1 * 16 + 2 * 4 + 3, ""},
        {{0, 1, 2, 7}, MIXSHADERKIND::Named, 0, 0, "RGBAMix_SRSGSBBA.pso"},
        {{4, 5, 6, 0}, MIXSHADERKIND::Named, 1, 0, "RGBAMix_SRSGSBBR.pso"},
        {{1, 1, 1, 4}, MIXSHADERKIND::Named, 0, 0, "RGBAMix_SGSGSGBR.pso"},
        {{6, 6, 6, 3}, MIXSHADERKIND::Named, 1, 0, "RGBAMix_SBSBSBBA.pso"},
        {{3, 3, 3, 5}, MIXSHADERKIND::General, 0, 0, "RGBAMix_Base.pso"},
        {{7, 7, 7, 0}, MIXSHADERKIND::General, 0, 0, "RGBAMix_Base.pso"},
        {{0, 5, 2, 3}, MIXSHADERKIND::General, 0, 0, "RGBAMix_Base.pso"},
        {{4, 5, 4, 1}, MIXSHADERKIND::General, 0, 0, "RGBAMix_Base.pso"},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.selectors[0] << c.selectors[1] << c.selectors[2] << c.selectors[3]);
        const MIXSHADERCHOICE choice = ChooseChannelMixShader(c.selectors);
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.swapGraphs, c.swap);
        if (c.kind == MIXSHADERKIND::Pack) {
            EXPECT_EQ(choice.packIndex, c.packIndex);
        } else {
            EXPECT_STREQ(choice.fileName, c.fileName);
        }
        // The general shader reads the selectors as given.
        if (c.kind == MIXSHADERKIND::General) {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(choice.selectors[i], c.selectors[i]);
        }
    }
}

}  // namespace
}  // namespace vorna
