// Serials of OpenGL devices and the mark of the lost ones: every device made before the last mark is lost.
#include "platform/d3d/opengl/gl_device_loss.h"

#include <atomic>

#include "platform/d3d/opengl/gl_device.h"

namespace plat {

namespace {

std::atomic<GlDeviceSerial> g_nextSerial{1};
std::atomic<GlDeviceSerial> g_lostBelow{0};

}  // namespace

GlDeviceSerial NextGlDeviceSerial() {
    return g_nextSerial.fetch_add(1);
}

bool IsGlDeviceMarkedLost(GlDeviceSerial serial) {
    return serial < g_lostBelow.load();
}

void MarkExistingGlDevicesLost() {
    g_lostBelow.store(g_nextSerial.load());
}

HRESULT GlDevice::CooperativeLevel() {
    return IsGlDeviceMarkedLost(serial_) ? D3DERR_DEVICELOST : D3D_OK;
}

}  // namespace plat
