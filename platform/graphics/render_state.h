#pragma once
// Render states and their values, numbered as the platform numbers them. A state keeps its value
// until it is set again; RenderDevice documents each one's default.

#include <cstdint>

enum class RenderState : uint32_t {
    ZEnable = 7,                 // ZBufferMode; default ZBufferOn when the target has a z-buffer
    FillMode = 8,                // stored only (solid fill)
    ShadeMode = 9,               // stored only (Gouraud)
    ZWriteEnable = 14,           // bool, default 1
    AlphaTestEnable = 15,        // stored only (off)
    SourceBlend = 19,            // BlendFactor, default BlendOne
    DestinationBlend = 20,       // BlendFactor, default BlendZero
    CullMode = 22,               // CullMode, default CullCounterClockwise
    ZFunction = 23,              // CompareFunction, default CompareLessEqual
    DitherEnable = 26,           // bool, default 1 (ordered dither into 16 bits)
    AlphaBlendEnable = 27,       // bool, default 0
    FogEnable = 28,              // stored only (off)
    SpecularEnable = 29,         // stored only (off)
    ColourKeyEnable = 41,        // bool, default 0
    Clipping = 136,              // bool, default 1
    Lighting = 137,              // bool, default 1
    Ambient = 139,               // 0xAARRGGBB, default 0
    NormalizeNormals = 143,      // stored only (off: normals are not renormalised)
};
inline constexpr uint32_t kRenderStateCount = 256;  // every RenderState value is below this

enum ZBufferMode : uint32_t { ZBufferOff = 0, ZBufferOn = 1 };
enum CullMode : uint32_t { CullNone = 1, CullClockwise = 2, CullCounterClockwise = 3 };
enum BlendFactor : uint32_t {
    BlendZero = 1,
    BlendOne = 2,
    BlendSourceColour = 3,
    BlendInverseSourceColour = 4,
    BlendSourceAlpha = 5,
    BlendInverseSourceAlpha = 6,
};
enum CompareFunction : uint32_t { CompareNever = 1, CompareLess = 2, CompareEqual = 3, CompareLessEqual = 4,
                                  CompareGreater = 5, CompareNotEqual = 6, CompareGreaterEqual = 7,
                                  CompareAlways = 8 };

enum class TransformState : uint32_t { World = 1, View = 2, Projection = 3 };

enum class PrimitiveType : uint32_t { TriangleList = 4 };
