/*
 * Implements the engine lock as a recursive lock with a first-come queue. LockEngine takes the
 * lock at once when the caller already holds it or when it is free with nobody queued; otherwise
 * it appends the caller to the queue and sleeps on that entry's event. UnlockEngine drops one
 * level, and on the outermost release frees the lock and sets the event of the queue head. The
 * woken head takes the critical section again and, finding the lock free, leaves the queue and
 * takes it. The record is made on the first LockEngine, and DestroyEngineLock undoes that.
 */
#include "core/lifecycle/engine_lock.h"

#include <cstdint>

#include "platform/os/event.h"
#include "platform/os/thread.h"

namespace vorna {

ENGINELOCK g_engineLock{};

namespace {

constexpr std::int32_t kNoOwner = -1;
constexpr std::uint32_t kFullQueueRetryMs = 1;

void CreateEngineLock(ENGINELOCK& lock) {
    lock.created = 1;
    for (ENGINELOCKWAITER& waiter : lock.queue) {
        waiter.threadId = 0;
        // Manual reset keeps a Set that comes before the waiter reaches Wait, so that wake is not
        // lost; the woken thread clears the event itself.
        waiter.event = new plat::Event(plat::Event::Reset::Manual, false);
    }
    InitLock(&lock.section);
}

void Take(ENGINELOCK& lock, std::int32_t self) {
    ++lock.depth;
    lock.held = 1;
    lock.ownerThreadId = self;
}

// The woken head leaves the queue: the others move up and its event goes to the freed last entry.
void LeaveQueueHead(ENGINELOCK& lock) {
    plat::Event* headEvent = lock.queue[0].event;
    for (int i = 1; i < lock.queueCount; ++i) lock.queue[i - 1] = lock.queue[i];
    // For example, with three queued, entries 1 and 2 move to 0 and 1, and entry 2 takes the
    // head's event, so the count becomes 2 and every entry still owns exactly one event.
    lock.queue[lock.queueCount - 1] = ENGINELOCKWAITER{0, headEvent};
    --lock.queueCount;
}

}  // namespace

void LockEngine() {
    ENGINELOCK& lock = g_engineLock;
    if (lock.created == 0) CreateEngineLock(lock);
    const auto self = static_cast<std::int32_t>(plat::CurrentThreadId());
    for (;;) {
        EnterLock(&lock.section);
        const bool ownedBySelf = lock.ownerThreadId == self;
        // The caller gets the lock at once when it already holds it (the depth then counts the
        // nesting) or when the lock is free and nobody is queued.
        if ((lock.held != 0 && ownedBySelf) || (lock.held == 0 && (lock.queueCount == 0 || ownedBySelf))) {
            Take(lock, self);
            LeaveLock(&lock.section);
            return;
        }
        // A free lock with waiters goes only to the queue head, so a thread arriving just after a
        // release cannot overtake the queue.
        if (lock.held == 0 && static_cast<std::int32_t>(lock.queue[0].threadId) == self) {
            LeaveQueueHead(lock);
            Take(lock, self);
            LeaveLock(&lock.section);
            return;
        }
        // When the queue is full there is no entry to sleep on, so the caller polls again after a
        // short sleep.
        if (lock.queueCount == kEngineLockQueueSize) {
            LeaveLock(&lock.section);
            plat::SleepMilliseconds(kFullQueueRetryMs);
            continue;
        }
        ENGINELOCKWAITER& entry = lock.queue[lock.queueCount++];
        entry.threadId = static_cast<std::uint32_t>(self);
        plat::Event* event = entry.event;
        LeaveLock(&lock.section);
        // After waking, the loop checks the state again under the section; the entry stays in the
        // queue until its thread takes the lock.
        event->Wait(plat::kWaitForever);
        event->Clear();
    }
}

void UnlockEngine() {
    ENGINELOCK& lock = g_engineLock;
    if (lock.created == 0) return;
    plat::Event* wake = nullptr;
    EnterLock(&lock.section);
    // Only the outermost release frees the lock and picks the head to wake; inner releases only
    // lower the depth.
    if (lock.depth == 1) {
        lock.held = 0;
        lock.ownerThreadId = kNoOwner;
        if (lock.queueCount > 0) wake = lock.queue[0].event;
    }
    if (lock.depth > 0) --lock.depth;
    LeaveLock(&lock.section);
    // The event is set after the section is left, and the yield gives the woken thread a chance to
    // run.
    if (wake != nullptr) {
        wake->Set();
        plat::YieldThread();
    }
}

void DestroyEngineLock() {
    ENGINELOCK& lock = g_engineLock;
    if (lock.created == 0) return;
    lock.created = 0;
    for (ENGINELOCKWAITER& waiter : lock.queue) {
        delete waiter.event;
        waiter.event = nullptr;
    }
    DeleteLock(&lock.section);
}

}  // namespace vorna
