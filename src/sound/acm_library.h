// The audio-conversion library the ACM methods of the sound converter work through: bound at engine
// start-up (before the sound system) and released at the end. While it is not bound those methods refuse
// every file, so MP3 data goes on to the whole-file decode.
#pragma once

#include <cstdint>

#include "platform/codec/acm_stream.h"

namespace vorna {

struct ACMLIBRARY {
    std::int32_t bound;
    decltype(&plat::AcmFormatSuggest) acmFormatSuggest;
    decltype(&plat::AcmStreamOpen) acmStreamOpen;
    decltype(&plat::AcmStreamClose) acmStreamClose;
    decltype(&plat::AcmMetrics) acmMetrics;
    decltype(&plat::AcmStreamPrepareHeader) acmStreamPrepareHeader;
    decltype(&plat::AcmStreamConvert) acmStreamConvert;
    decltype(&plat::AcmStreamUnprepareHeader) acmStreamUnprepareHeader;
    decltype(&plat::AcmStreamSize) acmStreamSize;
};

extern ACMLIBRARY g_acmLibrary;

// 0, or -1 when already bound.
int LoadAcmLibrary();
// 0, or -1 when not bound.
int FreeAcmLibrary();

}  // namespace vorna
