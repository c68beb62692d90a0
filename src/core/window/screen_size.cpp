#include "core/window/screen_size.h"

namespace vorna {

// The graphics system's screen-size read (with its 320 x 240 emulation and half-size rules) takes this
// place once graphics exist.
CLIENTSIZE QueryScreenSize() {
    return CLIENTSIZE{kDefaultScreenWidth, kDefaultScreenHeight};
}

}  // namespace vorna
