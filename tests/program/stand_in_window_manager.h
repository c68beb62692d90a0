// The part of a desktop's window manager that the activation tests need, as a client of the test's X
// server: it minimises a window that asks for it (the ICCCM WM_CHANGE_STATE request: the window is
// unmapped, its WM_STATE becomes iconic and its _NET_WM_STATE hidden), brings a minimised window back
// as a task bar does, and takes the keyboard focus to a window of its own as when the user turns to
// another program. Requests are served while the test polls (Serve).
#pragma once

#include <string>
#include <vector>

#include "private_x_server.h"

namespace vorna::test {

class StandInWindowManager {
  public:
    explicit StandInWindowManager(PrivateXServer& server) : server_(server) {}
    StandInWindowManager(const StandInWindowManager&) = delete;
    StandInWindowManager& operator=(const StandInWindowManager&) = delete;
    ~StandInWindowManager();

    // Connects and starts listening for the windows' requests; false with the reason in error.
    bool Start(std::string* error);
    // Serves the requests that arrived since the last call.
    void Serve();
    // Whether the window asked to be minimised (also when it has gone since).
    bool WasAskedToMinimise(unsigned long window) const;
    // Whether the window with this title is minimised now: not viewable and iconic in its WM_STATE.
    bool IsMinimised(const char* title);
    // Maps the window with this title again if minimised, raises it and gives it the keyboard focus.
    bool Activate(const char* title);
    // Gives the keyboard focus to a window of the manager's own, away from every program.
    void TakeFocus();

  private:
    void Minimise(unsigned long window);
    void SetIconic(unsigned long window, bool iconic);

    PrivateXServer& server_;
    Display* display_ = nullptr;
    unsigned long ownWindow_ = 0;
    std::vector<unsigned long> askedToMinimise_;
};

}  // namespace vorna::test
