// Internal to the media-graph path: a file opened for decoding. Containers that only hold still images
// (the media libraries read image files as one-picture streams) are refused, and while the stream
// information is read no decoder may make a picture larger than the caller allows.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdint>

#include "platform/codec/media_graph.h"

namespace plat {

// The opened container with its stream information into *format (which the caller closes in any case):
// None; PictureTooLarge when the container declares a video stream past the cap (the stream information
// could not be read then); else NoMovingPicture when the file does not open, is a still-image container,
// or its streams cannot be read.
MediaRenderFailure OpenMediaInput(const char* path, std::int64_t maxPixels, AVFormatContext** format);

bool IsWithinPixelCap(std::int64_t width, std::int64_t height, std::int64_t maxPixels);

// Whether a stream is a moving picture: video, and not a picture attached to the file (cover art).
bool IsMovingPictureStream(const AVStream* stream);

}  // namespace plat
