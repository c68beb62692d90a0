// Decoding speed of the engine's PNG and JPEG readers against a bare libpng / libjpeg decode of the same
// 1024 x 1024 file in the same run, and the converting copy between R5G6B5 and A8R8G8B8. Rates are in
// pixels per second (items); the target for each reader is within 1.15x of the bare decode.
#include <benchmark/benchmark.h>
#include <png.h>

#include <jpeglib.h>
#include <cstdio>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/file/stream.h"
#include "graphics/image/image_load.h"
#include "graphics/image/image_readers.h"
#include "softrender/pixel/pixel_copy.h"
#include "softrender/pixel/pixel_image.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Both sides of the picture share one constant, so the encoders, the decode buffers and the pixel
// counts always agree; kPixels is 1,048,576 and is reported as the items of every run, so each
// rate reads as pixels per second.
constexpr int kSide = 1024;
constexpr std::int64_t kPixels = std::int64_t{kSide} * kSide;

// Smooth gradients with a little noise: compresses like a photograph or a drawn background, not like
// a flat colour.
Bytes MakeRgbPicture() {
    // Three bytes a pixel in R, G, B order: red ramps with x / 4, green with y / 4 and blue with
    // (x + y) / 8, each plus noise 0 to 7 from bits 16 to 18 of a fixed-seed generator. Values
    // wrap at a byte, e.g. x = 1023 with noise 7 gives 255 + 7 = 262, stored as 6. The seed is
    // fixed, so PNG and JPEG encode the same picture.
    Bytes rgb(static_cast<std::size_t>(kPixels) * 3);
    std::uint32_t seed = 1;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            seed = seed * 1103515245 + 12345;
            const int noise = static_cast<int>((seed >> 16) & 7);
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * kSide + x) * 3];
            p[0] = static_cast<std::uint8_t>((x / 4 + noise) & 0xFF);
            p[1] = static_cast<std::uint8_t>((y / 4 + noise) & 0xFF);
            p[2] = static_cast<std::uint8_t>(((x + y) / 8 + noise) & 0xFF);
        }
    }
    return rgb;
}

// libpng write callback: the I/O pointer is the byte vector given to png_set_write_fn, and each
// piece of encoded output is appended to it in order.
void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

const Bytes& PngFile() {
    // Encoded once, on the first call, and kept for the program's life, so no benchmark times the
    // encoding: an 8-bit RGB, non-interlaced file written one 3072-byte row at a time.
    static const Bytes file = [] {
        const Bytes rgb = MakeRgbPicture();
        Bytes out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, AppendPng, nullptr);
        png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kSide; ++y) png_write_row(png, &rgb[static_cast<std::size_t>(y) * kSide * 3]);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return out;
    }();
    return file;
}

const Bytes& JpegFile() {
    static const Bytes file = [] {
        const Bytes rgb = MakeRgbPicture();
        // Quality 90 over the same RGB picture. jpeg_mem_dest lets libjpeg allocate and grow the
        // output buffer; the result is copied into the vector and that buffer is freed.
        jpeg_compress_struct info{};
        jpeg_error_mgr error{};
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = kSide;
        info.image_height = kSide;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            // JSAMPROW is a non-const pointer, so the const source row is cast to fit;
            // next_scanline gives the row to hand over next.
            JSAMPROW row =
                const_cast<JSAMPROW>(&rgb[static_cast<std::size_t>(info.next_scanline) * kSide * 3]);
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        Bytes out(buffer, buffer + size);
        std::free(buffer);
        return out;
    }();
    return file;
}

