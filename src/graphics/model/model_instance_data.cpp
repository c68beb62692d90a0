/*
 * Frees an instance's slots, frame lists and frame buffers one piece at a time. The handle
 * versions look the model up and pass it to the entry versions, which the delete callback calls
 * directly. FrameOf maps kModelWholeInstance to the instance's own data and checks other frame
 * numbers against frameCount.
 */
#include "graphics/model/model_instance_data.h"

#include "core/memory/tracked_memory.h"

namespace vorna {

namespace {

MODELENTRY* FindModel(int model) {
    return reinterpret_cast<MODELENTRY*>(CheckHandle(&g_modelTables.models, model));
}

MODELFRAMEDATA* FrameOf(MODELENTRY* model, int frame) {
    if (frame == kModelWholeInstance) return &model->whole;
    // Also null when the frames table was never made, since frameCount stays 0 with it.
    if (frame < 0 || frame >= model->frameCount || model->frames == nullptr) return nullptr;
    return &model->frames[frame];
}

}  // namespace

int FreeModelSlotOf(MODELENTRY* model, int slot) {
    if (slot < 0 || slot >= model->slotCount || model->slots == nullptr) return -1;
    void*& block = model->slots[slot];
    // A slot that is already free returns 0 without lowering slotsUsed, so freeing a slot twice
    // keeps the count equal to the blocks still held.
    if (block == nullptr) return 0;
    FreeTrackedMemory(block);
    block = nullptr;
    --model->slotsUsed;
    return 0;
}

int FreeModelFrameListOf(MODELENTRY* model, int frame) {
    MODELFRAMEDATA* data = FrameOf(model, frame);
    if (data == nullptr) return -1;
    // next is read before its node is freed, and the list ends null.
    while (data->list != nullptr) {
        MODELLISTNODE* next = data->list->next;
        FreeTrackedMemory(data->list);
        data->list = next;
    }
    return 0;
}

int FreeModelFrameBufferOf(MODELENTRY* model, int frame, int buffer) {
    MODELFRAMEDATA* data = FrameOf(model, frame);
    if (data == nullptr || buffer < 0 || buffer >= kModelFrameBufferCount) return -1;
    FreeTrackedMemory(data->buffers[buffer]);
    data->buffers[buffer] = nullptr;
    return 0;
}

int FreeModelInstanceSlot(int model, int slot) {
    MODELENTRY* entry = FindModel(model);
    return entry != nullptr ? FreeModelSlotOf(entry, slot) : -1;
}

int FreeModelFrameList(int model, int frame) {
    MODELENTRY* entry = FindModel(model);
    return entry != nullptr ? FreeModelFrameListOf(entry, frame) : -1;
}

int FreeModelFrameBuffer(int model, int frame, int buffer) {
    MODELENTRY* entry = FindModel(model);
    return entry != nullptr ? FreeModelFrameBufferOf(entry, frame, buffer) : -1;
}

}  // namespace vorna
