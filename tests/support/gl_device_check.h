// Tests written for the OpenGL device need it: a graphics system that came up in software instead fails
// them (it never skips them), with SDL's last error, which names what the machine lacks (a display, EGL,
// OpenGL 3.3).
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include "graphics/screen/screen_state.h"

namespace vorna::test {

// After StartUpGraphicsSystem: whether it runs on the device it was asked for.
inline ::testing::AssertionResult RunsOnGlDevice() {
    if (g_screenState.hardware != 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the OpenGL device did not start; SDL's last error: " << SDL_GetError();
}

}  // namespace vorna::test
