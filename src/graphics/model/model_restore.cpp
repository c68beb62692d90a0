/*
 * Rebuilds the pixels of every model texture's graph from the image files each texture keeps in
 * memory. The shared default textures come first, then each base entry, then each model entry. A
 * texture with a negative graph, or whose images fail to prepare, is skipped, so one bad texture
 * does not stop the rest.
 */
#include "graphics/model/model_restore.h"

#include "graphics/model/model_default_textures.h"
#include "graphics/model/model_entries.h"
#include "graphics/model/model_texture_image.h"

namespace vorna {

namespace {

void RestoreTextures(MODELTEXTURE* textures, int count) {
    for (int i = 0; i < count; ++i) {
        const MODELTEXTURE& texture = textures[i];
        // A negative graph means the texture has nothing to refill.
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

}  // namespace

int RestoreModelTextures() {
    // bases.setUp stands for both tables, because they are set up and ended as a pair.
    if (g_modelTables.bases.setUp == 0) return -1;
    ReloadModelDefaultTextures();
    ForEachModelTableEntry<MODELBASEENTRY>(g_modelTables.bases, [](MODELBASEENTRY* base) {
        RestoreTextures(base->textures, base->textureCount);
    });
    ForEachModelTableEntry<MODELENTRY>(g_modelTables.models, [](MODELENTRY* model) {
        RestoreTextures(model->textures, model->textureCount);
    });
    return 0;
}

}  // namespace vorna
