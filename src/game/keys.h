// The keyboard as the game sees it: per key, the number of consecutive frames it has been down. A key is
// pressed in the one frame in which that count is 1 and held while it is 1 or more, so holding a key down
// never repeats a press.
#pragma once

namespace tambrix {

// DirectInput keyboard scan codes, as the engine's key states report them.
inline constexpr int DIK_RETURN = 28;
inline constexpr int DIK_SPACE = 57;
inline constexpr int DIK_LEFT = 203;
inline constexpr int DIK_RIGHT = 205;

// Counts up every key that is down (non-zero byte) and clears every key that is up; 256 bytes.
void UpdateKeyHoldCounts(const char* keyStates);
bool IsKeyPressed(int keyCode);
bool IsKeyHeld(int keyCode);

}  // namespace tambrix
