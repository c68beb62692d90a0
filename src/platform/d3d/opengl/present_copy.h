// Present's copy of the back buffer onto the window, drawn as one textured rectangle. A framebuffer blit
// that turns the rows over (the window's run bottom-up, the back buffer's top-down) goes through Mesa's
// general draw path, about 0.9 ms a frame at 640 x 480 on llvmpipe; a rectangle whose program only samples
// takes its copy path for a few hundredths of that, with the same pixels: nearest sampling at the centres
// of a same-size copy reads each texel once, and a stretched copy filters as the blit did.
#pragma once

#include <memory>

#include <epoxy/gl.h>

#include "platform/d3d/opengl/gl_context.h"
#include "platform/window/messages.h"

namespace plat {

// What a copy leaves bound, so that the device can keep its record of sent states.
struct PresentCopyBinding {
    GLuint program;
    GLuint sampler;
};

class PresentCopy {
  public:
    explicit PresentCopy(std::shared_ptr<GlContext> context) : context_(std::move(context)) {}
    ~PresentCopy();
    PresentCopy(const PresentCopy&) = delete;
    PresentCopy& operator=(const PresentCopy&) = delete;

    // Draws level 0 of the texture over `placed` (window rows, top-down) of a width x height window into
    // the bound draw framebuffer, with blending, depth, culling and scissor already off. Leaves its
    // program, its own empty vertex array and unit 0 (the texture and a sampler) bound. False, drawing
    // nothing, when its program cannot be made.
    bool Draw(GLuint texture, const Rect& placed, int width, int height, bool filtered,
              PresentCopyBinding* bound);

  private:
    bool MakeObjects();

    std::shared_ptr<GlContext> context_;
    GLuint program_ = 0;
    GLint placedLocation_ = -1;
    GLuint vertexArray_ = 0;
    GLuint samplers_[2] = {0, 0};  // nearest, linear
};

}  // namespace plat
