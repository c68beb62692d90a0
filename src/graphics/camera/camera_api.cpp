// The public flat functions of the camera.
#include <vorna.h>

#include "graphics/camera/camera.h"

int ChangeZBufferUse3D(int flag) {
    return vorna::ChangeZBufferUse3D(flag);
}
