/*
 * Owns the handle tables for model bases and models and brings them up and down as a pair.
 * Start-up sets up the bases first and then the models. If the models fail, the bases are ended
 * again. The sine table is built only once both tables exist. Shutdown frees every model before
 * every base and ends the tables in reverse order of set-up.
 */
#include "graphics/model/model_tables.h"

#include "core/handle/handle_types.h"
#include "graphics/model/model_entries.h"
#include "graphics/model/model_sine_table.h"
#include "graphics/screen/screen_state.h"

namespace vorna {

namespace {

// Entries need no set-up beyond what the handle table gives them, so this always succeeds.
int InitModelEntry(HANDLEHEAD* /*entry*/) {
    return 0;
}

}  // namespace

MODELTABLES g_modelTables;

int StartUpModelHandles() {
    // Already set up, or drawing without hardware, both count as success with nothing done.
    if (g_modelTables.bases.setUp != 0 || g_screenState.hardware == 0) return 0;
    if (SetUpHandleTableOfType(&g_modelTables.bases, HTYPE_MODELBASE, sizeof(MODELBASEENTRY), InitModelEntry,
                               FreeModelBaseEntry) != 0) {
        return -1;
    }
    if (SetUpHandleTableOfType(&g_modelTables.models, HTYPE_MODEL, sizeof(MODELENTRY), InitModelEntry,
                               FreeModelEntry) != 0) {
        ShutDownHandleTable(&g_modelTables.bases);
        return -1;
    }
    BuildModelSineTable();
    return 0;
}

int ShutDownModelHandles() {
    if (g_modelTables.bases.setUp == 0) return 0;
    DeleteAllModels();
    DeleteAllModelBases();
    ShutDownHandleTable(&g_modelTables.models);
    ShutDownHandleTable(&g_modelTables.bases);
    return 0;
}

int DeleteAllModels() {
    return FreeAllHandles(&g_modelTables.models, nullptr);
}

int DeleteAllModelBases() {
    return FreeAllHandles(&g_modelTables.bases, nullptr);
}

}  // namespace vorna
