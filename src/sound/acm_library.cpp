#include "sound/acm_library.h"

namespace vorna {

ACMLIBRARY g_acmLibrary{};

int LoadAcmLibrary() {
    ACMLIBRARY& library = g_acmLibrary;
    if (library.bound != 0) return -1;
    // The conversion streams are our own platform layer, always linked: binding cannot miss an entry.
    library.acmFormatSuggest = plat::AcmFormatSuggest;
    library.acmStreamOpen = plat::AcmStreamOpen;
    library.acmStreamClose = plat::AcmStreamClose;
    library.acmMetrics = plat::AcmMetrics;
    library.acmStreamPrepareHeader = plat::AcmStreamPrepareHeader;
    library.acmStreamConvert = plat::AcmStreamConvert;
    library.acmStreamUnprepareHeader = plat::AcmStreamUnprepareHeader;
    library.acmStreamSize = plat::AcmStreamSize;
    library.bound = 1;
    return 0;
}

int FreeAcmLibrary() {
    if (g_acmLibrary.bound == 0) return -1;
    g_acmLibrary = {};
    return 0;
}

}  // namespace vorna
