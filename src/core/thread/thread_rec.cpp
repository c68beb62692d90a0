/*
 * Wraps a platform thread in a THREADREC. CreateThreadRec builds the thread object in tracked
 * memory and starts it on StartThreadRec, which stores the record in a thread-local and suspends
 * itself until ResumeThreadRec. The callback then runs with the record. The handle is released
 * from another thread by CloseThreadHandle or from the thread itself by ReleaseOwnThreadHandle;
 * both clear record->thread, so HasThreadHandle then reads 0.
 */
#include "core/thread/thread_rec.h"

#include <new>

#include "core/memory/tracked_memory.h"
#include "platform/os/thread.h"

namespace vorna {
namespace {

// The record of the calling thread, so that SuspendSelf needs no argument.
thread_local THREADREC* t_currentRecord = nullptr;

// Pairs with the placement new in CreateThreadRec: the destructor runs explicitly before the
// tracked block is freed.
void DestroyThread(plat::Thread* thread) {
    thread->~Thread();
    FreeTrackedMemory(thread);
}

}  // namespace

int CreateThreadRec(THREADREC* record, THREADCALLBACK callback, void* parameter) {
    record->callback = callback;
    record->parameter = parameter;
    // Cleared first so that a failed creation leaves a record that HasThreadHandle reports as
    // having no handle.
    record->thread = nullptr;
    record->threadId = 0;
    void* block = AllocTrackedMemory(sizeof(plat::Thread), "", 0);
    if (block == nullptr) return -1;
    plat::Thread* thread = new (block) plat::Thread();
    // Stored before Start, since the new thread reads record->thread in StartThreadRec to suspend
    // itself.
    record->thread = thread;
    if (!thread->Start(StartThreadRec, record)) {
        record->thread = nullptr;
        DestroyThread(thread);
        return -1;
    }
    record->threadId = thread->Id();
    return 0;
}

void StartThreadRec(void* record) {
    THREADREC* self = static_cast<THREADREC*>(record);
    // Set before suspending so that a later SuspendSelf from inside the callback finds this
    // record.
    t_currentRecord = self;
    self->thread->SuspendSelf();
    self->callback(self, self->parameter);
}

int CloseThreadHandle(THREADREC* record) {
    // Refused when called from the record's own thread; ReleaseOwnThreadHandle is the call for
    // that case.
    if (record->thread == nullptr || record->threadId == plat::CurrentThreadId()) return -1;
    DestroyThread(record->thread);
    record->thread = nullptr;
    return 0;
}

int ReleaseOwnThreadHandle(THREADREC* record) {
    if (record->thread == nullptr || record->threadId != plat::CurrentThreadId()) return -1;
    // Destroyed from its own thread, a thread object lets the thread run on detached.
    DestroyThread(record->thread);
    record->thread = nullptr;
    return 0;
}

int HasThreadHandle(const THREADREC* record) {
    return record->thread != nullptr ? 1 : 0;
}

int SetThreadLevel(THREADREC* record, int level) {
    if (record->thread == nullptr) return -1;
    switch (level) {
        case THREADLEVEL_LOWEST:
            record->thread->SetPriority(plat::ThreadPriority::Lowest);
            break;
        case THREADLEVEL_BELOW_NORMAL:
            record->thread->SetPriority(plat::ThreadPriority::BelowNormal);
            break;
        case THREADLEVEL_NORMAL:
            record->thread->SetPriority(plat::ThreadPriority::Normal);
            break;
        case THREADLEVEL_HIGHEST:
            record->thread->SetPriority(plat::ThreadPriority::Highest);
            break;
        default:
            break;
    }
    return 0;
}

std::uint32_t GetThreadRecId(const THREADREC* record) {
    return record->threadId;
}

int SuspendSelf() {
    if (t_currentRecord == nullptr) return -1;
    t_currentRecord->thread->SuspendSelf();
    return 0;
}

int ResumeThreadRec(THREADREC* record) {
    if (record->thread == nullptr) return -1;
    // Any positive result from Resume collapses to 1.
    return record->thread->Resume() > 0 ? 1 : 0;
}

int WaitMilliseconds(int ms) {
    // A zero or negative wait becomes a zero-length sleep.
    plat::SleepMilliseconds(ms > 0 ? static_cast<std::uint32_t>(ms) : 0);
    return 0;
}

}  // namespace vorna
