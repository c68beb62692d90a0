// A virtual X server of the test's own (Xvfb on the first free display number), and what a user or a
// window manager does to the program's window through it: find the window by its title, give it the
// keyboard and type on it (xdotool's keys through the XTEST extension), look at its pixels, and ask it
// to close, as the title bar's close button does (a WM_DELETE_WINDOW client message).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace vorna::test {

class PrivateXServer {
  public:
    PrivateXServer() = default;
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    ~PrivateXServer();

    // Starts the server and connects to it; false with the reason in error.
    bool Start(std::string* error);
    // The value DISPLAY takes for a client of this server, as ":N".
    const std::string& DisplayName() const { return displayName_; }

    // Whether a viewable top-level window with this title exists now.
    bool HasViewableWindow(const char* title);
    // Sends WM_DELETE_WINDOW to the window with this title; false when there is none.
    bool RequestClose(const char* title);
    // Raises the window with this title and gives it the keyboard focus; false when there is none.
    bool FocusWindow(const char* title);
    // Runs xdotool on this server with the arguments (for instance "keydown", "Right"); false when it
    // fails. Keys go to the window with the focus.
    bool RunXdotool(const std::vector<std::string>& arguments);
    // The window's pixel at (x, y) as 0xRRGGBB; false when there is no such window or pixel.
    bool ReadWindowPixel(const char* title, int x, int y, std::uint32_t* rgb);
    // What the screen shows at (x, y), windows included, as 0xRRGGBB (the root window's pixel).
    bool ReadScreenPixel(int x, int y, std::uint32_t* rgb);
    // The window's pixels from (0, 0), row by row, as 0xRRGGBB; false when there is no such window or area.
    bool ReadWindowPixels(const char* title, int width, int height, std::vector<std::uint32_t>* rgb);

    // The top-level window with this title, or 0 (window ids hold for every client of the server).
    unsigned long FindWindow(const char* title);

  private:
    bool ReadPixel(unsigned long window, int x, int y, std::uint32_t* rgb);
    void Stop();

    pid_t server_ = -1;
    Display* display_ = nullptr;
    std::string displayName_;
};

}  // namespace vorna::test
