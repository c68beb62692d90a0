// Internal to platform/codec: what a conversion stream decodes with. One kind per family of source formats:
// MPEG layer III over libmpg123, the block codecs of WAVE files over libavcodec.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/wave_format.h"

namespace plat::detail {

class AcmCodec {
  public:
    virtual ~AcmCodec() = default;
    // Decodes from source into destination (capacity bytes, a whole number of output frames), taking only
    // the input whose output fits; *used and *made are the bytes taken and given.
    virtual void Convert(const std::uint8_t* source, std::uint32_t sourceBytes, std::uint8_t* destination,
                         std::uint32_t capacity, std::uint32_t* used, std::uint32_t* made) = 0;
    // The PCM bytes that sourceBytes give at most; false when the format cannot tell.
    virtual bool PcmBytesFor(std::uint64_t sourceBytes, std::uint64_t* pcmBytes) const = 0;
    // The source bytes whose output fits in pcmBytes.
    virtual bool SourceBytesFor(std::uint64_t pcmBytes, std::uint64_t* sourceBytes) const = 0;
};

// Whether a codec here converts source; its extra bytes are read.
bool CanConvert(const WaveFormat& source);
// Null for a source no codec here converts, or when the decoder cannot be set up.
std::unique_ptr<AcmCodec> OpenAcmCodec(const WaveFormat& source);

}  // namespace plat::detail
