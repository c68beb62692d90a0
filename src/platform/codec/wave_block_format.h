// Internal to platform/codec: the WAVE formats of the block codecs, checked field by field before anything
// is sized from them. A block is the unit the format's block align gives: MS and IMA ADPCM blocks start with
// their own predictor state, a GSM 6.10 block holds two speech frames, an A-law or µ-law block is one frame.
#pragma once

#include <cstdint>

#include "platform/audio/wave_format.h"

namespace plat::detail {

// The largest format a block codec takes: MS ADPCM's, with its seven predictor pairs.
inline constexpr std::uint32_t kMsAdpcmFormatBytes = sizeof(WaveFormat) + 32;

struct WaveBlockLayout {
    std::uint16_t formatTag;
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint16_t blockAlign;
    std::uint16_t bitsPerSample;    // of the coded data
    std::uint32_t samplesPerBlock;  // output frames a block decodes to
};

// Fills layout for a format of a block codec whose fields agree with each other (the extra bytes after the
// 18 are read as far as extraSize says); false for any other format.
bool ReadWaveBlockLayout(const WaveFormat& format, WaveBlockLayout* layout);

}  // namespace plat::detail
