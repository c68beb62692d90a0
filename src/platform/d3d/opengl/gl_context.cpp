#include "platform/d3d/opengl/gl_context.h"

#include <SDL.h>

#include "platform/window/window.h"

namespace plat {

namespace {

constexpr int kMajorVersion = 3;
constexpr int kMinorVersion = 3;

// SDL makes the context from the window's attributes as the X server reports them, and trusts them: a
// window another client destroyed would hand it garbage, so no client may destroy it meanwhile.
void* MakeSdlContext(SDL_Window* window, std::string* error) {
    const WindowHold hold(window);
    if (hold.Lost()) {
        *error = "the window was destroyed";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kMajorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kMinorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    void* context = SDL_GL_CreateContext(window);
    if (context == nullptr) *error = SDL_GetError();
    return context;
}

}  // namespace

std::shared_ptr<GlContext> GlContext::Create(SDL_Window* window, std::string* error) {
    if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0) {
        *error = "the window was made without OpenGL";
        return nullptr;
    }
    void* context = MakeSdlContext(window, error);
    if (context == nullptr) return nullptr;
    std::shared_ptr<GlContext> made(new GlContext(window, context));
    if (epoxy_gl_version() < kMajorVersion * 10 + kMinorVersion || epoxy_is_desktop_gl() == 0) {
        *error = "OpenGL 3.3 core is not available";
        return nullptr;
    }
    made->Survey();
    return made;
}

GlContext::GlContext(SDL_Window* window, void* context)
    : window_(window), windowId_(SDL_GetWindowID(window)), context_(context) {}

GlContext::~GlContext() {
    if (MakeCurrent()) glDeleteFramebuffers(2, copyFramebuffers_);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

SDL_Window* GlContext::LiveWindow() const {
    return SDL_GetWindowFromID(windowId_) == window_ ? window_ : nullptr;
}

bool GlContext::MakeCurrent() {
    if (LiveWindow() == nullptr) return false;
    // Another context may have been made current by someone else (SDL's own renderer, for one).
    if (SDL_GL_GetCurrentContext() == context_) return true;
    return SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0;
}

void GlContext::Survey() {
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);
    }
    glGenFramebuffers(2, copyFramebuffers_);
}

}  // namespace plat
