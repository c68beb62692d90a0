#include "graphics/model/model_restore.h"

#include "graphics/model/model_default_textures.h"
#include "graphics/model/model_entries.h"
#include "graphics/model/model_texture_image.h"

namespace vorna {

namespace {

void RestoreTextures(MODELTEXTURE* textures, int count) {
    for (int i = 0; i < count; ++i) {
        const MODELTEXTURE& texture = textures[i];
        if (texture.graph < 0) continue;
        PIXELIMAGE color{};
        PIXELIMAGE alpha{};
        if (PrepareModelTextureImage(&color, &alpha, texture.colorSource, texture.alphaSource,
                                     texture.options) != 0)
            continue;
        LoadModelTextureIntoGraph(texture.graph, &color, &alpha);
        FreePixelImage(&color);
        FreePixelImage(&alpha);
    }
}

template <typename Entry>
void RestoreTexturesOfTable(HANDLETABLE& table) {
    if (table.liveCount == 0) return;
    for (int index = table.lowestIndex; index <= table.highestIndex; ++index) {
        auto* entry = reinterpret_cast<Entry*>(table.slots[index]);
        if (entry != nullptr) RestoreTextures(entry->textures, entry->textureCount);
    }
}

}  // namespace

int RestoreModelTextures() {
    if (g_modelTables.bases.setUp == 0) return -1;
    ReloadModelDefaultTextures();
    RestoreTexturesOfTable<MODELBASEENTRY>(g_modelTables.bases);
    RestoreTexturesOfTable<MODELENTRY>(g_modelTables.models);
    return 0;
}

}  // namespace vorna
