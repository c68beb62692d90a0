/*
 * Keeps one ARGB image of the window's size and a matching buffer of 32-bit words. ImageFor
 * rebuilds both when the size changes, and ReadInto reads the image into the buffer and converts
 * it into the SDL surface, so ImageFor must first have succeeded for the surface's size.
 */
#include "platform/d3d/opengl/gl_window_copy.h"

#include <SDL.h>

namespace plat {

namespace {

constexpr D3DFORMAT kImageFormat = D3DFMT_A8R8G8B8;
constexpr std::uint32_t kReadFormat = SDL_PIXELFORMAT_ARGB8888;
constexpr int kReadBytesPerPixel = 4;

}  // namespace

GlWindowCopy::GlWindowCopy(std::shared_ptr<GlContext> context) : context_(std::move(context)) {}

GlImage* GlWindowCopy::ImageFor(int width, int height) {
    if (image_ != nullptr && width == width_ && height == height_) return image_.get();
    image_.reset();
    pixels_.clear();
    // For a zero or negative size no image is kept, and ReadInto returns false until a later call
    // makes one.
    if (width <= 0 || height <= 0) return nullptr;
    image_ = GlImage::Create(context_, kImageFormat, width, height, 1);
    if (image_ == nullptr) return nullptr;
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    return image_.get();
}

bool GlWindowCopy::ReadInto(SDL_Surface& surface) {
    if (image_ == nullptr || surface.w != width_ || surface.h != height_) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, context_->CopyReadFramebuffer());
    image_->Attach(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Alignment 1 and a row length of the width pack rows with no padding, width * 4 bytes apart,
    // which is the pitch SDL_ConvertPixels is given.
    glPixelStorei(GL_PACK_ROW_LENGTH, width_);
    glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels_.data());
    return SDL_ConvertPixels(width_, height_, kReadFormat, pixels_.data(), width_ * kReadBytesPerPixel,
                             surface.format->format, surface.pixels, surface.pitch) == 0;
}

}  // namespace plat
