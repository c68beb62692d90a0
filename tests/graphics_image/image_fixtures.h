// Image files made by the tests themselves: BMP, TGA, DDS and BGRA byte by byte, PNG through libpng and
// JPEG through libjpeg, all in memory; plus running one reader over a memory block.
#pragma once

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>
#include <cstdio>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/file/stream.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "graphics/image/image_readers.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna::test {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
inline void Append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// A BMP file: 40-byte header (its colours-used field counts the table), the given colour table (or masks) and
// the given pixel data.
inline Bytes MakeBmp(int width, int height, int bitCount, std::uint32_t compression, const Bytes& table,
                     const Bytes& pixels) {
    Bytes out = {'B', 'M'};
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(table.size());
    Put32(out, offset + static_cast<std::uint32_t>(pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bitCount));
    Put32(out, compression);
    for (int i = 0; i < 3; ++i) Put32(out, 0);
    Put32(out, bitCount <= 8 ? static_cast<std::uint32_t>(table.size() / 4) : 0);  // colours used
    Put32(out, 0);
    Append(out, table);
    Append(out, pixels);
    return out;
}

// A colour table of 0x00RRGGBB values with a non-zero fourth byte, which readers must clear.
inline Bytes ColorTable(std::initializer_list<std::uint32_t> colors) {
    Bytes out;
    for (std::uint32_t c : colors) Put32(out, c | 0x5A000000);
    return out;
}

inline Bytes MakeTgaHeader(int type, int width, int height, int pixelBits, int descriptor, int mapType = 0,
                           int mapFirst = 0, int mapLength = 0, int mapBits = 0, int idLength = 0) {
    Bytes out = {static_cast<std::uint8_t>(idLength), static_cast<std::uint8_t>(mapType),
                 static_cast<std::uint8_t>(type)};
    Put16(out, static_cast<std::uint32_t>(mapFirst));
    Put16(out, static_cast<std::uint32_t>(mapLength));
    out.push_back(static_cast<std::uint8_t>(mapBits));
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(width));
    Put16(out, static_cast<std::uint32_t>(height));
    out.push_back(static_cast<std::uint8_t>(pixelBits));
    out.push_back(static_cast<std::uint8_t>(descriptor));
    return out;
}

inline Bytes TgaFooter() {
    Bytes out;
    Put32(out, 0);
    Put32(out, 0);
    const char signature[] = "TRUEVISION-XFILE.";
    out.insert(out.end(), signature, signature + sizeof(signature));
    return out;
}

struct DdsLayout {
    int width = 4, height = 4;
    std::uint32_t flags = 0x1007;
    std::uint32_t pitch = 0;
    std::uint32_t mipCount = 0;
    std::uint32_t pixelFlags = 0x4;
    std::uint32_t fourCc = 0;
    std::uint32_t rgbBits = 0;
    std::uint32_t masks[4] = {};
    std::uint32_t caps = 0x1000;
};

inline std::uint32_t FourCc(const char* text) {
    std::uint32_t v;
    std::memcpy(&v, text, 4);
    return v;
}

inline Bytes MakeDds(const DdsLayout& s, const Bytes& data) {
    Bytes out = {'D', 'D', 'S', ' '};
    Put32(out, 124);
    Put32(out, s.flags);
    Put32(out, static_cast<std::uint32_t>(s.height));
    Put32(out, static_cast<std::uint32_t>(s.width));
    Put32(out, s.pitch);
    Put32(out, 0);
    Put32(out, s.mipCount);
    for (int i = 0; i < 11; ++i) Put32(out, 0);
    Put32(out, 32);
    Put32(out, s.pixelFlags);
    Put32(out, s.fourCc);
    Put32(out, s.rgbBits);
    for (std::uint32_t m : s.masks) Put32(out, m);
    Put32(out, s.caps);
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    Append(out, data);
    return out;
}

inline Bytes MakeBgra(std::uint32_t depth, int width, int height, const Bytes& pixels) {
    Bytes out = {'B', 'G', 'R', 'A'};
    Put32(out, depth);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    Append(out, pixels);
    return out;
}

struct PngLayout {
    int width = 0, height = 0;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    Bytes transparency;  // tRNS: alpha per palette entry
    bool greyTransparency = false;
    png_color_16 transparentGrey{};
};

