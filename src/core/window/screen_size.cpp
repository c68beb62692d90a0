#include "core/window/screen_size.h"

#include "graphics/system/graphics_system.h"

namespace vorna {

CLIENTSIZE QueryScreenSize() {
    CLIENTSIZE size{};
    ReadScreenSize(&size.width, &size.height);
    return size;
}

}  // namespace vorna
