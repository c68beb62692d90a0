/*
 * Picks a channel-mix shader in three tries on a copy of the selectors. A pattern that reads only
 * the blend graph is swapped first, so it ends as a pack entry. A pattern with blend colour and
 * source alpha is swapped to test the named form, and the swap is undone when the general shader
 * takes it, so that shader reads the caller's own selectors.
 */
#include "graphics/filter/channel_mix_shader.h"

#include <cstdio>

#include "graphics/filter/filter_info.h"

namespace vorna {

namespace {

constexpr const char* kChannelLetters[4] = {"R", "G", "B", "A"};
constexpr const char* kGeneralShader = "RGBAMix_Base.pso";
constexpr int kSourceAlpha = 3;

bool AllIn(const int s[4], int low, int high) {
    for (int i = 0; i < 4; ++i) {
        if (s[i] < low || s[i] > high) return false;
    }
    return true;
}

// The graphs change places: every selector names the same channel of the other graph.
void Swap(MIXSHADERCHOICE* choice) {
    choice->swapGraphs = 1;
    // Adding 4 modulo 8 crosses sides: 1 (source green) becomes 5, and 5 becomes 1.
    for (int& s : choice->selectors) s = (s + kMixBlendSelector) % kMixSelectorCount;
}

void Name(MIXSHADERCHOICE* choice) {
    const int* s = choice->selectors;
    choice->kind = MIXSHADERKIND::Named;
    // Example: selectors 0, 1, 2, 6 give RGBAMix_SRSGSBBB.pso, because the alpha letter is taken
    // after removing the blend offset.
    std::snprintf(choice->fileName, sizeof(choice->fileName), "RGBAMix_S%sS%sS%sB%s.pso",
                  kChannelLetters[s[0]], kChannelLetters[s[1]], kChannelLetters[s[2]],
                  kChannelLetters[s[3] - kMixBlendSelector]);
}

// Colour from the source (or, swapped, the blend graph) and alpha from the other graph.
bool IsColorPlusAlpha(const MIXSHADERCHOICE& choice) {
    const int* s = choice.selectors;
    // The repeated channel must be a colour one, so alpha in all three is not this form.
    const bool sameColor = s[0] == s[1] && s[1] == s[2] && s[0] < kSourceAlpha;
    const bool inOrder = s[0] == 0 && s[1] == 1 && s[2] == 2;
    return (sameColor || inOrder) && s[3] >= kMixBlendSelector;
}

}  // namespace

MIXSHADERCHOICE ChooseChannelMixShader(const int selectors[4]) {
    MIXSHADERCHOICE choice{};
    for (int i = 0; i < 4; ++i) choice.selectors[i] = selectors[i];
    if (AllIn(selectors, kMixBlendSelector, kMixSelectorCount - 1)) Swap(&choice);
    if (AllIn(choice.selectors, 0, kSourceAlpha)) {
        const int* s = choice.selectors;
        choice.kind = MIXSHADERKIND::Pack;
        // Base-4 digits: 2, 1, 0, 3 give 147, so indexes run 0..255.
        choice.packIndex = s[0] * 64 + s[1] * 16 + s[2] * 4 + s[3];
        return choice;
    }
    const int* s = choice.selectors;
    const bool blendColor = s[0] >= kMixBlendSelector && s[1] >= kMixBlendSelector &&
                            s[2] >= kMixBlendSelector && s[3] < kMixBlendSelector;
    if (blendColor) Swap(&choice);
    if (IsColorPlusAlpha(choice)) {
        Name(&choice);
        return choice;
    }
    if (blendColor) Swap(&choice);
    choice.swapGraphs = 0;
    choice.kind = MIXSHADERKIND::General;
    std::snprintf(choice.fileName, sizeof(choice.fileName), "%s", kGeneralShader);
    return choice;
}

}  // namespace vorna
