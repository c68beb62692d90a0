// An OpenGL 3.3 core context on an SDL window, with what the device learned about it when it was made.
// Resources keep the context alive (shared) so that they can free their objects after the device is
// gone; a context whose window was destroyed frees nothing more (its objects went with it).
#pragma once

#include <memory>
#include <string>

#include <epoxy/gl.h>

struct SDL_Window;

namespace plat {

class GlContext {
  public:
    // Null, with the reason in error, when the window has no OpenGL or the version is below 3.3.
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
    GlContext(SDL_Window* window, void* context);
    void Survey();

    SDL_Window* window_;
    unsigned windowId_;
    void* context_;
    float maxAnisotropy_ = 1.0f;
    GLuint copyFramebuffers_[2] = {0, 0};
    unsigned deletedTextures_ = 0;
};

}  // namespace plat
