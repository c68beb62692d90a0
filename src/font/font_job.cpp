// The background form of font creation. The face travels as the record keeps it (kFontFaceBytes with its
// terminator), so that a background font is built from the same name as a synchronous one.
#include "font/font_job.h"

#include <cstring>

#include "core/async/async_workers.h"
#include "core/async/job_params.h"
#include "core/memory/tracked_memory.h"
#include "core/thread/lock.h"
#include "font/font_system.h"

namespace vorna {
namespace {

// The packed size; a null job only measures.
int PackFontCreation(ASYNCJOB* job, const FONTCACHESETTINGS* settings, int handle, const FONTDESIGN& design) {
    int offset = 0;
    PutJobParamBlock(job, &offset, settings, sizeof(*settings));
    PutJobParamInt(job, &offset, handle);
    PutJobParamString(job, &offset, design.face);
    for (const int value :
         {design.size, design.thickness, design.kind, design.charCodeType, design.edgeSize, design.italic})
        PutJobParamInt(job, &offset, value);
    return offset;
}

}  // namespace

int QueueFontCreationJob(const FONTCACHESETTINGS* settings, int handle, const FONTDESIGN& design) {
    char face[kFontFaceBytes] = {};
    FONTDESIGN kept = design;
    if (design.face != nullptr) {
        std::strncpy(face, design.face, kFontFaceBytes - 1);
        kept.face = face;
    }
    ASYNCJOB* job = AllocateAsyncJob(PackFontCreation(nullptr, settings, handle, kept));
    if (job == nullptr) return -1;
    PackFontCreation(job, settings, handle, kept);
    job->callback = RunFontCreationJob;
    // Holding the queue's lock keeps a worker from taking the job before the handle counts as loading.
    EnterLock(&g_asyncLoad.lock);
    const int queued = QueueAsyncJob(job);
    if (queued == 0) AddPendingLoad(&g_fontSystem.table, handle, job->index);
    LeaveLock(&g_asyncLoad.lock);
    if (queued != 0) FreeTrackedMemory(job);
    return queued;
}

int RunFontCreationJob(ASYNCJOB* job) {
    int offset = 0;
    FONTCACHESETTINGS settings{};
    std::memcpy(&settings, GetJobParamBlock(job, &offset), sizeof(settings));
    const int handle = GetJobParamInt(job, &offset);
    FONTDESIGN design{};
    design.face = GetJobParamString(job, &offset);
    for (int* value : {&design.size, &design.thickness, &design.kind, &design.charCodeType, &design.edgeSize,
                       &design.italic})
        *value = GetJobParamInt(job, &offset);
    const int result = BuildFont(&settings, handle, design, 1);
    // A handle cannot be freed while its own job counts as loading it, so a failed build ends it here.
    // Under the table's lock a thread that waits for the load (freeing every font at shut-down) sees the
    // load end only together with the handle, and so never tears the table down under this job.
    HANDLETABLE* table = &g_fontSystem.table;
    EnterLock(&table->lock);
    RemovePendingLoad(table, handle);
    if (result != 0) FreeHandle(table, handle);
    LeaveLock(&table->lock);
    return 0;
}

}  // namespace vorna
