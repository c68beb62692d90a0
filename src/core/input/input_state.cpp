/*
 * Holds the single input record and clears it for a new setup, carrying over the four settings,
 * the key-to-pad table and its defaults flag.
 */
#include "core/input/input_state.h"

#include <cstring>

namespace vorna {

INPUTSTATE g_inputState{};

void ClearInputStateKeepingSettings() {
    INPUTSTATE& state = g_inputState;
    // A full copy is taken first because the assignment below zeroes every field.
    const INPUTSTATE kept = state;
    state = INPUTSTATE{};
    state.noDirectInput = kept.noDirectInput;
    state.directInputKeyboardOnNewSystems = kept.directInputKeyboardOnNewSystems;
    state.noForceFeedback = kept.noForceFeedback;
    state.keyboardStateOnly = kept.keyboardStateOnly;
    std::memcpy(state.keyToPad, kept.keyToPad, sizeof state.keyToPad);
    state.keyToPadDefaultsSet = kept.keyToPadDefaultsSet;
}

}  // namespace vorna
