// The public flat functions of graph loading.
#include <vorna.h>

#include "graphics/load/graph_load.h"

// Forwards to the engine's own form, which captures the current load settings and loads at once or
// as a background job, following the background-loading setting.
int LoadGraphFile(const char* path, int flag) {
    return vorna::LoadGraphFile(path, flag);
}
int LoadGraphFileDivided(const char* path, int count, int columns, int rows, int cellWidth, int cellHeight,
                         int* handles, int flag) {
    return vorna::LoadGraphFileDivided(path, count, columns, rows, cellWidth, cellHeight, handles, flag);
}
