// The full-screen pictures between stretches of play, each one frame of its state, redrawn every frame on
// the erased screen and waiting for a key: result (with its grades), continue, game over and all clear.
#pragma once

namespace tambrix {

void RunResultScreen();
void RunContinueScreen();
void RunGameOverScreen();
void RunAllClearScreen();

// The grade letters of the result screen, null where a value lies outside every band.
const char* GradeClearTimeAfterStage1(int clearTime);
const char* GradeClearTimeAfterStage2(int clearTime);
const char* GradeScoreAfterStage1(int finalScore);

}  // namespace tambrix
