/*
 * Maps a result-screen value to a grade letter by finding it in a fixed table of inclusive ranges.
 * There are two clear-time tables and one score table, and one shared template scans them all.
 */
#include <iterator>

#include "screens.h"

namespace tambrix {

namespace {

struct GradeBand {
    int lowest;
    int highest;
    const char* letter;
};

// The time bands are fifths of the stage's shown time limit (180 and 120 seconds).
constexpr GradeBand kStage1Times[] = {
    {0, 35, "S"}, {36, 71, "A"}, {72, 107, "B"}, {108, 143, "C"}, {144, 179, "D"},
};
constexpr GradeBand kStage2Times[] = {
    {0, 23, "S"}, {24, 47, "A"}, {48, 71, "B"}, {72, 95, "C"}, {96, 119, "D"},
};
constexpr GradeBand kStage1Scores[] = {
    {29500, 32999, "S"}, {26000, 29499, "A"}, {17200, 25999, "B"}, {13600, 17199, "C"}, {0, 13599, "D"},
};

template <std::size_t N>
const char* GradeOf(int value, const GradeBand (&bands)[N]) {
    for (const GradeBand& band : bands) {
        // Both ends are inclusive, and the first band that matches wins: a stage-1 clear time of
        // 36 fails S (0..35) and matches A (36..71). A value below every band or past the top one
        // matches nothing.
        if (value >= band.lowest && value <= band.highest) return band.letter;
    }
    return nullptr;
}

}  // namespace

const char* GradeClearTimeAfterStage1(int clearTime) {
    return GradeOf(clearTime, kStage1Times);
}

const char* GradeClearTimeAfterStage2(int clearTime) {
    return GradeOf(clearTime, kStage2Times);
}

const char* GradeScoreAfterStage1(int finalScore) {
    return GradeOf(finalScore, kStage1Scores);
}

}  // namespace tambrix
