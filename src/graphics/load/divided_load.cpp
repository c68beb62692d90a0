// Divided loads: one image cut into a grid of graphs. A base graph of the whole image is built first and
// each cell shows its rectangle of it; the base handle goes once the cells stand, its storage living on in
// them. A load either gives every handle of the array its cell or leaves none of the handles it made.
#include <cstring>

#include "core/lifecycle/inactive_wait.h"
#include "core/lifecycle/run_state.h"
#include "core/log/log.h"
#include "graphics/load/graph_build.h"
#include "graphics/load/graph_load.h"
#include "graphics/load/load_images.h"
#include "graphics/load/load_job.h"

namespace vorna {

namespace {

// Every handle asked for must have a cell of the grid, and the grid must have cells.
bool GridHoldsCount(const GRAPHLOADPARAMS* record) {
    // A zero or negative column count, row count or cell size refuses the grid.
    if (record->divColumns <= 0 || record->divRows <= 0 || record->cellWidth <= 0 || record->cellHeight <= 0)
        return false;
    // Multiplied in 64 bits so the product cannot overflow int. 4 columns by 3 rows hold up to 12
    // handles, so 13 is refused.
    return static_cast<std::int64_t>(record->divColumns) * record->divRows >= record->divCount;
}

bool MakeHandles(GRAPHLOADPARAMS* record) {
    // Zeroed first so that, when an allocation fails part way, RemoveMadeHandles removes only the
    // handles above 0.
    std::memset(record->handles, 0, sizeof(int) * static_cast<std::size_t>(record->divCount));
    for (int i = 0; i < record->divCount; ++i) {
        record->handles[i] = AllocateGraphHandle();
        if (record->handles[i] < 0) return false;
    }
    // Comes last; if an earlier allocation failed, baseGraph is still -1 and is not removed.
    record->baseGraph = AllocateGraphHandle();
    return record->baseGraph >= 0;
}

bool AnyHandleLoading(const GRAPHLOADPARAMS* record) {
    for (int i = 0; i < record->divCount; ++i) {
        // One existing handle still loading refuses the whole request.
        if (IsGraphLoading(record->handles[i]) == 1) return true;
    }
    return false;
}

void RemoveMadeHandles(const GRAPHLOADPARAMS* record) {
    for (int i = 0; i < record->divCount; ++i) {
        if (record->handles[i] > 0) RemoveGraphHandle(record->handles[i]);
    }
    if (record->baseGraph > 0) RemoveGraphHandle(record->baseGraph);
}

int FailDividedLoad(const GRAPHLOADPARAMS* record) {
    // Existing handles are never removed on failure; only the handles this load made go.
    if (record->existing == 0) RemoveMadeHandles(record);
    return -1;
}

}  // namespace

int LoadGraphFileDivided(const char* path, int count, int columns, int rows, int cellWidth, int cellHeight,
                         int* handles, int flag) {
    // Flag 0 asks for storage flag 1; mirroring is off.
    return RequestDividedGraphLoad(path, count, columns, rows, cellWidth, cellHeight, handles,
                                   flag == 0 ? 1 : 0, 0);
}

int RequestDividedGraphLoad(const char* path, int count, int columns, int rows, int cellWidth, int cellHeight,
                            int* handles, int storageFlag, int mirror) {
    GRAPHLOADPARAMS record{};
    // The load starts from the current default settings and runs in the background when background
    // loading is on.
    FillGraphLoadParams(&record);
    return StartDividedGraphFileLoad(&record, 0, path, count, columns, rows, cellWidth, cellHeight, handles,
                                     storageFlag, mirror, GetBackgroundLoading());
}

int StartDividedGraphFileLoad(const GRAPHLOADPARAMS* record, int existing, const char* path, int count,
                              int columns, int rows, int cellWidth, int cellHeight, int* handles,
                              int storageFlag, int mirror, int async) {
    // Only the settings are taken from record; every other field starts zeroed and is filled from
    // the arguments.
    GRAPHLOADPARAMS load{};
    load.imageParams = record->imageParams;
    load.movieParam = record->movieParam;
    load.build = record->build;
    load.noRestoreData = record->noRestoreData;
    load.existing = existing;
    load.path = path;
    load.divCount = count;
    load.divColumns = columns;
    load.divRows = rows;
    load.cellWidth = cellWidth;
    load.cellHeight = cellHeight;
    load.handles = handles;
    load.storageFlag = storageFlag;
    load.mirror = mirror;
    return StartDividedGraphLoad(&load, async);
}

int StartDividedGraphLoad(GRAPHLOADPARAMS* record, int async) {
    WaitIfWindowInactive();
    // A count of 0 fails without a log, while a negative count is logged below.
    if (record->divCount == 0) return -1;
    // Set before any failure path, so cleanup never removes a base graph this call did not make.
    record->baseGraph = -1;
    if (record->divCount < 0 || record->handles == nullptr || !GridHoldsCount(record)) {
        WriteLogFormat("分割数 %d が横 %d 縦 %d ( %d x %d ) の分割に収まりません in LoadGraphFileDivided",
                       record->divCount, record->divColumns, record->divRows, record->cellWidth,
                       record->cellHeight);
        return -1;
    }
    // New handles are made, or existing handles are refused while any of them is loading.
    if (record->existing == 0 ? !MakeHandles(record) : AnyHandleLoading(record))
        return FailDividedLoad(record);
    if (async != 0) {
        // Once queued, the job does the rest of the work and the cleanup; a failed queue cleans up
        // here.
        return QueueGraphLoadJob(record, 1, RunDividedGraphLoadJob) == 0 ? 0 : FailDividedLoad(record);
    }
    if (LoadDividedGraphsNow(record, 0) != 0) return FailDividedLoad(record);
    // The cells now hold the base graph's storage, so only its handle is removed.
    if (record->existing == 0) RemoveGraphHandle(record->baseGraph);
    return 0;
}

int RunDividedGraphLoadJob(ASYNCJOB* job) {
    UNPACKEDLOAD load;
    UnpackGraphLoadJob(job, &load);
    const GRAPHLOADPARAMS& record = load.record;
    const int result = LoadDividedGraphsNow(&load.record, 1);
    // Pending-load marks are cleared from every handle before any handle is removed.
    RemoveGraphPendingLoad(record.baseGraph);
    for (int i = 0; i < record.divCount; ++i) RemoveGraphPendingLoad(record.handles[i]);
    // The handles could not be removed while they counted as loading; the job ends them here.
    if (record.existing == 0) {
        RemoveGraphHandle(record.baseGraph);
        if (result != 0) RemoveMadeHandles(&record);
    }
    // Released last, because record refers into load.
    ReleaseUnpackedLoad(&load);
    return 0;
}

int LoadDividedGraphsNow(GRAPHLOADPARAMS* record, int inJob) {
    LOADIMAGES images;
    // A failed image read or build ends in LogFailedFileLoad, whose value is returned.
    if (MakeLoadImages(&images, record) < 0) return LogFailedFileLoad(record);
    const int result = CreateDivGraphFromGraphImage(
        &record->build, record->existing, record->baseGraph, images.colorInUse, images.alphaInUse,
        record->divCount, record->divColumns, record->divRows, record->cellWidth, record->cellHeight,
        record->handles, record->storageFlag, record->mirror, inJob);
    if (result == 0) {
        // The first cell keeps restore data with -1 as its source, and every later cell names the
        // first cell as its source.
        KeepLoadRestoreData(record, &images, record->handles[0], -1, inJob);
        for (int i = 1; i < record->divCount; ++i)
            KeepLoadRestoreData(record, &images, record->handles[i], record->handles[0], inJob);
    }
    // The images are dropped whether the build succeeded or not.
    DropLoadImages(&images, record);
    return result == 0 ? 0 : LogFailedFileLoad(record);
}

}  // namespace vorna
