// The engine's image readers. Each takes a source positioned at the start of the data and a zero-filled
// image, and returns 0 when it recognised the data and filled the image (which then owns its pixels),
// -1 otherwise with nothing left allocated. None closes the source.
#pragma once

#include "core/file/stream.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna {

int ReadBmpImage(STREAMSOURCE* source, PIXELIMAGE* image);
int ReadJpegImage(STREAMSOURCE* source, PIXELIMAGE* image);
int ReadPngImage(STREAMSOURCE* source, PIXELIMAGE* image);
int ReadBgraImage(STREAMSOURCE* source, PIXELIMAGE* image);
int ReadTgaImage(STREAMSOURCE* source, PIXELIMAGE* image);
int ReadDdsImage(STREAMSOURCE* source, PIXELIMAGE* image);

}  // namespace vorna
