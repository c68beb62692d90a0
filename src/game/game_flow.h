// The state machine that every frame runs: title, set-up, play, result, all clear, continue and game
// over, and the steps between them.
#pragma once

namespace tambrix {

// Back to the title with stage 1 and five lives; the map (and with it the score) and the enemies go.
void TitleReset();
// One frame's game work without the engine's pump, pacing or flip: the key counts from 256 key bytes,
// the current state's work and the frame count.
void AdvanceFrame(const char* keyStates);
// The current state's work for one frame.
void RunStateWork();
// Places the player, starts the stage tune, reads the stage and enters play.
void RunSetup();
// The twelve play steps; once a step has left the play state the frame's later steps do not run, so a
// miss costs one life and a goal never overrides it.
void RunPlayFrame();

}  // namespace tambrix
