#pragma once
// Result codes of every graphics device operation. Success is 0; every failure is negative as a
// signed 32-bit value, so callers may test `result < 0`. The values follow the platform's own
// numbering where the game compares against one (kWasStillDrawing).

#include <cstdint>

using GraphicsResult = int32_t;

inline constexpr GraphicsResult kGraphicsOk = 0;
// Enumeration callbacks return these to go on or stop.
inline constexpr int32_t kEnumContinue = 1;
inline constexpr int32_t kEnumStop = 0;

inline constexpr GraphicsResult kGraphicsFailed = static_cast<GraphicsResult>(0x80004005u);
inline constexpr GraphicsResult kOutOfMemory = static_cast<GraphicsResult>(0x8007000Eu);
inline constexpr GraphicsResult kInvalidParams = static_cast<GraphicsResult>(0x80070057u);
inline constexpr GraphicsResult kUnsupported = static_cast<GraphicsResult>(0x80004001u);
// A blit or flip is still in progress (GetBltStatus); ask again.
inline constexpr GraphicsResult kWasStillDrawing = static_cast<GraphicsResult>(0x8876021Cu);
inline constexpr GraphicsResult kSurfaceBusy = static_cast<GraphicsResult>(0x887601AEu);   // already locked
inline constexpr GraphicsResult kNotLocked = static_cast<GraphicsResult>(0x88760248u);
inline constexpr GraphicsResult kNoExclusiveMode = static_cast<GraphicsResult>(0x887600E1u);
inline constexpr GraphicsResult kNotFlippable = static_cast<GraphicsResult>(0x88760246u);
inline constexpr GraphicsResult kNotFound = static_cast<GraphicsResult>(0x887600FFu);
inline constexpr GraphicsResult kInvalidPixelFormat = static_cast<GraphicsResult>(0x88760091u);
inline constexpr GraphicsResult kNoZBuffer = static_cast<GraphicsResult>(0x8876024Fu);
inline constexpr GraphicsResult kSceneInScene = static_cast<GraphicsResult>(0x887602DAu);
inline constexpr GraphicsResult kSceneNotInScene = static_cast<GraphicsResult>(0x887602DBu);
inline constexpr GraphicsResult kInvalidVertexFormat = static_cast<GraphicsResult>(0x88760817u);
inline constexpr GraphicsResult kInvalidPrimitiveType = static_cast<GraphicsResult>(0x88760816u);
inline constexpr GraphicsResult kVertexBufferLocked = static_cast<GraphicsResult>(0x887602C7u);
inline constexpr GraphicsResult kLightIndexOutOfRange = static_cast<GraphicsResult>(0x887602F0u);
