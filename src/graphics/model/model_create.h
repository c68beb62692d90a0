// The engine's own way to make model bases and instances for its tests; the program has no loader.
#pragma once

#include <cstdint>

#include "graphics/model/model_entries.h"

namespace vorna {

struct MODELBASESHAPE {
    const MODELMESH* meshes;  // group and counts are taken; the rest is the base's own
    std::int32_t meshCount;
    std::int32_t textureCount;  // textures without a graph (-1)
    std::int32_t rigidBodyCount;
    std::int32_t jointCount;
};

// A base of that shape, with buffers when the device can hold them. -1 without the tables, for a bad
// shape or a full table.
int CreateModelBase(const MODELBASESHAPE& shape);
// An instance of the base, counted by it, with its physics records zeroed; meshChanged (one flag per mesh
// of the base, or null) names the meshes whose vertices it changes. -1 for a bad base.
int CreateModelInstance(int base, const std::uint8_t* meshChanged);

}  // namespace vorna
