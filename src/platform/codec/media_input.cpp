/*
 * Opens a file with libavformat and decides whether it can play as a movie within a pixel cap.
 * OpenMediaInput refuses containers whose reader name marks a single-picture reader. It then
 * checks every declared video stream against the cap, and only after that reads the stream
 * information, which decodes pictures with each decoder given the same cap as its max_pixels
 * option.
 */
#include "platform/codec/media_input.h"

#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/dict.h>
}

namespace plat {

namespace {

// The media libraries' readers of single pictures: the image-sequence reader and one "<format>_pipe"
// reader for every picture format they know.
bool IsStillImageContainer(const AVInputFormat* container) {
    static constexpr char kPipeSuffix[] = "_pipe";
    const char* name = container->name;
    const std::size_t length = std::strlen(name);
    // The length without the terminating zero. A name like png_pipe (8 long) matches on its last 5
    // characters, while a name that is exactly _pipe does not.
    const std::size_t suffix = sizeof(kPipeSuffix) - 1;
    return std::strcmp(name, "image2") == 0 || std::strcmp(name, "image2pipe") == 0 ||
           (length > suffix && std::strcmp(name + length - suffix, kPipeSuffix) == 0);
}

// Reading the stream information decodes the first pictures: every decoder it opens gets the cap.
bool ReadStreamInfo(AVFormatContext* format, std::int64_t maxPixels) {
    // One option dictionary per stream, as avformat_find_stream_info expects. Each is freed
    // afterwards, whatever entries it left unused.
    std::vector<AVDictionary*> options(format->nb_streams, nullptr);
    for (AVDictionary*& streamOptions : options) av_dict_set_int(&streamOptions, "max_pixels", maxPixels, 0);
    const int read = avformat_find_stream_info(format, options.data());
    for (AVDictionary*& streamOptions : options) av_dict_free(&streamOptions);
    return read >= 0;
}

// Attached pictures are video streams too, so a cover image past the cap also fails here.
bool DeclaresPictureWithinCap(const AVFormatContext* format, std::int64_t maxPixels) {
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* declared = format->streams[i]->codecpar;
        if (declared->codec_type == AVMEDIA_TYPE_VIDEO &&
            !IsWithinPixelCap(declared->width, declared->height, maxPixels)) {
            return false;
        }
    }
    return true;
}

}  // namespace

MediaRenderFailure OpenMediaInput(const char* path, std::int64_t maxPixels, AVFormatContext** format) {
    if (avformat_open_input(format, path, nullptr, nullptr) != 0 ||
        IsStillImageContainer((*format)->iformat)) {
        return MediaRenderFailure::NoMovingPicture;
    }
    // This comes before ReadStreamInfo because reading the information already decodes pictures.
    if (!DeclaresPictureWithinCap(*format, maxPixels)) return MediaRenderFailure::PictureTooLarge;
    return ReadStreamInfo(*format, maxPixels) ? MediaRenderFailure::None
                                              : MediaRenderFailure::NoMovingPicture;
}

bool IsWithinPixelCap(std::int64_t width, std::int64_t height, std::int64_t maxPixels) {
    // Negative sizes fail. The product is taken in 64 bits, so 1920 by 1080 gives 2073600 to
    // compare with the cap.
    return width >= 0 && height >= 0 && width * height <= maxPixels;
}

bool IsMovingPictureStream(const AVStream* stream) {
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
           (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0;
}

}  // namespace plat
