// The texture-stage programs the blend commit chooses from: 144 rows, one per combination of vertex
// alpha and colour use, blend texture (none, cross-fade, wipe), stage variant and alpha kind. Each row is
// its stages in order, ended by a stage whose colour and alpha operations are DISABLE.
#pragma once

#include <cstdint>

namespace vorna {

inline constexpr int kStageRows = 144;
inline constexpr int kPresetStages = 8;
inline constexpr std::int32_t kLeave = -1;  // a field the commit leaves as the device has it

struct STAGEPRESET {
    std::int32_t texCoordIndex;
    std::int32_t resultArg;  // 0 current, else the temporary register
    std::int32_t alphaArg1;
    std::int32_t alphaArg2;
    std::int32_t alphaOp;
    std::int32_t colorArg1;
    std::int32_t colorArg2;
    std::int32_t colorOp;
};

struct STAGEROW {
    std::int32_t count;  // stages before the ending one
    STAGEPRESET stages[kPresetStages];
};

// row = ((N + 4 u + 12 L + 2 M) * 3 + K): N vertex alpha use, M vertex colour use, u 0 without blend
// texture, 1 cross-fade, 2 wipe, L the stage variant, K the alpha kind (1 texture alpha, 2 alpha test).
int StageRowIndex(int vertexAlphaUse, int blendTextureUse, int variant, int vertexColorUse, int alphaKind);
const STAGEROW* GetStageRow(int index);
// The one stage of untextured draws for a blend mode's variant (and mode).
STAGEROW UntexturedStageRow(int mode, int variant);

}  // namespace vorna
