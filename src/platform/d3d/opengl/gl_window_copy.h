// Where a present puts the frame: an image of the window's size (row 0 at the window's top, as in every
// image of the device) that the back buffer is scaled into, read back into SDL's window surface, which
// SDL then shows with the window system's own copy (on X, an image put on SDL's connection). OpenGL never
// draws to the window itself: a window another client destroyed makes SDL's requests fail, which the
// window layer's error handler takes, and leaves the driver nothing to ask about. Under llvmpipe the read
// of a 640 x 480 window costs a fraction of a millisecond.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d/opengl/gl_context.h"
#include "platform/d3d/opengl/gl_image.h"

struct SDL_Surface;

namespace plat {

class GlWindowCopy {
  public:
    explicit GlWindowCopy(std::shared_ptr<GlContext> context);

    // The image of a window of this size, made anew when the size changed; null when OpenGL cannot make
    // it. The context is current.
    GlImage* ImageFor(int width, int height);
    // Reads the image (which must be of the surface's size) into the surface, in the surface's pixel
    // format; false when SDL cannot convert to it.
    bool ReadInto(SDL_Surface& surface);

  private:
    std::shared_ptr<GlContext> context_;
    std::unique_ptr<GlImage> image_;
    int width_ = 0;
    int height_ = 0;
    // The image's pixels as 32-bit ARGB words, on their way to the surface.
    std::vector<std::uint32_t> pixels_;
};

}  // namespace plat
