// Packing a load into a background job and reading it back on the worker. Only records travel: the
// caller's file image, bitmap bits and pixel buffers are referenced and must outlive the job. A divided
// load's handle array travels as a copy made when the job is queued, so that the worker has nothing left
// to allocate before it can account for every handle.
#include "graphics/load/load_job.h"

#include <cstring>

#include "core/async/async_workers.h"
#include "core/async/job_params.h"
#include "core/file/full_path.h"
#include "core/memory/tracked_memory.h"
#include "core/thread/lock.h"

namespace vorna {

namespace {

std::size_t HandleBytes(const GRAPHLOADPARAMS* record) {
    return sizeof(int) * static_cast<std::size_t>(record->divCount);
}

// The packed size, or -1 when a part does not fit a job parameter. A null job only measures.
int PackLoad(ASYNCJOB* job, const GRAPHLOADPARAMS* record, const char* fullPath, const int* handles) {
    int offset = 0;
    if (PutJobParamBlock(job, &offset, record, sizeof(*record)) != 0) return -1;
    if (PutJobParamPointer(job, &offset, handles) != 0) return -1;
    if (PutJobParamString(job, &offset, fullPath) != 0) return -1;
    for (const PIXELIMAGE* image : {record->colorImage, record->alphaImage}) {
        if (image != nullptr && PutJobParamBlock(job, &offset, image, sizeof(*image)) != 0) return -1;
    }
    return offset;
}

void CountAsLoading(const GRAPHLOADPARAMS* record, int withHandles, int jobIndex) {
    if (withHandles == 0) {
        AddGraphPendingLoad(record->graph, jobIndex);
        return;
    }
    for (int i = 0; i < record->divCount; ++i) AddGraphPendingLoad(record->handles[i], jobIndex);
    AddGraphPendingLoad(record->baseGraph, jobIndex);
}

}  // namespace

int QueueGraphLoadJob(const GRAPHLOADPARAMS* record, int withHandles, ASYNCJOBCALLBACK callback) {
    // The worker may run with another current directory; the path it is given stands on its own.
    char fullPath[kHostPathBytes] = {};
    if (record->path != nullptr && ResolveFullPath(record->path, fullPath, nullptr) != 0) return -1;
    const char* path = record->path != nullptr ? fullPath : nullptr;
    const int bytes = PackLoad(nullptr, record, path, nullptr);
    if (bytes < 0) return -1;
    int* handles = nullptr;
    if (withHandles != 0) {
        handles = static_cast<int*>(AllocTrackedMemory(HandleBytes(record), "", __LINE__));
        if (handles == nullptr) return -1;
        std::memcpy(handles, record->handles, HandleBytes(record));
    }
    ASYNCJOB* job = AllocateAsyncJob(bytes);
    if (job == nullptr) {
        FreeTrackedMemory(handles);
        return -1;
    }
    PackLoad(job, record, path, handles);
    job->callback = callback;
    // Holding the queue's lock keeps a worker from taking the job before its graphs count as loading.
    EnterLock(&g_asyncLoad.lock);
    const int queued = QueueAsyncJob(job);
    if (queued == 0) CountAsLoading(record, withHandles, job->index);
    LeaveLock(&g_asyncLoad.lock);
    if (queued != 0) {
        FreeTrackedMemory(handles);
        FreeTrackedMemory(job);
        return -1;
    }
    return 0;
}

void UnpackGraphLoadJob(ASYNCJOB* job, UNPACKEDLOAD* load) {
    *load = UNPACKEDLOAD{};
    int offset = 0;
    std::memcpy(&load->record, GetJobParamBlock(job, &offset), sizeof(load->record));
    GRAPHLOADPARAMS& record = load->record;
    load->handles = static_cast<int*>(GetJobParamPointer(job, &offset));
    if (load->handles != nullptr) record.handles = load->handles;
    record.path = GetJobParamString(job, &offset);
    if (record.colorImage != nullptr) {
        std::memcpy(&load->color, GetJobParamBlock(job, &offset), sizeof(load->color));
        record.colorImage = &load->color;
    }
    if (record.alphaImage != nullptr) {
        std::memcpy(&load->alpha, GetJobParamBlock(job, &offset), sizeof(load->alpha));
        record.alphaImage = &load->alpha;
    }
}

void ReleaseUnpackedLoad(UNPACKEDLOAD* load) {
    FreeTrackedMemory(load->handles);
    load->handles = nullptr;
}

}  // namespace vorna
