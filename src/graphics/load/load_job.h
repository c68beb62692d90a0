// Background loads: a load record packed into a job with its path made absolute, the images' records and
// (for a divided load) the handle array; and unpacked again on the worker.
#pragma once

#include "graphics/load/graph_load.h"

namespace vorna {

// The record as the job carries it, its pointers aimed at the copies held in the job (or in handles).
struct UNPACKEDLOAD {
    GRAPHLOADPARAMS record;
    PIXELIMAGE color;
    PIXELIMAGE alpha;
    int* handles;  // a divided load's copy of the array, freed by ReleaseUnpackedLoad
};

// Queues the job with callback and counts the load's handles (the graph, or every handle of the array and
// the base graph) as loading before any worker can take it. 0, or -1 (nothing queued) when the path cannot
// be made absolute or the job cannot be made.
int QueueGraphLoadJob(const GRAPHLOADPARAMS* record, int withHandles, ASYNCJOBCALLBACK callback);
void UnpackGraphLoadJob(ASYNCJOB* job, UNPACKEDLOAD* load);
void ReleaseUnpackedLoad(UNPACKEDLOAD* load);

}  // namespace vorna
