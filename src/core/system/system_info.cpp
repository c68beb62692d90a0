#include "core/system/system_info.h"

namespace vorna {

SYSTEMINFO g_systemInfo{};

}  // namespace vorna