void RunEngineReader(benchmark::State& state, int (*reader)(vorna::STREAMSOURCE*, vorna::PIXELIMAGE*),
                     const Bytes& file) {
    // Each iteration opens a fresh memory stream over the same bytes, so every decode starts at
    // the file's first byte, and both the image and the stream are released inside the loop. The
    // engine's allocation of the image is therefore timed, while the bare decoders write into
    // buffers made once.
    for (auto _ : state) {
        vorna::STREAMSOURCE source{
            *vorna::GetMemoryStreamOps(),
            vorna::OpenMemoryStream(file.data(), static_cast<std::int32_t>(file.size()))};
        vorna::PIXELIMAGE image{};
        if (reader(&source, &image) != 0) state.SkipWithError("the reader refused the file");
        benchmark::DoNotOptimize(image.pixels);
        vorna::FreePixelImage(&image);
        source.ops.close(source.stream);
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

void RunEngineLoad(benchmark::State& state, const Bytes& file) {
    // Goes through LoadPixelImage from the file's bytes in memory rather than calling one reader,
    // so the rate includes choosing the reader.
    for (auto _ : state) {
        vorna::PIXELIMAGE image{};
        if (vorna::LoadPixelImage(nullptr, file.data(), static_cast<std::int32_t>(file.size()), 1, &image,
                                  0) != 0) {
            state.SkipWithError("no reader accepted the file");
        }
        benchmark::DoNotOptimize(image.pixels);
        vorna::FreePixelImage(&image);
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

// Read cursor over a whole encoded file, held by libpng as its I/O pointer.
struct MemoryReader {
    const Bytes* file;
    std::size_t position;
};

// libpng read callback: copies the next `length` bytes from the cursor and moves it on by that
// many.
void ReadPngFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    std::memcpy(out, reader->file->data() + reader->position, length);
    reader->position += length;
}

void BM_PngBareLibpng(benchmark::State& state) {
    const Bytes& file = PngFile();
    Bytes pixels(static_cast<std::size_t>(kPixels) * 3);
    std::vector<png_bytep> rows(kSide);
    // Row pointers into one packed buffer, 3072 bytes apart, set up once outside the timed loop.
    for (int y = 0; y < kSide; ++y) rows[y] = &pixels[static_cast<std::size_t>(y) * kSide * 3];
    for (auto _ : state) {
        MemoryReader reader{&file, 0};
        // The read struct is made and destroyed each iteration, so the bare decode pays its set-up
        // as the engine reader does.
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_read_fn(png, &reader, ReadPngFromMemory);
        png_read_info(png, info);
        // png_set_bgr must come before png_read_update_info, or the B, G, R output order is not
        // applied to the rows.
        png_set_bgr(png);
        png_read_update_info(png, info);
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_JpegBareLibjpeg(benchmark::State& state) {
    const Bytes& file = JpegFile();
    Bytes pixels(static_cast<std::size_t>(kPixels) * 3);
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr error{};
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        // This 3-component file decodes to 3 bytes a pixel, so row y starts at y * 3072 in the
        // buffer; rows are read one at a time.
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = &pixels[static_cast<std::size_t>(info.output_scanline) * kSide * 3];
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_PngEngineReader(benchmark::State& state) {
    RunEngineReader(state, vorna::ReadPngImage, PngFile());
}
void BM_JpegEngineReader(benchmark::State& state) {
    RunEngineReader(state, vorna::ReadJpegImage, JpegFile());
}
// The whole dispatch: the readers before the accepting one refuse the data first.
void BM_PngEngineLoad(benchmark::State& state) {
    RunEngineLoad(state, PngFile());
}
void BM_JpegEngineLoad(benchmark::State& state) {
    RunEngineLoad(state, JpegFile());
}

// Builds a pixel format from a depth and channel masks, one bit set per channel bit.
vorna::PIXELFORMAT Format(int depth, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    vorna::PIXELFORMAT f;
    vorna::MakeFormatFromMasks(&f, depth, r, g, b, a, 0, 0, 0);
    return f;
}

void RunConvertingCopy(benchmark::State& state, const vorna::PIXELFORMAT& from,
                       const vorna::PIXELFORMAT& to) {
    // Bytes i * 31 truncated to a byte (0, 31, 62, ... 248, then 23 at i = 9), so neighbouring
    // pixels differ. Rows are packed: the pitch is kSide times the format's bytes per pixel, 2048
    // bytes for R5G6B5 and 4096 for A8R8G8B8.
    Bytes source(static_cast<std::size_t>(kPixels) * from.bytesPerPixel);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 31);
    Bytes dest(static_cast<std::size_t>(kPixels) * to.bytesPerPixel);
    const vorna::INTRECT whole{0, 0, kSide, kSide};
    for (auto _ : state) {
        vorna::ConvertAndCopyPixels(dest.data(), kSide * to.bytesPerPixel, &to, source.data(),
                                    kSide * from.bytesPerPixel, &from, nullptr, 0, nullptr, 0, 0, &whole, 0,
                                    0, 0, 0, 0, 0, 0, 0);
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

// 5 bits of red, 6 of green and 5 of blue in 16 bits with a zero alpha mask; the 32-bit format has
// 8 bits per channel with alpha in the top byte.
const vorna::PIXELFORMAT kR5G6B5 = Format(16, 0xF800, 0x07E0, 0x001F, 0);
const vorna::PIXELFORMAT kA8R8G8B8 = Format(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);

void BM_CopyR5G6B5ToA8R8G8B8(benchmark::State& state) {
    RunConvertingCopy(state, kR5G6B5, kA8R8G8B8);
}
void BM_CopyA8R8G8B8ToR5G6B5(benchmark::State& state) {
    RunConvertingCopy(state, kA8R8G8B8, kR5G6B5);
}

}  // namespace

// Each engine path is registered right after its bare decode, and Google Benchmark runs them in
// registration order, so every baseline is measured in the same run.
BENCHMARK(BM_PngBareLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngEngineReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngEngineLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegBareLibjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegEngineReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegEngineLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyR5G6B5ToA8R8G8B8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyA8R8G8B8ToR5G6B5)->Unit(benchmark::kMillisecond);
