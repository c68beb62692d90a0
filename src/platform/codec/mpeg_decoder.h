// Internal to platform/codec: libmpg123 decoders set up the one way both converters need them: fed from
// memory, quiet, 16-bit signed output, every frame decoded as a frame (no gapless trimming, the encoder's
// info frame heard as the silent frame it is), so that output lengths follow the frame headers.
#pragma once

#include <mpg123.h>

namespace plat::detail {

// A new decoder opened for feeding, or null.
mpg123_handle* OpenFeedDecoder();
// Restricts the output to one rate and channel count: a stream that changes its format midway is
// converted to the first one instead of changing the output under the caller.
void FixDecoderFormat(mpg123_handle* decoder, long rate, int channels);

}  // namespace plat::detail
