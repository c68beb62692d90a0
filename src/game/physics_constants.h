// Numbers shared by the player's and the enemies' movement, in pixels and pixels per frame, y downwards.
#pragma once

namespace tambrix {

inline constexpr double kGravity = 0.845;
// A fall speed at or past the limit is set back to the capped speed.
inline constexpr double kFallSpeedLimit = 20.0;
inline constexpr double kCappedFallSpeed = 19.0;
inline constexpr double kJumpSpeed = -13.835;
inline constexpr int kPlayerWidth = 20;
inline constexpr int kPlayerHeight = 40;

}  // namespace tambrix