inline void AppendPngData(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// rows holds the packed rows as libpng expects them (big-endian 16-bit samples).
inline Bytes MakePng(const PngLayout& s, const std::vector<Bytes>& rows) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendPngData, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), s.bitDepth,
                 s.colorType, s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty()) {
        png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
    }
    if (!s.transparency.empty()) {
        png_set_tRNS(png, info, s.transparency.data(), static_cast<int>(s.transparency.size()), nullptr);
    }
    if (s.greyTransparency) {
        png_color_16 grey = s.transparentGrey;
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    for (const Bytes& row : rows) pointers.push_back(const_cast<png_bytep>(row.data()));
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Where chunks may be spliced into a file made by MakePng: past the signature and IHDR, and before IEND.
inline constexpr std::size_t kPngHeaderEnd = 8 + 4 + 4 + 13 + 4;
inline constexpr std::size_t kPngEndChunkSize = 4 + 4 + 4;

inline void PutBigEndian32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A chunk's length and type alone: what a file cut short after a chunk's start holds of it.
inline Bytes PngChunkStart(const char* type, std::uint32_t length) {
    Bytes out;
    PutBigEndian32(out, length);
    out.insert(out.end(), type, type + 4);
    return out;
}

// A whole chunk: length, type, data and the CRC over type and data.
inline Bytes PngChunk(const char* type, const Bytes& data) {
    Bytes out = PngChunkStart(type, static_cast<std::uint32_t>(data.size()));
    Append(out, data);
    uLong crc = crc32(0, out.data() + 4, 4);
    crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    PutBigEndian32(out, static_cast<std::uint32_t>(crc));
    return out;
}

inline Bytes SplicePng(const Bytes& png, std::size_t at, const Bytes& chunks) {
    Bytes out(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(at));
    Append(out, chunks);
    out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(at), png.end());
    return out;
}

struct JpegLayout {
    int width = 0, height = 0;
    int components = 3;  // 1 grey, 3 RGB, 4 CMYK
    bool progressive = false;
    int quality = 95;
};

// pixels: components bytes a pixel, rows top to bottom.
inline Bytes MakeJpeg(const JpegLayout& s, const Bytes& pixels) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(s.width);
    info.image_height = static_cast<JDIMENSION>(s.height);
    info.input_components = s.components;
    info.in_color_space = s.components == 1 ? JCS_GRAYSCALE : s.components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, s.quality, TRUE);
    if (s.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(s.width) * s.components;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Runs one reader over a memory block as the dispatcher would; the stream is closed afterwards.
inline int ReadFromMemory(int (*reader)(STREAMSOURCE*, PIXELIMAGE*), const Bytes& data, PIXELIMAGE* image) {
    STREAMSOURCE source{*GetMemoryStreamOps(),
                        OpenMemoryStream(data.data(), static_cast<std::int32_t>(data.size()))};
    std::memset(image, 0, sizeof(*image));
    const int result = reader(&source, image);
    source.ops.close(source.stream);
    return result;
}

// A reader test's image: freed before each read and after the test, which must leave no block behind. A
// test that opens the log leaves it as it found it, so that later tests stay as silent as they were.
class ReaderTest : public testing::Test {
  protected:
    void SetUp() override {
        liveBlocks_ = g_trackedMemory.liveCount;
        savedLog_ = g_logFile;
    }
    void TearDown() override {
        FreePixelImage(&image_);
        EXPECT_EQ(g_trackedMemory.liveCount, liveBlocks_) << "blocks leaked";
        g_logFile = savedLog_;
    }
    int Read(int (*reader)(STREAMSOURCE*, PIXELIMAGE*), const Bytes& file) {
        FreePixelImage(&image_);
        return ReadFromMemory(reader, file, &image_);
    }

    PIXELIMAGE image_{};
    int liveBlocks_ = 0;
    LOGFILESTATE savedLog_{};
};

inline void WriteFile(const std::string& path, const Bytes& data) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

inline std::uint32_t PixelAt(const PIXELIMAGE& image, int x, int y) {
    const int bytes = image.format.bytesPerPixel;
    const std::uint8_t* p = static_cast<const std::uint8_t*>(image.pixels) + y * image.pitch + x * bytes;
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint32_t{p[i]} << (8 * i);
    return v;
}

}  // namespace vorna::test
