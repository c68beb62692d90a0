// Internal to platform/codec: conversion of MPEG layer III data (format tag 0x55) over libmpg123. Every
// frame is decoded as a frame (no gapless trimming; an encoder's info frame is a silent frame), so lengths
// follow the frame headers.
#pragma once

#include <memory>

#include "platform/codec/acm_codec.h"

namespace plat::detail {

// MPEG layer III of one or two channels at an MPEG rate.
bool IsConvertibleMpeg(const WaveFormat& source);
// Null when no decoder could be made.
std::unique_ptr<AcmCodec> OpenMpegCodec(const WaveFormat& source);

}  // namespace plat::detail
