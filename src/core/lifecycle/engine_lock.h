// The engine-wide lock taken by InitializeEngine, HandleMessages and TerminateEngine: recursive for its
// owner, first come first served for everyone else. It lives at the tail of the window state.
#pragma once

namespace vorna {

void LockEngine();
void UnlockEngine();
// Closes the waiters' events and the critical section when the lock was made; the next LockEngine makes
// it again.
void DestroyEngineLock();

}  // namespace vorna
