/*
 * Routes a source to its codec family: MPEG layer III is tested first, and any other format opens
 * a block codec only when its WAVE block layout can be read.
 */
#include "platform/codec/acm_codec.h"

#include "platform/codec/acm_block_codec.h"
#include "platform/codec/acm_mpeg_codec.h"
#include "platform/codec/wave_block_format.h"

namespace plat::detail {

bool CanConvert(const WaveFormat& source) {
    WaveBlockLayout layout{};
    return IsConvertibleMpeg(source) || ReadWaveBlockLayout(source, &layout);
}

std::unique_ptr<AcmCodec> OpenAcmCodec(const WaveFormat& source) {
    if (IsConvertibleMpeg(source)) return OpenMpegCodec(source);
    WaveBlockLayout layout{};
    if (!ReadWaveBlockLayout(source, &layout)) return nullptr;
    return OpenBlockCodec(layout, source);
}

}  // namespace plat::detail
