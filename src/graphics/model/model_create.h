// The engine's own way to make model bases and instances for its tests; the program has no loader.
#pragma once

namespace vorna {

// A base with no meshes, textureCount textures (graph -1) and room for the given physics records. -1 on a
// full table or without the tables.
int CreateBareModelBase(int textureCount, int rigidBodyCount, int jointCount);
// An instance of the base, counted by it, with its physics records zeroed. -1 for a bad base.
int CreateModelInstance(int base);

}  // namespace vorna
