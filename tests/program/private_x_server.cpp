/*
 * Starts a private Xvfb server in a child process and opens an Xlib connection to it. The server
 * reports its display number through a pipe named with -displayfd. The queries then find windows
 * by title through a depth-first walk of the window tree and act on them: sending a close request,
 * raising and focusing, or reading pixels. xdotool also runs against the same display. Every query
 * uses the connection that Start opened. Stop, which the destructor calls, closes that connection
 * before ending the server.
 */
#include "private_x_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace vorna::test {

namespace {

constexpr int kStartTimeoutMs = 20000;
// The buffer's size, including room for the terminating byte, so at most 15 digits fit before the
// newline.
constexpr int kScreenNumberDigits = 16;

// A window may go away between finding it and asking about it; that is an answer, not a failure that
// should end the test process (Xlib's default handler exits).
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The title of a window as its WM_NAME holds it; empty when it has none.
std::string TitleOf(Display* display, Window window) {
    char* name = nullptr;
    // XFetchName returns 0 when the window has no WM_NAME.
    if (XFetchName(display, window, &name) == 0 || name == nullptr) return {};
    std::string title(name);
    XFree(name);
    return title;
}

Window FindByTitle(Display* display, Window parent, const char* title) {
    // The window itself is checked before any of its children, so the first match in depth-first
    // order wins.
    if (TitleOf(display, parent) == title) return parent;
    Window root = 0;
    Window grandParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // The query fails when the window has gone, and that subtree then counts as not found.
    if (XQueryTree(display, parent, &root, &grandParent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) found = FindByTitle(display, children[i], title);
    if (children != nullptr) XFree(children);
    return found;
}

// Reads the display number Xvfb writes once it accepts clients.
bool ReadDisplayNumber(int fd, std::string* number) {
    char buffer[kScreenNumberDigits] = {};
    std::size_t used = 0;
    // Reading one byte at a time consumes nothing past the newline, and each byte waits up to the
    // start timeout. For example, "1\n" gives "1" and true, while a lone "\n" gives false.
    while (used + 1 < sizeof(buffer)) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, kStartTimeoutMs) <= 0) return false;
        const ssize_t got = read(fd, buffer + used, 1);
        if (got <= 0) return false;
        if (buffer[used] == '\n') {
            *number = std::string(buffer, used);
            return used > 0;
        }
        ++used;
    }
    return false;
}

}  // namespace

PrivateXServer::~PrivateXServer() {
    Stop();
}

bool PrivateXServer::Start(std::string* error) {
    int channel[2] = {-1, -1};
    if (pipe(channel) != 0) {
        *error = "no pipe for the display number";
        return false;
    }
    // The child inherits this descriptor across fork and exec, so Xvfb can write to it by number.
    const std::string writeEnd = std::to_string(channel[1]);
    const char* const arguments[] = {"Xvfb",    "-displayfd", writeEnd.c_str(), "-nolisten", "tcp",
                                     "-screen", "0",          "800x600x24",     nullptr};
    server_ = fork();
    if (server_ == 0) {
        close(channel[0]);
        // The server's output is sent to /dev/null.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp(arguments[0], const_cast<char* const*>(arguments));
        // Exit code 127 marks an exec failure.
        _exit(127);
    }
    // Once the parent has closed its own write end, a child that exits without writing yields end
    // of file instead of a full timeout.
    close(channel[1]);
    std::string number;
    // A failed fork leaves server_ negative, and no number is read.
    const bool started = server_ > 0 && ReadDisplayNumber(channel[0], &number);
    close(channel[0]);
    if (!started) {
        *error = "Xvfb did not start (is the xvfb package installed?)";
        return false;
    }
    displayName_ = ":" + number;
    // The handler is process-wide and is set before the connection opens.
    XSetErrorHandler(IgnoreXError);
    display_ = XOpenDisplay(displayName_.c_str());
    if (display_ == nullptr) {
        *error = "cannot connect to Xvfb on " + displayName_;
        return false;
    }
    return true;
}

void PrivateXServer::Stop() {
    // The connection is closed before the server it talks to is ended.
    if (display_ != nullptr) XCloseDisplay(display_);
    display_ = nullptr;
    if (server_ <= 0) return;
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
    // Resetting to -1 makes a later Stop, such as the destructor's, do nothing.
    server_ = -1;
}

unsigned long PrivateXServer::FindWindow(const char* title) {
    return FindByTitle(display_, DefaultRootWindow(display_), title);
}

bool PrivateXServer::HasViewableWindow(const char* title) {
    const Window window = FindWindow(title);
    XWindowAttributes attributes{};
    // IsViewable needs the window and every one of its ancestors to be mapped.
    return window != 0 && XGetWindowAttributes(display_, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

bool PrivateXServer::RequestClose(const char* title) {
    const Window window = FindWindow(title);
    if (window == 0) return false;
    XEvent event;
    std::memset(&event, 0, sizeof(event));
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // The ICCCM close request is a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, and the
    // window's own client decides what to do with it.
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the event goes to the client that made the window.
    const Status sent = XSendEvent(display_, window, False, NoEventMask, &event);
    // Flushing sends the request before returning.
    XFlush(display_);
    return sent != 0;
}

bool PrivateXServer::FocusWindow(const char* title) {
    const Window window = FindWindow(title);
    if (window == 0) return false;
    XRaiseWindow(display_, window);
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    // XSync waits until the server has handled both requests. Any errors go to IgnoreXError, so
    // the call still returns true if the window vanished.
    XSync(display_, False);
    return true;
}

bool PrivateXServer::RunXdotool(const std::vector<std::string>& arguments) {
    std::vector<const char*> command{"xdotool"};
    for (const std::string& argument : arguments) command.push_back(argument.c_str());
    command.push_back(nullptr);
    const pid_t tool = fork();
    if (tool == 0) {
        // DISPLAY is set only in the child, pointing xdotool at this server.
        setenv("DISPLAY", displayName_.c_str(), 1);
        execvp(command[0], const_cast<char* const*>(command.data()));
        _exit(127);
    }
    int status = 0;
    // The call succeeds only when xdotool exits normally with 0, so an exec failure's 127 counts
    // as failure.
    return tool > 0 && waitpid(tool, &status, 0) == tool && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PrivateXServer::ReadWindowPixel(const char* title, int x, int y, std::uint32_t* rgb) {
    const Window window = FindWindow(title);
    return window != 0 && ReadPixel(window, x, y, rgb);
}

bool PrivateXServer::ReadScreenPixel(int x, int y, std::uint32_t* rgb) {
    return ReadPixel(DefaultRootWindow(display_), x, y, rgb);
}

bool PrivateXServer::ReadPixel(unsigned long window, int x, int y, std::uint32_t* rgb) {
    // A 1x1 image at (x, y) is read; the call returns null when that point cannot be read.
    XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    *rgb = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return true;
}

bool PrivateXServer::ReadWindowPixels(const char* title, int width, int height,
                                      std::vector<std::uint32_t>* rgb) {
    const Window window = FindWindow(title);
    if (window == 0) return false;
    // The whole width by height block is read from the window's origin.
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    // The output is cleared only after the image was read, so a failed call leaves it as it was.
    // Pixels are stored row by row, at index y * width + x.
    rgb->clear();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            rgb->push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return true;
}

}  // namespace vorna::test
