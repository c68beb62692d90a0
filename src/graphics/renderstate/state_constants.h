// The fixed-function state as shader registers: fog, material, lights and the texture factor sit in fixed
// registers that the engine's shaders (and a user's) read. They are kept in usage slot 0 of the
// shader-constant set, so that a filter's slot covers them only while the filter runs.
#pragma once

#include <cstdint>

#include "graphics/math/math_types.h"

namespace vorna {

// Float registers, vertex and pixel.
inline constexpr int kGlobalAmbientRegister = 1;  // global ambient x material ambient + emissive
// Vertex float registers.
inline constexpr int kFogRangeRegister = 10;        // end / (end - start), -1 / (end - start), density, e
inline constexpr int kVertexMaterialRegister = 11;  // diffuse, specular, (power, 0, 0, 0)
inline constexpr int kVertexLightBlockRegister = 14;
// Pixel float registers.
inline constexpr int kPixelMaterialRegister = 2;  // diffuse, specular, (power, 0, 0, 0)
inline constexpr int kTextureFactorRegister = 5;
inline constexpr int kFogColorRegister = 8;
// Per light: diffuse, specular, then the ambient (light ambient x material ambient while enabled).
inline constexpr int kPixelLightColorRegister = 9;
inline constexpr int kPixelLightColorRegisters = 3;
inline constexpr int kPixelLightBlockRegister = 32;
// Vertex bool registers.
inline constexpr int kFogModeBoolRegister = 0;  // linear, exponential, exponential squared, any fog
inline constexpr int kLightBoolRegister = 4;    // per light: enabled, point or spot, spot
inline constexpr int kLightBoolRegisters = 3;

// A light block, seven registers per device slot: view-space position (w 1), view-space direction (w 0),
// diffuse, specular, ambient, (range squared, falloff, attenuation 0, attenuation 1), (attenuation 2,
// cos(phi / 2), 1 / (cos(theta / 2) - cos(phi / 2)), 0).
inline constexpr int kLightBlockRegisters = 7;
inline constexpr int kLightBlockAmbient = 4;
// Only device light slots 0..3 reach the shaders.
inline constexpr int kShaderLightSlots = 4;

void StoreEngineFloatConstants(int kind, int first, const float* values, int count);
void StoreEngineBoolConstants(int first, const std::int32_t* values, int count);

// The position and direction of the light in device slot 0..3, moved into view space.
void StoreViewSpaceLight(int slot, const MAT4F& view);
// The whole block of the light in device slot 0..3, its pixel colours and its type flags.
void StoreLightConstants(int slot);
// Light ambient x material ambient of every enabled shader light slot up to the highest, and the global
// ambient term.
int UploadLightColorConstants();
void StoreMaterialConstants();
void StoreFogModeConstants(int mode);
void StoreFogColorConstant(std::uint32_t color);
void StoreFogRangeConstant();
// The texture factor's channels / 255, sent in a forced re-send or when they differ from the register.
void StoreTextureFactorConstant(std::uint32_t factor);

}  // namespace vorna
