#include "graphics/model/model_restore.h"

#include "graphics/model/model_default_textures.h"
#include "graphics/model/model_entries.h"

namespace vorna {

// A model's own textures come back with the loader that made them, which this program does not have;
// the default textures are the ones every model may fall back on.
int RestoreModelTextures() {
    if (g_modelTables.bases.setUp == 0) return -1;
    ReloadModelDefaultTextures();
    return 0;
}

}  // namespace vorna
