/*
 * Answers a joystick's capabilities from SDL. JoyGetDevCaps starts the joystick subsystem once,
 * then opens the joystick at the given index only long enough to read its name and its axis,
 * button and hat counts, and closes it before copying the record out. The name is converted from
 * UTF-8 to the system code page and cut to fit the fixed field. Axes beyond the first two set the
 * Z, R, U and V flags, and any hat sets the POV flag.
 */
#include "platform/input/joystick_functions.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <string>

#include "platform/os/text_codec.h"

namespace plat {

namespace {

constexpr int kAxisZ = 2;
constexpr int kAxisR = 3;
constexpr int kAxisU = 4;
constexpr int kAxisV = 5;

// Joystick support, once started here, stays for the life of the process: these functions keep no
// handle that could tell when it is no longer needed.
bool StartJoysticks() {
    // Once this is set, later calls skip SDL_InitSubSystem entirely.
    static std::atomic<bool> started{false};
    if (started.load()) return true;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    started.store(true);
    return true;
}

// An axis exists when the count is above its index. With 4 axes, Z (4 > 2) and R (4 > 3) are set
// and U (4 > 4) is not. A negative count sets nothing.
std::uint32_t AxisCaps(int axes) {
    std::uint32_t caps = 0;
    if (axes > kAxisZ) caps |= JOYCAPS_HASZ;
    if (axes > kAxisR) caps |= JOYCAPS_HASR;
    if (axes > kAxisU) caps |= JOYCAPS_HASU;
    if (axes > kAxisV) caps |= JOYCAPS_HASV;
    return caps;
}

}  // namespace

std::uint32_t JoyGetDevCaps(std::uintptr_t joystickId, JoyCaps* caps, std::uint32_t size) {
    if (caps == nullptr || size != sizeof(JoyCaps)) return kJoyErrParams;
    if (!StartJoysticks()) return kJoyErrUnplugged;
    // Updates SDL's joystick state before the device count is read.
    SDL_JoystickUpdate();
    // Indices run from 0 below the count, so with 2 attached, id 2 reports unplugged.
    if (joystickId >= static_cast<std::uintptr_t>(SDL_NumJoysticks())) return kJoyErrUnplugged;
    const int index = static_cast<int>(joystickId);
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (joystick == nullptr) return kJoyErrUnplugged;
    // Zero-filled, so productName stays NUL-terminated: strncpy writes at most kJoyNameBytes - 1
    // bytes.
    JoyCaps filled{};
    const char* name = SDL_JoystickName(joystick);
    const std::string systemName = FromUtf8(kCodePageSystemDefault, name != nullptr ? name : "");
    std::strncpy(filled.productName, systemName.c_str(), kJoyNameBytes - 1);
    const int axes = SDL_JoystickNumAxes(joystick);
    // A negative count, which SDL returns on error, is stored as 0.
    filled.axisCount = static_cast<std::uint32_t>(axes > 0 ? axes : 0);
    const int buttons = SDL_JoystickNumButtons(joystick);
    filled.buttonCount = static_cast<std::uint32_t>(buttons > 0 ? buttons : 0);
    filled.caps = AxisCaps(axes) | (SDL_JoystickNumHats(joystick) > 0 ? JOYCAPS_HASPOV : 0);
    SDL_JoystickClose(joystick);
    *caps = filled;
    return kJoyErrNone;
}

}  // namespace plat
