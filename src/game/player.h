// The player: a 20 x 40 box that walks, jumps and falls through the tile map, one step per play frame,
// with its walking frame and the camera that keeps it near the middle of the screen.
#pragma once

namespace tambrix {

// Speeds from the keys, gravity, the wall, ceiling and floor tests on the previous frame's position,
// the jump, the move and the horizontal limits, in this order.
void UpdatePlayerPhysics();
void ResolveWallCollision();
void ResolveCeilingCollision();
void ResolveFloorCollision();
// The walking frame follows the arrow keys alone, so pushing against a wall still animates.
void UpdatePlayerAnimation();
// Sets both scrolls for the player's position and draws the player.
void UpdateCameraAndDrawPlayer();

}  // namespace tambrix
