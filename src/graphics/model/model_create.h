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
// What an instance keeps beside its buffers: each used slot, each frame's two buffers and the whole
// instance's two buffers hold a small tracked block, and every list (each frame's and the whole
// instance's) holds listLength nodes.
struct MODELINSTANCEDATASHAPE {
    std::int32_t slotCount;
    std::int32_t frameCount;
    std::int32_t listLength;
};

// An instance of the base, counted by it, with its physics records zeroed; meshChanged (one flag per mesh
// of the base, or null) names the meshes whose vertices it changes; it gets its two work blocks and the
// slots and frames of data. -1 for a bad base or a negative count in data.
int CreateModelInstance(int base, const std::uint8_t* meshChanged, const MODELINSTANCEDATASHAPE& data = {});

}  // namespace vorna
