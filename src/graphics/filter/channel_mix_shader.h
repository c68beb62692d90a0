// Which shader runs a channel mix: a pack entry for the patterns that read one graph only, a named shader
// for the patterns that take colour from one graph and alpha from the other, else the general shader that
// reads its selectors from constants. Patterns that read the blend graph's colour swap the two graphs.
#pragma once

namespace vorna {

enum class MIXSHADERKIND { Pack, Named, General };

struct MIXSHADERCHOICE {
    MIXSHADERKIND kind;
    int swapGraphs;     // 1: the blend graph is sampled as the source and the other way round
    int selectors[4];   // as the chosen shader reads them (after a swap)
    int packIndex;      // Pack: red x 64 + green x 16 + blue x 4 + alpha
    char fileName[32];  // Named and General
};

// selectors: red, green, blue, alpha, each 0..7.
MIXSHADERCHOICE ChooseChannelMixShader(const int selectors[4]);

}  // namespace vorna
