// The device's vertex and pixel shaders: each keeps the GLSL text of its code and the device that made it.
// Back ends compile from the text and key what they compile on the serial.
#pragma once

#include <cstdint>
#include <string>

#include "platform/d3d/d3d_interfaces.h"
#include "platform/d3d/ref_counted.h"

namespace plat {

// What both kinds share; a back end reaches its own state through it.
class ShaderSource {
  public:
    ShaderSource(const void* owner, bool vertex, std::string text, std::uint32_t serial)
        : owner_(owner), vertex_(vertex), text_(std::move(text)), serial_(serial) {}
    virtual ~ShaderSource() = default;
    const void* Owner() const { return owner_; }
    bool IsVertex() const { return vertex_; }
    const std::string& Text() const { return text_; }
    // Unique among the shaders of all devices made in this process, so that a cache can key on it.
    std::uint32_t Serial() const { return serial_; }

  private:
    const void* owner_;
    bool vertex_;
    std::string text_;
    std::uint32_t serial_;
};

template <class Interface>
class ShaderObject final : public RefCounted<Interface>, public ShaderSource {
  public:
    using ShaderSource::ShaderSource;
};

using VertexShaderObject = ShaderObject<Direct3DVertexShader9>;
using PixelShaderObject = ShaderObject<Direct3DPixelShader9>;

std::uint32_t NextShaderSerial();

}  // namespace plat
