// The font handle table and the operations on single handles.
#include <cstring>

#include "core/handle/handle_types.h"
#include "core/lifecycle/inactive_wait.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "font/font_job.h"
#include "font/font_system.h"
#include "graphics/graph/graph_record.h"

namespace vorna {

FONTSYSTEM g_fontSystem{};

int InitFontEntry(HANDLEHEAD* entry) {
    auto* font = reinterpret_cast<FONTRECORD*>(entry);
    // Graph handles start at -1 so FreeFontEntry skips graph removal for an entry that never got
    // its cache graphs.
    font->cacheGraph = -1;
    font->edgeGraph = -1;
    return 0;
}

int FreeFontEntry(HANDLEHEAD* entry) {
    auto* font = reinterpret_cast<FONTRECORD*>(entry);
    plat::DeleteGdiFont(font->systemFont);
    font->systemFont = nullptr;
    FreeTrackedMemory(font->memoryCache);
    font->memoryCache = nullptr;
    if (font->cacheGraph >= 0) {
        // The edge graph is a sub-graph cut from the cache graph, and goes first.
        RemoveGraphHandle(font->edgeGraph);
        RemoveGraphHandle(font->cacheGraph);
    }
    font->cacheGraph = font->edgeGraph = -1;
    FreePixelImage(&font->staging);
    // Sets the int registered through WatchFontDeletion to 1.
    if (font->deletionWatch != nullptr) *font->deletionWatch = 1;
    return 0;
}

FONTRECORD* GetFontRecord(int handle, int acceptLoading) {
    HANDLETABLE* table = &g_fontSystem.table;
    HANDLEHEAD* entry = acceptLoading != 0 ? CheckHandle(table, handle) : CheckLoadedHandle(table, handle);
    return reinterpret_cast<FONTRECORD*>(entry);
}

int CreateFontToHandle(const FONTCACHESETTINGS* settings, const FONTDESIGN& design, int wantedHandle,
                       int async) {
    WaitUntilWindowActive();
    // The handle is taken before the build so the build can find its record; any failure to build
    // or queue returns it to the table.
    const int handle = AllocateHandle(&g_fontSystem.table, wantedHandle);
    if (handle < 0) return -1;
    const int built =
        async != 0 ? QueueFontCreationJob(settings, handle, design) : BuildFont(settings, handle, design, 0);
    if (built != 0) {
        FreeHandle(&g_fontSystem.table, handle);
        return -1;
    }
    return handle;
}

int RemoveFontHandle(int handle) {
    return FreeHandle(&g_fontSystem.table, handle);
}

int WatchFontDeletion(int handle, int* watch) {
    FONTRECORD* font = GetFontRecord(handle);
    if (font == nullptr) return -1;
    // BuildFont clears deletionWatch, so a watch registered before a font is built again no longer
    // fires.
    font->deletionWatch = watch;
    if (watch != nullptr) *watch = 0;
    return 0;
}

int SetFontSpacing(int spacing, int handle) {
    FONTRECORD* font = GetFontRecord(handle);
    if (font == nullptr) return -1;
    font->spacing = spacing;
    return 0;
}

int QueryFontSettings(char* faceBuffer, int* size, int* thickness, int handle) {
    const FONTRECORD* font = GetFontRecord(handle);
    if (font == nullptr) return -1;
    // Copies the full kFontFaceBytes, terminator and zero padding included.
    if (faceBuffer != nullptr) std::memcpy(faceBuffer, font->face, kFontFaceBytes);
    if (size != nullptr) *size = font->size;
    if (thickness != nullptr) *thickness = font->thickness;
    return 0;
}

int IsFontHandleValid(int handle) {
    return GetFontRecord(handle) != nullptr ? 1 : 0;
}

int GetFontHandleSize(int handle) {
    const FONTRECORD* font = GetFontRecord(handle);
    return font != nullptr ? font->size : -1;
}

FONTCACHESETTINGS* GetFontCacheSettings(FONTCACHESETTINGS* settings) {
    *settings = g_fontSystem.cacheSettings;
    // The settings are copied out and the same pointer returned, so the call can be passed
    // straight as an argument.
    return settings;
}

}  // namespace vorna
