// The sound-data format the sound subsystem passes around: the 18-byte WAVE format record of the
// platform's audio layer, so that it reaches buffers and conversion streams unchanged.
#pragma once

#include "platform/audio/wave_format.h"

namespace vorna {

using SOUNDFORMAT = plat::WaveFormat;

}  // namespace vorna
