// Internal to platform/codec: conversion of the WAVE block codecs over libavcodec's decoders. Whole blocks
// are decoded, as many as the destination holds, into interleaved 16-bit PCM.
#pragma once

#include <memory>

#include "platform/codec/acm_codec.h"
#include "platform/codec/wave_block_format.h"

namespace plat::detail {

// Null when the decoder cannot be set up for the layout. source supplies the extra bytes the decoder is
// given as the WAVE file's demuxer would give them.
std::unique_ptr<AcmCodec> OpenBlockCodec(const WaveBlockLayout& layout, const WaveFormat& source);

}  // namespace plat::detail
