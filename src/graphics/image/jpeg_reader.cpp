// JPEG images over libjpeg, read through the engine's stream operations with a 4096-byte source
// buffer. Only data that opens with the start-of-image marker reaches libjpeg, so that the other formats
// pass this reader without a log line. A truncated file is decoded as far as its data goes (an
// end-of-image code is supplied); libjpeg's fatal errors come back here by a long jump, and its messages
// go to the log, never to the console. Grey images become grey-ramp palette images, colour images
// blue-green-red; other colour spaces (CMYK) are refused.
#include <cstdio>  // jpeglib.h needs FILE declared first

#include <jpeglib.h>
// jerror.h refers to the records of jpeglib.h.
#include <jerror.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>

#include "core/log/log.h"
#include "graphics/image/image_readers.h"
#include "graphics/image/image_signature.h"
#include "graphics/image/image_stream.h"
#include "softrender/pixel/pixel_layout.h"

namespace vorna {

namespace {

constexpr std::size_t kSourceBufferSize = 4096;
constexpr JOCTET kFakeEndOfImage[2] = {0xFF, JPEG_EOI};
constexpr std::size_t kStartOfImageBytes = 2;
// Progressive files can ask for any number of scans; more than this is taken as damage, not an image.
constexpr int kMaxScans = 1000;

struct JPEGSOURCE {
    jpeg_source_mgr pub;
    boolean startOfFile;
    JOCTET* buffer;
    STREAMSOURCE* source;
    std::int64_t bytesLeft;
};

struct JPEGERROR {
    jpeg_error_mgr pub;
    std::jmp_buf recovery;
};

struct JPEGREAD {
    jpeg_decompress_struct info{};
    JPEGERROR error{};
    jpeg_progress_mgr progress{};
    std::uint8_t* pixels = nullptr;
};

void BeginJpegStreamSource(j_decompress_ptr info) {
    reinterpret_cast<JPEGSOURCE*>(info->src)->startOfFile = TRUE;
}

boolean RefillJpegInput(j_decompress_ptr info) {
    auto* src = reinterpret_cast<JPEGSOURCE*>(info->src);
    const std::int64_t wanted =
        src->bytesLeft < std::int64_t{kSourceBufferSize} ? src->bytesLeft : kSourceBufferSize;
    const std::size_t got =
        wanted > 0
            ? src->source->ops.read(src->buffer, 1, static_cast<std::size_t>(wanted), src->source->stream)
            : 0;
    src->bytesLeft -= static_cast<std::int64_t>(got);
    if (got == 0) {
        if (src->startOfFile) ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        std::memcpy(src->buffer, kFakeEndOfImage, sizeof(kFakeEndOfImage));
        src->pub.bytes_in_buffer = sizeof(kFakeEndOfImage);
    } else {
        src->pub.bytes_in_buffer = got;
    }
    src->pub.next_input_byte = src->buffer;
    src->startOfFile = FALSE;
    return TRUE;
}

void SkipJpegInput(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = info->src;
    while (count > static_cast<long>(src->bytes_in_buffer)) {
        count -= static_cast<long>(src->bytes_in_buffer);
        RefillJpegInput(info);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void EndJpegStreamSource(j_decompress_ptr) {}

void AttachStreamToJpegSource(j_decompress_ptr info, STREAMSOURCE* source) {
    if (!info->src) {
        auto* pool = info->mem;
        info->src = static_cast<jpeg_source_mgr*>(
            pool->alloc_small(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JPEGSOURCE)));
        reinterpret_cast<JPEGSOURCE*>(info->src)->buffer = static_cast<JOCTET*>(
            pool->alloc_small(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kSourceBufferSize));
    }
    auto* src = reinterpret_cast<JPEGSOURCE*>(info->src);
    src->pub.init_source = BeginJpegStreamSource;
    src->pub.fill_input_buffer = RefillJpegInput;
    src->pub.skip_input_data = SkipJpegInput;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = EndJpegStreamSource;
    src->source = source;
    src->bytesLeft = BytesLeft(source);
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
}

void LogJpegMessage(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    WriteLogFormat("%s", text);
}

[[noreturn]] void HandleJpegFatalError(j_common_ptr info) {
    info->err->output_message(info);
    std::longjmp(reinterpret_cast<JPEGERROR*>(info->err)->recovery, 1);
}

void LimitJpegScans(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number > kMaxScans) ERREXIT(common, JERR_NOT_COMPILED);
}

bool IsAcceptedColorSpace(J_COLOR_SPACE space) {
    return space == JCS_GRAYSCALE || space == JCS_YCbCr || space == JCS_RGB;
}

// Runs inside the recovery point: any libjpeg error leaves through a long jump.
int DecodeJpeg(JPEGREAD* read, STREAMSOURCE* source, PIXELIMAGE* image) {
    j_decompress_ptr info = &read->info;
    AttachStreamToJpegSource(info, source);
    read->progress.progress_monitor = LimitJpegScans;
    info->progress = &read->progress;
    jpeg_read_header(info, TRUE);
    if (!IsAcceptedColorSpace(info->jpeg_color_space) ||
        !IsImageSizeAllowed(info->image_width, info->image_height)) {
        return -1;
    }
    const bool grey = info->jpeg_color_space == JCS_GRAYSCALE;
    info->out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_start_decompress(info);
    const int components = info->output_components;
    const std::size_t stride = static_cast<std::size_t>(components) * info->output_width;
    read->pixels = static_cast<std::uint8_t*>(AllocImageMemory(stride * info->output_height));
    if (!read->pixels) return -1;
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = read->pixels + stride * info->output_scanline;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    if (grey) {
        MakeFormatGray8(&image->format);
    } else {
        MakeFormatRGB24(&image->format);
    }
    image->width = static_cast<std::int32_t>(info->output_width);
    image->height = static_cast<std::int32_t>(info->output_height);
    image->pitch = static_cast<std::int32_t>(stride);
    image->pixels = read->pixels;
    read->pixels = nullptr;
    return 0;
}

int DecodeJpegWithRecovery(JPEGREAD* read, STREAMSOURCE* source, PIXELIMAGE* image) {
    if (setjmp(read->error.recovery)) return -1;
    jpeg_create_decompress(&read->info);
    return DecodeJpeg(read, source, image);
}

// The position is kept.
bool OpensWithStartOfImage(STREAMSOURCE* source) {
    const std::int64_t start = TellPosition(source);
    std::uint8_t marker[kStartOfImageBytes];
    const bool found = ReadExactly(source, marker, sizeof(marker)) && IsJpegSignature(marker, sizeof(marker));
    return SeekTo(source, start) && found;
}

}  // namespace

int ReadJpegImage(STREAMSOURCE* source, PIXELIMAGE* image) {
    if (!OpensWithStartOfImage(source)) return -1;
    JPEGREAD read;
    read.info.err = jpeg_std_error(&read.error.pub);
    read.error.pub.error_exit = HandleJpegFatalError;
    read.error.pub.output_message = LogJpegMessage;
    const int result = DecodeJpegWithRecovery(&read, source, image);
    jpeg_destroy_decompress(&read.info);
    FreeTrackedMemory(read.pixels);
    if (result != 0) std::memset(image, 0, sizeof(*image));
    return result;
}

}  // namespace vorna
