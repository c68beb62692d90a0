// Loading images through the reader table, from files or memory, alone or with their alpha image.
#include "graphics/image/image_load.h"

#include <cstring>

#include "core/memory/tracked_memory.h"
#include "core/string/char_code.h"
#include "graphics/image/image_readers.h"
#include "graphics/pixel/pixel_image_ops.h"

namespace vorna {

namespace {

// User readers are always tried before these, in this order; the null entry is what ends the walk
// in TryImageReaders.
constexpr IMAGEREADER kDefaultReaders[] = {ReadBmpImage, ReadJpegImage, ReadPngImage, ReadBgraImage,
                                           ReadTgaImage, ReadDdsImage,  nullptr};
// sizeof counts the terminating NUL, so it is 3: MakeAlphaFileName's length bound therefore
// already includes room for the NUL.
constexpr char kAlphaSuffix[] = "_a";

// Each reader is given a rewound source and a zero-filled image, as the readers expect, so a
// reader that consumed bytes or wrote fields before refusing cannot affect the next one.
bool TryReader(IMAGEREADER reader, STREAMSOURCE* source, PIXELIMAGE* image) {
    source->ops.seek(source->stream, 0, kSeekStart);
    std::memset(image, 0, sizeof(*image));
    return reader(source, image) == 0;
}

// The opened data: a memory stream is closed through its own operations, a file stream through the
// file-system table it was opened with.
struct OPENEDSOURCE {
    STREAMSOURCE source{};
    bool fromMemory = false;
    // CloseSource checks this and clears it, so the second CloseSource in LoadPixelImageWithParams
    // does nothing when the source was already closed early.
    bool open = false;
};

// Returns false when no stream came back, including a file load with a null path.
bool OpenSource(const IMAGELOADPARAMS* params, const char* path, const void* data, std::int32_t size,
                int fromMemory, OPENEDSOURCE* opened) {
    opened->fromMemory = fromMemory != 0;
    if (opened->fromMemory) {
        opened->source.ops = params->memoryStreamOps;
        opened->source.stream = OpenMemoryStream(data, size);
    } else {
        opened->source.ops = params->fileStreamOps;
        opened->source.stream = path ? params->fileSystemOps.open(path, 0, 1, 0) : 0;
    }
    opened->open = opened->source.stream != 0;
    return opened->open;
}

void CloseSource(const IMAGELOADPARAMS* params, OPENEDSOURCE* opened) {
    if (!opened->open) return;
    if (opened->fromMemory) {
        opened->source.ops.close(opened->source.stream);
    } else {
        params->fileSystemOps.close(opened->source.stream);
    }
    opened->open = false;
}

// Lays the image out as a bitmap for the caller; the image's own pixels are released or handed over.
int HandOverAsDib(PIXELIMAGE* image, DIBINFO** header, void** bits) {
    if (DecodeDxtPixelImage(image) != 0) {
        FreePixelImage(image);
        return -1;
    }
    // The header is zeroed before conversion fills it; it goes to the caller only on success, and
    // is released here on failure.
    auto* info = static_cast<DIBINFO*>(AllocTrackedMemoryZeroed(sizeof(DIBINFO), "", 0));
    const int result = info ? ConvertPixelImageToDib(image, info, bits, 0, 0) : -1;
    // A result of 1 or -1 releases the image's pixels here; on 0 they are not freed, which is how
    // they are handed over through bits.
    if (result == 1 || result == -1) FreePixelImage(image);
    if (result == -1) {
        FreeTrackedMemory(info);
        return -1;
    }
    *header = info;
    return 0;
}

}  // namespace

// At most kMaxUserImageReaders entries are copied, but the full count is stored, so
// TryImageReaders caps the walk again: a count of 12 copies 10 and stores 12, and only 10 are
// tried.
int CopyUserImageReaders(IMAGELOADPARAMS* params) {
    const int count = g_imageLayer.userReaderCount;
    for (int i = 0; i < count && i < kMaxUserImageReaders; ++i)
        params->userReaders[i] = g_imageLayer.userReaders[i];
    params->userReaderCount = count;
    return 0;
}

// The operation tables are copied by value, so the record holds the tables in force at this call.
int FillImageLoadParams(IMAGELOADPARAMS* params) {
    CopyUserImageReaders(params);
    params->fileSystemOps = *GetFileSystemOps();
    params->fileStreamOps = *GetFileStreamOps();
    params->memoryStreamOps = *GetMemoryStreamOps();
    return 0;
}

// The first reader that accepts wins; null user slots are skipped, and on total failure the image
// is left zero-filled.
int TryImageReaders(const IMAGELOADPARAMS* params, STREAMSOURCE* source, PIXELIMAGE* image) {
    std::memset(image, 0, sizeof(*image));
    for (int i = 0; i < params->userReaderCount && i < kMaxUserImageReaders; ++i) {
        if (params->userReaders[i] && TryReader(params->userReaders[i], source, image)) return 0;
    }
    for (const IMAGEREADER* reader = kDefaultReaders; *reader; ++reader) {
        if (TryReader(*reader, source, image)) return 0;
    }
    std::memset(image, 0, sizeof(*image));
    return -1;
}

int LoadPixelImageWithParams(const IMAGELOADPARAMS* params, const char* path, const void* data,
                             std::int32_t size, int fromMemory, int bitmap, int mirror, PIXELIMAGE* image,
                             DIBINFO** header, void** bits) {
    OPENEDSOURCE opened;
    if (!OpenSource(params, path, data, size, fromMemory, &opened)) return -1;
    PIXELIMAGE loaded;
    const int found = TryImageReaders(params, &opened.source, &loaded);
    // A memory stream is closed as soon as the readers are done; a file stream stays open through
    // mirroring and bitmap conversion and is closed at the end, unless no reader accepted the
    // data.
    if (found != 0 || opened.fromMemory) CloseSource(params, &opened);
    if (found != 0) return -1;
    // Mirroring happens only for mirror == 1 and only after DXT data decodes; if decoding fails,
    // the image is returned unmirrored without an error.
    if (mirror == 1 && DecodeDxtPixelImage(&loaded) == 0) MirrorPixelImageHorizontally(&loaded);
    int result = 0;
    if (bitmap) {
        result = HandOverAsDib(&loaded, header, bits);
    } else {
        *image = loaded;
    }
    CloseSource(params, &opened);
    return result;
}

int LoadPixelImageOrDib(const char* path, const void* data, std::int32_t size, int fromMemory, int bitmap,
                        int mirror, PIXELIMAGE* image, DIBINFO** header, void** bits) {
    IMAGELOADPARAMS params{};
    FillImageLoadParams(&params);
    return LoadPixelImageWithParams(&params, path, data, size, fromMemory, bitmap, mirror, image, header,
                                    bits);
}

int LoadPixelImage(const char* path, const void* data, std::int32_t size, int fromMemory, PIXELIMAGE* image,
                   int mirror) {
    return LoadPixelImageOrDib(path, data, size, fromMemory, 0, mirror, image, nullptr, nullptr);
}

int LoadImagePairWithParams(const IMAGELOADPARAMS* params, const char* path, const void* data,
                            std::int32_t size, int fromMemory, const void* alphaData, std::int32_t alphaSize,
                            int alphaSource, PIXELIMAGE* color, PIXELIMAGE* alpha, int mirror) {
    // A failed colour load is the only -1; every alpha failure after this returns 1 with the
    // colour image already owned by the caller.
    if (LoadPixelImageWithParams(params, path, data, size, fromMemory, 0, mirror, color, nullptr, nullptr) !=
        0) {
        return -1;
    }
    if (alphaSource == ALPHASOURCE_MEMORY) {
        // The alpha image is always read from memory here, with no path, whatever fromMemory says
        // about the colour image.
        return LoadPixelImageWithParams(params, nullptr, alphaData, alphaSize, 1, 0, mirror, alpha, nullptr,
                                        nullptr) == 0
                   ? 0
                   : 1;
    }
    // A colour image from memory has no file name to put the alpha name next to.
    if (alphaSource != ALPHASOURCE_FILE || fromMemory || !path) return 1;
    // Sized to kMaxPath, the bound MakeAlphaFileName checks against.
    char alphaName[kMaxPath];
    if (MakeAlphaFileName(alphaName, path) != 0) return 1;
    return LoadPixelImageWithParams(params, alphaName, nullptr, 0, 0, 0, mirror, alpha, nullptr, nullptr) == 0
               ? 0
               : 1;
}

int LoadImagePair(const char* path, const void* data, std::int32_t size, int fromMemory,
                  const void* alphaData, std::int32_t alphaSize, int alphaSource, PIXELIMAGE* color,
                  PIXELIMAGE* alpha, int mirror) {
    IMAGELOADPARAMS params{};
    FillImageLoadParams(&params);
    return LoadImagePairWithParams(&params, path, data, size, fromMemory, alphaData, alphaSize, alphaSource,
                                   color, alpha, mirror);
}

// Example: "tex/wall.bmp" has length 12 and its last dot at index 8, so "tex/wall" is copied, "_a"
// is added, then ".bmp" with its NUL, giving "tex/wall_a.bmp" (15 bytes). Without a dot, the stem
// is the whole name and "_a" goes at the end.
int MakeAlphaFileName(char* name, const char* fileName) {
    const std::size_t length = std::strlen(fileName);
    // The name, the two suffix bytes and the NUL must all fit, so length + 3 may not exceed
    // kMaxPath.
    if (length + sizeof(kAlphaSuffix) > kMaxPath) return -1;
    const char* dot = std::strrchr(fileName, '.');
    const std::size_t stem = dot ? static_cast<std::size_t>(dot - fileName) : length;
    // The stem is walked a whole character at a time so that no double-byte character is split.
    const int type = GetCharCodeType();
    std::size_t copied = 0;
    // The walk stops at the first character boundary at or past the stem, so the suffix always
    // lands after a whole character.
    while (copied < stem) {
        const int bytes = CharByteCount(fileName + copied, type);
        copied += static_cast<std::size_t>(bytes);
    }
    std::memcpy(name, fileName, copied);
    std::memcpy(name + copied, kAlphaSuffix, sizeof(kAlphaSuffix) - 1);
    // The +1 carries the terminating NUL along with the extension.
    std::memcpy(name + copied + sizeof(kAlphaSuffix) - 1, fileName + copied, length - copied + 1);
    return 0;
}

}  // namespace vorna
