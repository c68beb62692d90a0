// Graphs that show a rectangle of another graph without copying, and graphs made empty for a size.
#include <cstring>

#include "core/async/async_workers.h"
#include "core/async/job_params.h"
#include "core/async/job_queue.h"
#include "core/lifecycle/inactive_wait.h"
#include "core/memory/tracked_memory.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/graph/graph_record.h"
#include "graphics/graph/graph_restore.h"

namespace vorna {

namespace {

// Writes the job's parameters in the order RunEmptyGraphJob reads them: settings block, graph,
// width, height, ignored, alpha. Called first with no job, it yields the byte count the job is
// allocated with.
int PackEmptyGraphJob(ASYNCJOB* job, const GRAPHCREATESETTINGS* settings, int graph, int width, int height,
                      int ignored) {
    int bytes = 0;
    PutJobParamBlock(job, &bytes, settings, sizeof(*settings));
    PutJobParamInt(job, &bytes, graph);
    PutJobParamInt(job, &bytes, width);
    PutJobParamInt(job, &bytes, height);
    PutJobParamInt(job, &bytes, ignored);
    PutJobParamInt(job, &bytes, settings->emptyGraphAlpha);
    return bytes;
}

int QueueEmptyGraphJob(const GRAPHCREATESETTINGS* settings, int graph, int width, int height, int ignored) {
    ASYNCJOB* job = AllocateAsyncJob(PackEmptyGraphJob(nullptr, settings, graph, width, height, ignored));
    if (job == nullptr) return -1;
    PackEmptyGraphJob(job, settings, graph, width, height, ignored);
    job->callback = RunEmptyGraphJob;
    // Holding the queue's lock keeps a worker from taking the job before the graph counts as loading.
    EnterLock(&g_asyncLoad.lock);
    const int queued = QueueAsyncJob(job);
    // The handle counts as loading only once the job is queued.
    if (queued == 0) AddGraphPendingLoad(graph, job->index);
    LeaveLock(&g_asyncLoad.lock);
    // Only a job that failed to queue is freed here.
    if (queued != 0) FreeTrackedMemory(job);
    return queued;
}

}  // namespace

// The data argument is unused; the restore record names the file or the source graph, along with
// the current no-restore flag.
int SetGraphRestoreSource(int graph, const char* fileName, const void* /*data*/, int sourceGraph,
                          int acceptLoading) {
    const std::int32_t noRestore = GetNoRestoreDataFlag();
    GRAPHRESTORESOURCE source{};
    source.path = fileName;
    source.sourceGraph = sourceGraph;
    return StoreGraphRestoreData(&noRestore, graph, source, acceptLoading);
}

int ShareGraphSourceRegion(int sourceGraph, int newGraph, int x, int y, int width, int height,
                           int acceptLoading) {
    GRAPHRECORD* from = GetGraphEntry(sourceGraph, acceptLoading);
    GRAPHRECORD* to = GetGraphEntry(newGraph, acceptLoading);
    // Both records must exist, and the source must have storage to share.
    if (from == nullptr || to == nullptr || from->source == nullptr) return -1;
    to->source = from->source;
    // The storage is now shared by one more record.
    ++to->source->refCount;
    SetGraphRestoreSource(newGraph, nullptr, nullptr, sourceGraph, acceptLoading);
    // Offsets add up, so a sub-graph of a sub-graph points into the first storage: source x 16
    // plus x 4 gives 20.
    to->firstImageX = from->firstImageX + x;
    to->firstImageY = from->firstImageY + y;
    to->sourceX = from->sourceX + x;
    to->sourceY = from->sourceY + y;
    to->width = width;
    to->height = height;
    return BuildGraphTiles(newGraph, acceptLoading);
}

int DeriveGraphRegion(int newGraph, int x, int y, int width, int height, int sourceGraph, int acceptLoading) {
    // With drawing off, it succeeds without making anything.
    if (g_drawState.noDraw != 0) return 0;
    const GRAPHRECORD* from = GetGraphEntry(sourceGraph, acceptLoading);
    if (from == nullptr || x < 0 || y < 0 || x >= from->width || y >= from->height) return -1;
    if (width <= 0 || height <= 0) return -1;
    // The size is cut at the source's edge: width 100, x 80 and a request of 50 give 20.
    if (width > from->width - x) width = from->width - x;
    if (height > from->height - y) height = from->height - y;
    return ShareGraphSourceRegion(sourceGraph, newGraph, x, y, width, height, acceptLoading);
}

int CreateSubGraphNoWait(int x, int y, int width, int height, int sourceGraph, int acceptLoading) {
    const int graph = AllocateGraphHandle();
    if (graph < 0) return -1;
    if (DeriveGraphRegion(graph, x, y, width, height, sourceGraph, acceptLoading) != 0) {
        // The handle allocated here is removed when deriving fails.
        RemoveGraphHandle(graph);
        return -1;
    }
    return graph;
}

int CreateSubGraph(int x, int y, int width, int height, int sourceGraph) {
    return CreateSubGraphNoWait(x, y, width, height, sourceGraph, 0);
}

int RunEmptyGraphJob(ASYNCJOB* job) {
    int offset = 0;
    GRAPHCREATESETTINGS settings{};
    // Reads the parameters back in the order PackEmptyGraphJob wrote them.
    std::memcpy(&settings, GetJobParamBlock(job, &offset), sizeof(settings));
    const int graph = GetJobParamInt(job, &offset);
    const int width = GetJobParamInt(job, &offset);
    const int height = GetJobParamInt(job, &offset);
    const int ignored = GetJobParamInt(job, &offset);
    const int alpha = GetJobParamInt(job, &offset);
    // Passes 1 as the last argument where the direct path passes acceptLoading; at this point the
    // graph still counts as loading.
    const int result = AllocateGraphStorage(&settings, graph, width, height, ignored, alpha, 0, 0, -1, 1);
    RemoveGraphPendingLoad(graph);
    // A handle cannot be deleted while its own job counts as loading it, so a failed build ends it here.
    if (result != 0) RemoveGraphHandle(graph);
    // Always returns 0; a failed build shows only in the removed handle.
    return 0;
}

int CreateEmptyGraph(const GRAPHCREATESETTINGS* settings, int width, int height, int ignored,
                     int inBackground, int acceptLoading) {
    // Only the main thread pumps the window's messages.
    if (acceptLoading == 0) WaitIfWindowInactive();
    const int graph = AllocateGraphHandle();
    if (graph < 0) return -1;
    // Only a non-loading call queues the job, and the handle is returned before its storage
    // exists.
    if (inBackground != 0 && acceptLoading == 0) {
        if (QueueEmptyGraphJob(settings, graph, width, height, ignored) != 0) {
            // A job that could not be queued leaves the handle removed here.
            RemoveGraphHandle(graph);
            return -1;
        }
        return graph;
    }
    if (AllocateGraphStorage(settings, graph, width, height, ignored, settings->emptyGraphAlpha, 0, 0, -1,
                             acceptLoading) != 0) {
        // Most storage failures delete the handle already; one whose pieces could not be built does not.
        RemoveGraphHandle(graph);
        return -1;
    }
    return graph;
}

}  // namespace vorna
