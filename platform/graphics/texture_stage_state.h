#pragma once
// Texture-stage states and their values, numbered as the platform numbers them. The device has
// eight stages; only stage 0 reaches the picture (stage 1 and later must stay disabled, which is
// their default).

#include <cstdint>

enum class TextureStageState : uint32_t {
    ColourOp = 1,       // TextureOp; default stage 0 OpModulate, others OpDisable
    ColourArg1 = 2,     // TextureArg; default ArgTexture
    ColourArg2 = 3,     // TextureArg; default ArgCurrent
    AlphaOp = 4,        // TextureOp; default stage 0 OpSelectArg1, others OpDisable
    AlphaArg1 = 5,      // TextureArg; default ArgTexture
    AlphaArg2 = 6,      // TextureArg; default ArgCurrent
    Address = 12,       // TextureAddress for u and v together; default AddressWrap
    AddressU = 13,
    AddressV = 14,
    MagFilter = 16,     // TextureFilter; default FilterPoint
    MinFilter = 17,     // TextureFilter; default FilterPoint
    MipFilter = 18,     // stored only (no mipmaps)
};
inline constexpr uint32_t kTextureStageCount = 8;
inline constexpr uint32_t kTextureStageStateCount = 32;  // every TextureStageState value is below this

enum TextureOp : uint32_t { OpDisable = 1, OpSelectArg1 = 2, OpSelectArg2 = 3, OpModulate = 4 };
// Argument sources; at stage 0 "current" is the diffuse colour.
enum TextureArg : uint32_t { ArgDiffuse = 0, ArgCurrent = 1, ArgTexture = 2 };
enum TextureAddress : uint32_t { AddressWrap = 1, AddressMirror = 2, AddressClamp = 3 };
// The platform numbers min and mag filters apart; point is 1 and linear 2 in both.
enum TextureFilter : uint32_t { FilterPoint = 1, FilterLinear = 2 };
