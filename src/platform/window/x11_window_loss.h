// Windows that another X client destroyed (a task manager's or xdotool's close, XDestroyWindow). X then
// answers every request that names such a window with an error, and Xlib's default error handler ends
// the process. The watcher keeps an error handler that takes the errors naming a window of ours, notes
// that window as lost and lets the process go on; the window's DestroyNotify notes it too. The server is
// never held to keep the window: it may go between any two requests, so a drawing context made for it
// afterwards (SDL's window surface makes one) never exists either, and the error of its free, which
// names the context, is taken as well. The window layer closes each lost window as a close request
// would, so that the program ends in order.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace plat::detail {

// Watches an SDL window that lives on an X display; windows of other video drivers are left alone. The
// error handler joins the chain in front of SDL's own on the first such window.
void WatchForLoss(SDL_Window* window);
// Before SDL destroys the window: a lost window's errors stay taken, since requests made before or during
// its destruction may still be answered.
void StopWatching(SDL_Window* window);
// Notes a watched window as lost when the event is the X event of its destruction.
void NoteDestroyEvent(const SDL_Event& event);
// The SDL window IDs of the windows found lost since the last call, each once.
std::vector<std::uint32_t> TakeLostWindows();

}  // namespace plat::detail
