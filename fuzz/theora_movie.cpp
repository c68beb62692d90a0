// An Ogg Theora movie opened by the engine's Theora player from memory (headers, the index of frames and
// key frames, the decode thread), its shown frame converted, stepped, wrapped and sought.
#include <cstdint>

#include "core/file/stream.h"
#include "movie/convert/yuv_tables.h"
#include "movie/theora/theora_decoder.h"

namespace {

// A small stock, so that steps and seeks reach past it.
constexpr int kStockFrames = 3;

void ShowFrames(vorna::THEORADECODER* decoder) {
    std::int64_t frameCount = 0;
    vorna::QueryTheoraInfo(decoder, nullptr, &frameCount, nullptr, nullptr);
    vorna::UpdateTheoraFrameImage(decoder);
    const int steps[] = {1, 1, kStockFrames + 2, static_cast<int>(frameCount % (1 << 20)) - 1};
    for (const int step : steps) {
        vorna::AdvanceTheoraFrame(decoder, step);
        vorna::UpdateTheoraFrameImage(decoder);
    }
    vorna::SeekTheoraMovie(decoder, 0);
    vorna::UpdateTheoraFrameImage(decoder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > INT32_MAX) return 0;
    vorna::BuildYuvToRgbTables();
    const vorna::STREAMVALUE stream = vorna::OpenMemoryStream(data, static_cast<std::int32_t>(size));
    if (stream == 0) return 0;
    const vorna::STREAMOPS* ops = vorna::GetMemoryStreamOps();
    vorna::THEORADECODER* decoder = vorna::OpenTheoraMovie(ops, stream, kStockFrames);
    if (decoder != nullptr) {
        ShowFrames(decoder);
        vorna::CloseTheoraMovie(decoder);
    }
    ops->close(stream);
    return 0;
}
