// The one road every image file takes: the file and stream operations in force are captured in a
// load-parameter record, the data is opened as a stream source, the readers are tried in order, and
// the result is a pixel image (optionally mirrored or laid out as a bitmap), with an optional alpha
// image named with "_a" before the extension or given in memory.
#pragma once

#include <cstdint>

#include "core/file/file_system.h"
#include "core/file/stream.h"
#include "graphics/image/image_layer.h"
#include "graphics/pixel/dib_image.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna {

struct IMAGELOADPARAMS {
    IMAGEREADER userReaders[kMaxUserImageReaders];
    std::int32_t userReaderCount;
    FILESYSTEMOPS fileSystemOps;
    STREAMOPS fileStreamOps;
    STREAMOPS memoryStreamOps;
};

inline constexpr int ALPHASOURCE_FILE = 0;    // the "_a" file next to the colour file
inline constexpr int ALPHASOURCE_MEMORY = 1;  // the alpha image given in memory

int CopyUserImageReaders(IMAGELOADPARAMS* params);
int FillImageLoadParams(IMAGELOADPARAMS* params);

// 0 when a reader accepted the data, -1 when none did. The source is rewound before each reader.
int TryImageReaders(const IMAGELOADPARAMS* params, STREAMSOURCE* source, PIXELIMAGE* image);

// With bitmap output the header block (allocated here) and the bits go to the caller and the image is
// not filled; otherwise the image, which owns its pixels.
int LoadPixelImageWithParams(const IMAGELOADPARAMS* params, const char* path, const void* data,
                             std::int32_t size, int fromMemory, int bitmap, int mirror, PIXELIMAGE* image,
                             DIBINFO** header, void** bits);
int LoadPixelImageOrDib(const char* path, const void* data, std::int32_t size, int fromMemory, int bitmap,
                        int mirror, PIXELIMAGE* image, DIBINFO** header, void** bits);
int LoadPixelImage(const char* path, const void* data, std::int32_t size, int fromMemory, PIXELIMAGE* image,
                   int mirror);

// 0 when colour and alpha were loaded, 1 when only the colour image was, -1 when the colour image failed.
int LoadImagePairWithParams(const IMAGELOADPARAMS* params, const char* path, const void* data,
                            std::int32_t size, int fromMemory, const void* alphaData, std::int32_t alphaSize,
                            int alphaSource, PIXELIMAGE* color, PIXELIMAGE* alpha, int mirror);
int LoadImagePair(const char* path, const void* data, std::int32_t size, int fromMemory,
                  const void* alphaData, std::int32_t alphaSize, int alphaSource, PIXELIMAGE* color,
                  PIXELIMAGE* alpha, int mirror);

// Writes the alpha file's name ("_a" before the last dot) into name, which holds kMaxPath bytes.
// -1 when the result would not fit.
int MakeAlphaFileName(char* name, const char* fileName);

}  // namespace vorna
