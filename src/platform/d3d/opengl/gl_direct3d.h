// The Direct3D object of the OpenGL implementation.
#pragma once

#include "platform/d3d/d3d_interfaces.h"

namespace plat {

Direct3D9* CreateGlDirect3D();

}  // namespace plat
