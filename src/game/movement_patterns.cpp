#include "movement_patterns.h"

#include <array>

#include "physics_constants.h"

namespace tambrix {

const ACTIONSTEP* PatternTable[kPatternCount];

namespace {

constexpr double K = kKeepSpeed;
// The vertical acceleration that cancels the gravity every enemy step adds.
constexpr double kNoGravity = -kGravity;
constexpr int kMaxStepsPerPattern = 6;
constexpr int kChoiceRowLength = 16;
constexpr int NONE = -1;

struct PatternShape {
    int stepCount;  // the entry step included
    int loopTo;     // where the last step continues
    ACTIONSTEP steps[kMaxStepsPerPattern];
};

constexpr ACTIONSTEP kEntry{K, K, 0.0, 0.0, 1, nullptr};

// Indexed by the PATTERN_ values.
constexpr PatternShape kShapes[kPatternCount] = {
    {3, 2, {kEntry, {-1.0, K, 0.0, 0.0, 1, nullptr}, {K, K, 0.0, 0.0, 100, nullptr}}},
    {6,
     2,
     {kEntry,
      {0.0, -2.0, 0.0, kNoGravity, 30, nullptr},
      {K, K, 0.0, kNoGravity + 0.04, 100, nullptr},
      {K, K, 0.0, kNoGravity, 60, nullptr},
      {K, K, 0.0, -0.885, 100, nullptr},
      {K, K, 0.0, kNoGravity, 60, nullptr}}},
    {6,
     2,
     {kEntry,
      {-2.0, 0.0, 0.0, kNoGravity, 30, nullptr},
      {K, K, 0.04, kNoGravity, 100, nullptr},
      {K, K, 0.0, kNoGravity, 60, nullptr},
      {K, K, -0.04, kNoGravity, 100, nullptr},
      {K, K, 0.0, kNoGravity, 60, nullptr}}},
    {4,
     1,
     {kEntry,
      {0.0, 0.0, 0.0, 0.0, 30, nullptr},
      {0.0, -8.45, 0.0, 0.0, 10, nullptr},
      {-4.0, 0.0, 0.0, 0.0, 180, nullptr}}},
};

// The pattern of each enemy line by stage; NONE past the end of a stage's row.
constexpr int C = PATTERN_CRAWL;
constexpr int V = PATTERN_HOVER;
constexpr int S = PATTERN_SWAY;
constexpr int H = PATTERN_HOP;
constexpr int kChoice[kStageCount][kChoiceRowLength] = {
    {H, C, S, V, C, S, C, H, H, H, H, NONE, NONE, NONE, NONE, NONE},
    {C, H, H, H, C, C, C, C, C, C, C, C, C, C, H, C},
    {C, V, V, V, H, V, V, V, C, H, NONE, NONE, NONE, NONE, NONE, NONE},
};

// Steps live for the whole run of the program.
std::array<std::array<ACTIONSTEP, kMaxStepsPerPattern>, kPatternCount> g_steps;

}  // namespace

void BuildEnemyPatterns() {
    for (int pattern = 0; pattern < kPatternCount; ++pattern) {
        const PatternShape& shape = kShapes[pattern];
        auto& steps = g_steps[pattern];
        for (int i = 0; i < shape.stepCount; ++i) {
            steps[i] = shape.steps[i];
            const bool last = i + 1 == shape.stepCount;
            steps[i].next = &steps[last ? shape.loopTo : i + 1];
        }
        PatternTable[pattern] = &steps[0];
    }
}

const ACTIONSTEP* ChoosePattern(int stage, int lineIndex) {
    if (stage < 1 || stage > kStageCount || lineIndex < 0 || lineIndex >= kChoiceRowLength) return nullptr;
    const int pattern = kChoice[stage - 1][lineIndex];
    return pattern == NONE ? nullptr : PatternTable[pattern];
}

}  // namespace tambrix
