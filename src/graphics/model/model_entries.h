// 3D model handles: bases hold what instances share (buffers, textures, the physics layout); instances
// hold their own buffers, textures and physics world. The program has no loader, so both tables stay
// empty outside the engine's own tests.
#pragma once

#include <cstdint>

#include "core/handle/handle_table.h"
#include "graphics/model/model_physics.h"
#include "graphics/model/model_texture_image.h"
#include "platform/d3d/d3d_interfaces.h"

namespace vorna {

// Tangent space (2) x skinning (none, four bones, eight bones) x texture coordinate sets (0..8).
inline constexpr int kModelMeshGroupCount = 54;

// One link of a mesh group's chain: a vertex and a 16-bit index buffer shared by the meshes it holds.
struct MODELBUFFERRECORD {
    MODELBUFFERRECORD* next;
    std::int32_t vertexCount;
    std::int32_t indexCount;
    std::int32_t vertexSize;
    std::uint32_t vertexFormat;  // 0 where a vertex declaration describes the vertex
    plat::Direct3DBuffer9* vertexBuffer;
    plat::Direct3DBuffer9* indexBuffer;
};

struct MODELMESH {
    std::int32_t group;  // see model_mesh_groups.h
    std::int32_t vertexCount;
    std::int32_t indexCount;
    MODELBUFFERRECORD* record;  // the record holding it, null while the base has no buffers
    std::int32_t firstVertex;   // within the record
    std::int32_t firstIndex;
};

// A texture as the model keeps it: the graph on the device and the file images it was made from, so
// that a lost device can be given it again.
struct MODELTEXTURE {
    std::int32_t graph;
    std::int32_t owned;              // the instance made the graph and deletes it
    MODELTEXTURESOURCE colorSource;  // blocks of new[]-allocated bytes owned by the texture
    MODELTEXTURESOURCE alphaSource;
    MODELTEXTUREOPTIONS options;
};

struct MODELENTRY;

// A link of a frame's list; the block it heads is tracked memory owned by the list.
struct MODELLISTNODE {
    MODELLISTNODE* next;
};

inline constexpr int kModelFrameBufferCount = 2;

// What an instance keeps for one frame, or for itself as a whole; every block is tracked memory.
struct MODELFRAMEDATA {
    MODELLISTNODE* list;
    void* buffers[kModelFrameBufferCount];
};

inline constexpr int kModelWorkBlockCount = 2;

struct MODELBASEENTRY {
    HANDLEHEAD head;
    std::int32_t instanceCount;  // the base goes only with its last instance
    std::int32_t buffersMade;
    std::int32_t meshCount;
    MODELMESH* meshes;
    MODELBUFFERRECORD* groupChains[kModelMeshGroupCount];
    std::int32_t textureCount;
    MODELTEXTURE* textures;
    std::int32_t rigidBodyCount;
    std::int32_t jointCount;
    MODELENTRY* firstInstance;
    MODELENTRY* lastInstance;
};

struct MODELENTRY {
    HANDLEHEAD head;
    MODELBASEENTRY* base;
    MODELENTRY* previousOfBase;
    MODELENTRY* nextOfBase;
    std::int32_t meshBufferCount;               // the base's mesh count
    std::uint8_t* meshChanged;                  // the instance changes the mesh's vertices
    plat::Direct3DBuffer9** meshVertexBuffers;  // only for meshes whose vertices the instance changes
    std::int32_t refillVertices;                // the instance's buffers were made anew and hold nothing
    std::int32_t slotCount;
    std::int32_t slotsUsed;
    void** slots;  // a tracked table of slotCount tracked data blocks, null where a slot is free
    std::int32_t frameCount;
    MODELFRAMEDATA* frames;  // a tracked table of frameCount
    MODELFRAMEDATA whole;
    void* workBlocks[kModelWorkBlockCount];
    std::int32_t textureCount;
    MODELTEXTURE* textures;
    RIGIDBODYRECORD* rigidBodies;  // base->rigidBodyCount records
    PHYSICSJOINTRECORD* joints;    // base->jointCount records
    PHYSICSWORLDRECORD world;
};

struct MODELTABLES {
    HANDLETABLE bases;
    HANDLETABLE models;
};

extern MODELTABLES g_modelTables;

// Visits every live entry of one of the model tables.
template <typename Entry, typename Visit>
void ForEachModelTableEntry(HANDLETABLE& table, Visit visit) {
    if (table.setUp == 0 || table.liveCount == 0) return;
    for (int index = table.lowestIndex; index <= table.highestIndex; ++index) {
        auto* entry = reinterpret_cast<Entry*>(table.slots[index]);
        if (entry != nullptr) visit(entry);
    }
}

// The delete callbacks. FreeModelBaseEntry keeps the base (1) while instances still use it.
int FreeModelEntry(HANDLEHEAD* entry);
int FreeModelBaseEntry(HANDLEHEAD* entry);

}  // namespace vorna
