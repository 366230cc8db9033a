#pragma once
// Flags, capabilities, formats and device-type identifiers of the graphics device, with the
// platform's numeric values, so the values the game passes and stores (surface caps, vertex
// formats, vertex operations, device GUIDs in Data/Setup.vlf) mean the same here.

#include <cstdint>

#include "platform/guid.h"

// Cooperative levels (DisplayDevice::SetCooperativeLevel).
inline constexpr uint32_t kCoopNormal = 0x8;
inline constexpr uint32_t kCoopExclusive = 0x10;
inline constexpr uint32_t kCoopFullScreen = 0x1;

// SurfaceDesc::flags: which fields of the description are valid.
inline constexpr uint32_t kDescCaps = 0x1;
inline constexpr uint32_t kDescHeight = 0x2;
inline constexpr uint32_t kDescWidth = 0x4;
inline constexpr uint32_t kDescPitch = 0x8;
inline constexpr uint32_t kDescBackBufferCount = 0x20;
inline constexpr uint32_t kDescLockedSurface = 0x800;
inline constexpr uint32_t kDescPixelFormat = 0x1000;
inline constexpr uint32_t kDescSourceColourKey = 0x10000;   // source blit colour key
inline constexpr uint32_t kDescTextureStage = 0x100000;

// SurfaceDesc::caps.
inline constexpr uint32_t kCapsBackBuffer = 0x4;
inline constexpr uint32_t kCapsComplex = 0x8;
inline constexpr uint32_t kCapsFlip = 0x10;
inline constexpr uint32_t kCapsOffscreenPlain = 0x40;
inline constexpr uint32_t kCapsPrimarySurface = 0x200;
inline constexpr uint32_t kCapsSystemMemory = 0x800;
inline constexpr uint32_t kCapsTexture = 0x1000;
inline constexpr uint32_t kCaps3DDevice = 0x2000;
inline constexpr uint32_t kCapsVideoMemory = 0x4000;
inline constexpr uint32_t kCapsZBuffer = 0x20000;
// SurfaceDesc::caps2.
inline constexpr uint32_t kCaps2TextureManage = 0x10;

// PixelFormatDesc::flags.
inline constexpr uint32_t kPixelFormatRgb = 0x40;
inline constexpr uint32_t kPixelFormatZBuffer = 0x400;
inline constexpr uint32_t kPixelFormatStencil = 0x4000;

// Surface::Lock flags (the lock never waits: blits are finished when they return).
inline constexpr uint32_t kLockWait = 0x1;
inline constexpr uint32_t kLockReadOnly = 0x10;
inline constexpr uint32_t kLockWriteOnly = 0x20;

// Surface::SetColourKey flags.
inline constexpr uint32_t kColourKeySourceBlt = 0x8;

// Surface::Blt flags and GetBltStatus / Flip flags.
inline constexpr uint32_t kBltWait = 0x1000000;
inline constexpr uint32_t kBltStatusCanBlt = 0x1;
inline constexpr uint32_t kBltStatusIsBltDone = 0x2;
inline constexpr uint32_t kFlipWait = 0x1;

// Flexible vertex formats. The device draws exactly two layouts (32 bytes each):
inline constexpr uint32_t kFvfXyz = 0x2;
inline constexpr uint32_t kFvfXyzRhw = 0x4;
inline constexpr uint32_t kFvfNormal = 0x10;
inline constexpr uint32_t kFvfDiffuse = 0x40;
inline constexpr uint32_t kFvfSpecular = 0x80;
inline constexpr uint32_t kFvfTex1 = 0x100;
inline constexpr uint32_t kFvfScreenVertex = kFvfXyzRhw | kFvfDiffuse | kFvfSpecular | kFvfTex1;  // 0x1C4
inline constexpr uint32_t kFvfModelVertex = kFvfXyz | kFvfNormal | kFvfTex1;                       // 0x112

// VertexBuffer::ProcessVertices operations.
inline constexpr uint32_t kVertexOpTransform = 0x1;
inline constexpr uint32_t kVertexOpClip = 0x4;
inline constexpr uint32_t kVertexOpExtents = 0x8;
inline constexpr uint32_t kVertexOpLighting = 0x400;

// VertexBufferDesc::caps.
inline constexpr uint32_t kVertexBufferSystemMemory = 0x800;
inline constexpr uint32_t kVertexBufferWriteOnly = 0x10000;

// RenderDevice::Clear flags.
inline constexpr uint32_t kClearTarget = 0x1;
inline constexpr uint32_t kClearZBuffer = 0x2;
inline constexpr uint32_t kClearStencil = 0x4;

// The three device types a setup record may name, with their published identifiers (the display
// enumeration offers the software one; the device draws the same way for all three).
inline constexpr Guid kRgbDeviceGuid = {0xA4665C60, 0x2673, 0x11CF, {0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
inline constexpr Guid kHalDeviceGuid = {0x84E63DE0, 0x46AA, 0x11CF, {0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E}};
inline constexpr Guid kTnLHalDeviceGuid = {0xF5049E78, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};
