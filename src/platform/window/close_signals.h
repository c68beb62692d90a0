// SIGTERM and SIGINT (a session or a service manager ending the program, a shell's kill, Ctrl+C) ask the
// program to close, as the close button of its windows does. The handler only notes the request; the main
// thread's next look at its queue hands it to its windows (sdl_events.cpp). Until a window took it, a
// second signal ends the process at once, as an unhandled one does, so a program that no longer looks at
// its queue can still be stopped.
#pragma once

namespace plat::detail {

// Catches the signals whose action is still the default one: at the start of the video, and again once a
// window took a request. A signal the starting process ignores (as a shell has its background jobs ignore
// SIGINT) stays ignored.
void CatchCloseSignals();
// True once for each request noted since the last call.
bool TakeCloseSignal();

}  // namespace plat::detail
