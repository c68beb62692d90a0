// An OpenGL 3.3 core context of the device's own, made through EGL on Mesa's surfaceless platform. It has
// no drawable: the device draws into framebuffer objects only and a present hands the pixels to the
// window's surface (gl_window_copy.h), so the driver never asks the window system about a window, and a
// window another client destroyed cannot hand it a size or a visual it never sent. The context serves
// the SDL window the device was made for; once SDL destroyed that window it makes no more calls. Resources
// keep the context alive (shared) so that they can free their objects after the device is gone; the
// context's objects go with it when its last holder lets it go. The contexts share one EGL display, which
// stays up, with the driver and its threads, until EndGlDriver.
#pragma once

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

struct SDL_Window;

namespace plat {

// Terminates the shared EGL display when no context is left, which ends the driver's threads (a test
// program's leak check at exit must find none running); the next context starts it again.
void EndGlDriver();

class GlContext {
  public:
    // Null, with the reason in error, when EGL has no surfaceless platform or no OpenGL 3.3 core.
    static std::shared_ptr<GlContext> Create(SDL_Window* window, std::string* error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Makes this context current on the calling thread; false when its window is gone.
    bool MakeCurrent();
    SDL_Window* Window() const { return window_; }
    // The window while SDL has not destroyed it, else null.
    SDL_Window* LiveWindow() const;
    float MaxAnisotropy() const { return maxAnisotropy_; }
    // A framebuffer for copies (read and draw sides), separate from the device's own.
    GLuint CopyReadFramebuffer() const { return copyFramebuffers_[0]; }
    GLuint CopyDrawFramebuffer() const { return copyFramebuffers_[1]; }
    // Counts texture deletions: a new texture may take a deleted one's name, so a device that remembers
    // which names it bound must forget them when this changes.
    void NoteTextureDeleted() { ++deletedTextures_; }
    unsigned DeletedTextures() const { return deletedTextures_; }

  private:
    GlContext(SDL_Window* window, EGLDisplay display, EGLContext context);
    bool IsCurrent() const;
    void Survey();

    SDL_Window* window_;
    unsigned windowId_;
    EGLDisplay display_;
    EGLContext context_;
    float maxAnisotropy_ = 1.0f;
    GLuint copyFramebuffers_[2] = {0, 0};
    unsigned deletedTextures_ = 0;
};

}  // namespace plat
