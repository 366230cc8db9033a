#pragma once
#include <cstdint>

// The device set-up calls (and GetBltStatus) that a headless test may make fail, one name per
// operation. A forced CreateSurface failure returns kOutOfMemory; a forced GetBltStatus returns
// kWasStillDrawing; the others kGraphicsFailed.
enum class GraphicsCall : uint8_t {
    CreateDisplayDevice,
    QueryGraphics3D,
    SetCooperativeLevel,
    SetDisplayMode,
    CreateSurface,
    GetAttachedSurface,
    AddAttachedSurface,
    EnumZBufferFormats,
    CreateClipper,
    CreateDevice,
    SetViewport,
    SetTransform,
    SetRenderState,
    CreateVertexBuffer,
    GetBltStatus,
    Count
};
