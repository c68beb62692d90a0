#include "keys.h"

#include <climits>

#include "game_state.h"

namespace tambrix {

void UpdateKeyHoldCounts(const char* keyStates) {
    for (int code = 0; code < kKeyCodeCount; ++code) {
        int& count = KeyHoldCount[code];
        // A key held for years stays held rather than wrapping into a new press.
        if (keyStates[code] == 0) {
            count = 0;
        } else if (count < INT_MAX) {
            ++count;
        }
    }
}

bool IsKeyPressed(int keyCode) {
    return KeyHoldCount[keyCode] == 1;
}

bool IsKeyHeld(int keyCode) {
    return KeyHoldCount[keyCode] >= 1;
}

}  // namespace tambrix
