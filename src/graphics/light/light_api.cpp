// The public flat functions of the lights.
#include <vorna.h>

#include "graphics/light/light.h"

// Each function passes its arguments to the vorna function of the same name and returns its
// result.
int CreateDirectionalLight(float x, float y, float z) {
    return vorna::CreateDirectionalLight(x, y, z);
}
int RemoveLightHandle(int handle) {
    return vorna::RemoveLightHandle(handle);
}
int RemoveAllLightHandles() {
    return vorna::RemoveAllLightHandles();
}
int ChangeLightingUse(int flag) {
    return vorna::ChangeLightingUse(flag);
}
