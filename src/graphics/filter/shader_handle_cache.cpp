/*
 * Caches pixel shader handles: up to 64 archive shaders keyed by file name, and 256 channel-mix
 * pack entries keyed by index. Each getter returns the cached handle while the shader device
 * reports it valid; otherwise it creates the shader again and stores the new handle. A failed
 * creation logs and leaves the slot as it was, so the next call tries again.
 */
#include "graphics/filter/shader_handle_cache.h"

#include <cstring>

#include "core/log/log.h"
#include "graphics/filter/filter_shader_device.h"

namespace vorna {

namespace {

constexpr int kCachedNames = 64;
constexpr int kNameSize = 32;
constexpr int kMixPackEntries = 256;
constexpr const char* kNamedMixPrefix = "RGBAMix_S";

struct NAMEDSHADER {
    char name[kNameSize];
    int handle;
};

NAMEDSHADER g_named[kCachedNames];
int g_namedCount = 0;
int g_packShaders[kMixPackEntries];

bool IsLive(int handle) {
    return handle > 0 && GetFilterShaderDevice()->isShaderValid(handle) != 0;
}

// Searches linearly by exact name. An unknown name gets a new entry with handle 0 until all 64 are
// used; after that, null means the shader is made on every call without caching.
int* FindNamedSlot(const char* fileName) {
    for (int i = 0; i < g_namedCount; ++i) {
        if (std::strcmp(g_named[i].name, fileName) == 0) return &g_named[i].handle;
    }
    if (g_namedCount == kCachedNames) return nullptr;
    NAMEDSHADER& entry = g_named[g_namedCount++];
    std::strncpy(entry.name, fileName, kNameSize - 1);
    entry.handle = 0;
    return &entry.handle;
}

int LogFailure(const char* fileName) {
    // Names starting with the channel-mix prefix get their own log text.
    if (std::strncmp(fileName, kNamedMixPrefix, std::strlen(kNamedMixPrefix)) == 0) {
        return WriteLogFormat("RGBAMixS フィルター用シェーダーの作成に失敗しました %s", fileName);
    }
    return WriteLogFormat("フィルター用シェーダーの作成に失敗しました %s", fileName);
}

}  // namespace

int GetArchiveShader(const char* fileName) {
    int* slot = FindNamedSlot(fileName);
    if (slot != nullptr && IsLive(*slot)) return *slot;
    const int handle = GetFilterShaderDevice()->createPixelShader(fileName);
    if (handle == -1) return LogFailure(fileName);
    if (slot != nullptr) *slot = handle;
    return handle;
}

int GetMixPackShader(int index) {
    // Indices outside 0..255 are refused without touching the table.
    if (index < 0 || index >= kMixPackEntries) return -1;
    int& slot = g_packShaders[index];
    if (IsLive(slot)) return slot;
    const int handle = GetFilterShaderDevice()->createMixPackShader(index);
    if (handle == -1) return WriteLogText("RGBAMixS フィルター用シェーダーの作成に失敗しました");
    slot = handle;
    return handle;
}

}  // namespace vorna
