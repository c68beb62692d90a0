#include "platform/d3d/opengl/gl_context.h"

#include <SDL.h>

#include <mutex>

namespace plat {

namespace {

constexpr int kMajorVersion = 3;
constexpr int kMinorVersion = 3;
constexpr const char* kSurfacelessPlatform = "EGL_MESA_platform_surfaceless";
constexpr const char* kContextWithoutSurface = "EGL_KHR_surfaceless_context";
constexpr const char* kContextWithoutConfig = "EGL_KHR_no_config_context";

// The display every context is made on. Once made it stays: terminating it unloads the driver, and a
// device made anew (a change of screen mode) would start it again. EndGlDriver ends it.
struct SharedDisplay {
    std::mutex mutex;
    EGLDisplay display = EGL_NO_DISPLAY;
    int contexts = 0;
};

SharedDisplay& Shared() {
    static SharedDisplay* shared = new SharedDisplay;  // contexts may end after static objects
    return *shared;
}

// Null, with the reason in error, where EGL or its surfaceless platform is missing.
EGLDisplay InitializeSurfacelessDisplay(std::string* error) {
    if (!epoxy_has_egl() || !epoxy_has_egl_extension(EGL_NO_DISPLAY, kSurfacelessPlatform)) {
        *error = "EGL has no surfaceless platform";
        return EGL_NO_DISPLAY;
    }
    const EGLDisplay display =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) != EGL_TRUE) {
        *error = "the surfaceless EGL display cannot be initialised";
        return EGL_NO_DISPLAY;
    }
    if (!epoxy_has_egl_extension(display, kContextWithoutSurface) ||
        !epoxy_has_egl_extension(display, kContextWithoutConfig)) {
        *error = "EGL makes no context without a surface";
        eglTerminate(display);
        return EGL_NO_DISPLAY;
    }
    return display;
}

EGLDisplay AcquireDisplay(std::string* error) {
    SharedDisplay& shared = Shared();
    std::lock_guard lock(shared.mutex);
    if (shared.display == EGL_NO_DISPLAY) shared.display = InitializeSurfacelessDisplay(error);
    if (shared.display == EGL_NO_DISPLAY) return EGL_NO_DISPLAY;
    ++shared.contexts;
    return shared.display;
}

void ReleaseDisplay() {
    SharedDisplay& shared = Shared();
    std::lock_guard lock(shared.mutex);
    --shared.contexts;
}

// The context draws into framebuffer objects only, so it needs no surface configuration.
EGLContext MakeEglContext(EGLDisplay display, std::string* error) {
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        *error = "EGL offers no OpenGL";
        return EGL_NO_CONTEXT;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        kMajorVersion,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        kMinorVersion,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    const EGLContext context =
        eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) *error = "OpenGL 3.3 core is not available";
    return context;
}

}  // namespace

void EndGlDriver() {
    SharedDisplay& shared = Shared();
    std::lock_guard lock(shared.mutex);
    if (shared.display == EGL_NO_DISPLAY || shared.contexts > 0) return;
    eglTerminate(shared.display);
    shared.display = EGL_NO_DISPLAY;
}

std::shared_ptr<GlContext> GlContext::Create(SDL_Window* window, std::string* error) {
    if (window == nullptr) {
        *error = "there is no window";
        return nullptr;
    }
    const EGLDisplay display = AcquireDisplay(error);
    if (display == EGL_NO_DISPLAY) return nullptr;
    const EGLContext context = MakeEglContext(display, error);
    if (context == EGL_NO_CONTEXT) {
        ReleaseDisplay();
        return nullptr;
    }
    std::shared_ptr<GlContext> made(new GlContext(window, display, context));
    if (!made->MakeCurrent()) {
        *error = "the OpenGL context cannot be made current";
        return nullptr;
    }
    if (epoxy_gl_version() < kMajorVersion * 10 + kMinorVersion || epoxy_is_desktop_gl() == 0) {
        *error = "OpenGL 3.3 core is not available";
        return nullptr;
    }
    made->Survey();
    return made;
}

GlContext::GlContext(SDL_Window* window, EGLDisplay display, EGLContext context)
    : window_(window), windowId_(SDL_GetWindowID(window)), display_(display), context_(context) {}

GlContext::~GlContext() {
    if (MakeCurrent()) glDeleteFramebuffers(2, copyFramebuffers_);
    // A context current on this thread would only be marked for deletion.
    if (IsCurrent()) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    ReleaseDisplay();
}

SDL_Window* GlContext::LiveWindow() const {
    return SDL_GetWindowFromID(windowId_) == window_ ? window_ : nullptr;
}

bool GlContext::IsCurrent() const {
    // The current context EGL reports is the one of the thread's bound API.
    return eglBindAPI(EGL_OPENGL_API) == EGL_TRUE && eglGetCurrentContext() == context_;
}

bool GlContext::MakeCurrent() {
    if (LiveWindow() == nullptr) return false;
    // Another context may have been made current by someone else (SDL's own, for one).
    if (IsCurrent()) return true;
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

void GlContext::Survey() {
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);
    }
    glGenFramebuffers(2, copyFramebuffers_);
}

}  // namespace plat
