// The public flat function of the graph restore.
#include <vorna.h>

#include "graphics/restore/device_restore.h"

int RegisterGraphRestoreHandler(int (*handler)()) {
    return vorna::RegisterGraphRestoreHandler(handler);
}
