// The render device's pipeline: transform and lighting of model vertices, clipping in homogeneous
// space, the raster state from the device states, and the draw calls.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/graphics/display_back_end.h"
#include "platform/graphics/display_device.h"
#include "platform/graphics/graphics_constants.h"
#include "platform/graphics/render_device.h"
#include "platform/graphics/surface.h"

namespace {

// Outcode bits of a clip position. Besides the near and far planes, a guard band keeps screen
// coordinates within a few tens of thousands of pixels, so the rasterizer never sees huge values.
constexpr uint8_t kOutNear = 1, kOutFar = 2, kOutLeft = 4, kOutRight = 8, kOutBottom = 16, kOutTop = 32;
constexpr float kGuardBand = 16.0f;  // in multiples of the half viewport
// Pre-transformed vertices beyond this (or not finite) are refused triangle by triangle.
constexpr float kScreenLimit = 1.0e6f;

uint8_t Outcode(const ClipPosition& c) {
    uint8_t code = 0;
    if (c.z < 0.0f) code |= kOutNear;
    if (c.z > c.w) code |= kOutFar;
    const float guard = kGuardBand * c.w;
    if (c.x < -guard) code |= kOutLeft;
    if (c.x > guard) code |= kOutRight;
    if (c.y < -guard) code |= kOutBottom;
    if (c.y > guard) code |= kOutTop;
    return code;
}

// Signed distance of a clip position from one clip plane (inside >= 0).
float PlaneDistance(const ClipPosition& c, int plane) {
    switch (plane) {
        case 0: return c.z;                        // near
        case 1: return c.w - c.z;                  // far
        case 2: return c.x + kGuardBand * c.w;     // left
        case 3: return kGuardBand * c.w - c.x;     // right
        case 4: return c.y + kGuardBand * c.w;     // bottom
        default: return kGuardBand * c.w - c.y;    // top
    }
}

// A vertex while clipping: position in clip space, colours as floats, texture coordinates.
struct ClipVertex {
    ClipPosition position;
    float colour[4];     // a, r, g, b of the diffuse colour, 0..255
    float u, v;
};

ClipVertex MakeClipVertex(const ClipPosition& position, const raster::Vertex& screen) {
    ClipVertex out;
    out.position = position;
    out.colour[0] = static_cast<float>(screen.diffuse >> 24);
    out.colour[1] = static_cast<float>((screen.diffuse >> 16) & 0xFF);
    out.colour[2] = static_cast<float>((screen.diffuse >> 8) & 0xFF);
    out.colour[3] = static_cast<float>(screen.diffuse & 0xFF);
    out.u = screen.u;
    out.v = screen.v;
    return out;
}

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t) {
    ClipVertex out;
    out.position.x = a.position.x + (b.position.x - a.position.x) * t;
    out.position.y = a.position.y + (b.position.y - a.position.y) * t;
    out.position.z = a.position.z + (b.position.z - a.position.z) * t;
    out.position.w = a.position.w + (b.position.w - a.position.w) * t;
    for (int i = 0; i < 4; ++i) out.colour[i] = a.colour[i] + (b.colour[i] - a.colour[i]) * t;
    out.u = a.u + (b.u - a.u) * t;
    out.v = a.v + (b.v - a.v) * t;
    return out;
}

uint32_t PackArgb(const float colour[4]) {
    uint32_t packed = 0;
    for (int i = 0; i < 4; ++i) {
        const float c = std::clamp(colour[i], 0.0f, 255.0f);
        packed = (packed << 8) | static_cast<uint32_t>(c + 0.5f);
    }
    return packed;
}

bool ScreenVertexUsable(const raster::Vertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.rhw) &&
           std::fabs(v.x) <= kScreenLimit && std::fabs(v.y) <= kScreenLimit && std::isfinite(v.u) &&
           std::isfinite(v.v);
}

// Model vertices are processed four at once in `Float4` lanes (a shorter batch repeats its last
// vertex); screen placement is written once over `float` and `Float4`, so that a vertex made by
// clipping is placed as any other. Every lane does exactly the scalar operations, in the same order
// (no multiply-add is fused: see CMakeLists.txt), so a vertex comes out bit for bit whichever lane
// it takes and whatever its neighbours are.
using Float4 = float __attribute__((vector_size(16)));
using Mask4 = int32_t __attribute__((vector_size(16)));

inline float Splat(float v, float) { return v; }
inline Float4 Splat(float v, Float4) { return Float4{v, v, v, v}; }
// a < b (false where either is NaN), and mask ? a : b.
inline bool Less(float a, float b) { return a < b; }
inline Mask4 Less(Float4 a, Float4 b) { return a < b; }
inline float Select(bool mask, float a, float b) { return mask ? a : b; }
inline Float4 Select(Mask4 mask, Float4 a, Float4 b) { return Float4((mask & Mask4(a)) | (~mask & Mask4(b))); }
inline Mask4 LessEqual(Float4 a, Float4 b) { return a <= b; }
inline float Abs(float v) { return std::fabs(v); }
inline Float4 Abs(Float4 v) { return Float4(Mask4(v) & Mask4{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}); }
#if defined(__SSE2__)
inline Float4 Sqrt(Float4 v) { return Float4(_mm_sqrt_ps(__m128(v))); }  // rounded as sqrtf
#else
inline Float4 Sqrt(Float4 v) { return Float4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])}; }
#endif

using Uint4 = uint32_t __attribute__((vector_size(16)));
// 0xAARRGGBB of unit colours, a lane each (alpha shared): each channel held to 0..1 as std::clamp
// holds it (NaN stays NaN), times 255, plus a half, truncated. The conversion gives 0x80000000 for
// NaN and the channel's mask makes that 0, as a scalar conversion's low bits are; every other value
// is 0..255.
Uint4 PackUnitColours(float a, Float4 r, Float4 g, Float4 b) {
    const Float4 zero = Splat(0.0f, Float4{}), one = Splat(1.0f, Float4{});
    const auto channel = [&](Float4 c) {
        const Float4 held = Select(Less(c, zero), zero, Select(Less(one, c), one, c));
        const Float4 scaled = held * Splat(255.0f, zero) + Splat(0.5f, zero);
#if defined(__SSE2__)
        const Uint4 whole = Uint4(_mm_cvttps_epi32(__m128(scaled)));
#else
        Uint4 whole;
        for (int i = 0; i < 4; ++i) whole[i] = scaled[i] == scaled[i] ? uint32_t(scaled[i]) : 0u;
#endif
        return whole & 0xFFu;
    };
    return channel(Splat(a, zero)) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

// Four 16-byte rows {x[i], y[i], z[i], w[i]} of four lanes, written to rows `stride` bytes apart.
void StoreTransposed(Float4 x, Float4 y, Float4 z, Float4 w, int lanes, void* first, size_t stride) {
    const Float4 xy01 = __builtin_shufflevector(x, y, 0, 4, 1, 5), xy23 = __builtin_shufflevector(x, y, 2, 6, 3, 7);
    const Float4 zw01 = __builtin_shufflevector(z, w, 0, 4, 1, 5), zw23 = __builtin_shufflevector(z, w, 2, 6, 3, 7);
    const Float4 rows[4] = {__builtin_shufflevector(xy01, zw01, 0, 1, 4, 5), __builtin_shufflevector(xy01, zw01, 2, 3, 6, 7),
                            __builtin_shufflevector(xy23, zw23, 0, 1, 4, 5), __builtin_shufflevector(xy23, zw23, 2, 3, 6, 7)};
    auto* out = static_cast<unsigned char*>(first);
    for (int i = 0; i < lanes; ++i) std::memcpy(out + i * stride, &rows[i], sizeof rows[i]);
}

// A field of the first `lanes` (1 to 4) of four consecutive vertices; lanes past them repeat the
// last one, so that nothing past the array is read.
Float4 Field(const ModelVertex* v, int lanes, float ModelVertex::*field) {
    const int last = lanes - 1;
    return Float4{v[0].*field, v[std::min(1, last)].*field, v[std::min(2, last)].*field, v[std::min(3, last)].*field};
}

// Screen place of a clip-space position: x, y in pixels, z in the viewport's depth range, 1/w.
template <class T>
void PlaceOnScreen(const Viewport& viewport, T cx, T cy, T cz, T cw, T& x, T& y, T& z, T& rhw) {
    // A position on the eye plane has no screen place; keep the numbers finite.
    const T tiny = Splat(1e-20f, cw);
    const T w = Select(Less(Abs(cw), tiny), tiny, cw);
    rhw = Splat(1.0f, cw) / w;
    const float halfWidth = static_cast<float>(viewport.width) * 0.5f;
    const float halfHeight = static_cast<float>(viewport.height) * 0.5f;
    x = Splat(static_cast<float>(viewport.x), cw) + (Splat(1.0f, cw) + cx * rhw) * Splat(halfWidth, cw);
    y = Splat(static_cast<float>(viewport.y), cw) + (Splat(1.0f, cw) - cy * rhw) * Splat(halfHeight, cw);
    z = Splat(viewport.minZ, cw) + cz * rhw * Splat(viewport.maxZ - viewport.minZ, cw);
}

}  // namespace

void RenderDevice::ScreenFromClip(const ClipPosition& c, raster::Vertex& v) const {
    PlaceOnScreen<float>(viewport_, c.x, c.y, c.z, c.w, v.x, v.y, v.z, v.rhw);
}

// Fixed-function lighting in camera space:
//   colour = emissive + ambient state x material ambient
//            + sum over enabled lights of atten x (material ambient x light ambient
//                                                  + material diffuse x light diffuse x max(N.L, 0))
// clamped to 0..1 after the sum; alpha is the material's diffuse alpha. A point light adds
// nothing beyond its range; inside, atten = 1 / (a0 + a1 d + a2 d^2).
void RenderDevice::ProcessFourVertices(const ModelVertex* source, int lanes, bool lit, raster::Vertex* screen,
                                       ClipPosition* clip, bool extents) {
    const auto& m = worldViewProjection_.m;
    const auto& wv = worldView_.m;
    const Float4 zero = Splat(0.0f, Float4{});
    const Float4 one = Splat(1.0f, Float4{});
    const auto matrix = [&zero](const float(&mm)[4][4], int column, Float4 x, Float4 y, Float4 z) {
        return x * Splat(mm[0][column], zero) + y * Splat(mm[1][column], zero) + z * Splat(mm[2][column], zero) +
               Splat(mm[3][column], zero);
    };
    const Float4 x = Field(source, lanes, &ModelVertex::x), y = Field(source, lanes, &ModelVertex::y),
            z = Field(source, lanes, &ModelVertex::z);
    const Float4 cx = matrix(m, 0, x, y, z), cy = matrix(m, 1, x, y, z), cz = matrix(m, 2, x, y, z), cw = matrix(m, 3, x, y, z);
    Float4 sx, sy, sz, rhw;
    PlaceOnScreen<Float4>(viewport_, cx, cy, cz, cw, sx, sy, sz, rhw);

    Float4 colour[3] = {zero, zero, zero};
    if (lit) {
        const uint32_t ambientState = renderStates_[static_cast<uint32_t>(RenderState::Ambient)];
        const float ga[3] = {((ambientState >> 16) & 0xFF) / 255.0f, ((ambientState >> 8) & 0xFF) / 255.0f,
                             (ambientState & 0xFF) / 255.0f};
        const Material& mat = material_;
        const float ca[3] = {mat.ambient.r, mat.ambient.g, mat.ambient.b};
        const float cd[3] = {mat.diffuse.r, mat.diffuse.g, mat.diffuse.b};
        colour[0] = Splat(mat.emissive.r + mat.ambient.r * ga[0], zero);
        colour[1] = Splat(mat.emissive.g + mat.ambient.g * ga[1], zero);
        colour[2] = Splat(mat.emissive.b + mat.ambient.b * ga[2], zero);
        if (cameraLightCount_ > 0) {
            const Float4 p[3] = {matrix(wv, 0, x, y, z), matrix(wv, 1, x, y, z), matrix(wv, 2, x, y, z)};
            const Float4 nx = Field(source, lanes, &ModelVertex::nx), ny = Field(source, lanes, &ModelVertex::ny),
                    nz = Field(source, lanes, &ModelVertex::nz);
            const auto& nm = normalMatrix_;
            const Float4 n[3] = {nx * Splat(nm[0][0], zero) + ny * Splat(nm[1][0], zero) + nz * Splat(nm[2][0], zero),
                            nx * Splat(nm[0][1], zero) + ny * Splat(nm[1][1], zero) + nz * Splat(nm[2][1], zero),
                            nx * Splat(nm[0][2], zero) + ny * Splat(nm[1][2], zero) + nz * Splat(nm[2][2], zero)};
            for (uint32_t l = 0; l < cameraLightCount_; ++l) {
                const CameraLight& cl = cameraLights_[l];
                Float4 atten = one;
                Float4 toLight[3];
                Mask4 lights = Mask4{-1, -1, -1, -1};  // every lane
                if (cl.type == LightDirectional) {
                    for (int k = 0; k < 3; ++k) toLight[k] = Splat(cl.toLight[k], zero);
                } else {
                    const Float4 d[3] = {Splat(cl.position[0], zero) - p[0], Splat(cl.position[1], zero) - p[1],
                                    Splat(cl.position[2], zero) - p[2]};
                    const Float4 distance = Sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                    lights = LessEqual(distance, Splat(cl.range, zero));
                    const Float4 denominator =
                        Splat(cl.a0, zero) + Splat(cl.a1, zero) * distance + Splat(cl.a2, zero) * distance * distance;
                    atten = Select(Less(Splat(1e-12f, zero), denominator), one / denominator, one);
                    const Float4 inverse = Select(Less(zero, distance), one / distance, zero);
                    for (int k = 0; k < 3; ++k) toLight[k] = d[k] * inverse;
                }
                const Float4 dot = n[0] * toLight[0] + n[1] * toLight[1] + n[2] * toLight[2];
                const Float4 facing = Select(Less(zero, dot), dot, zero);
                for (int k = 0; k < 3; ++k) {
                    const Float4 lighted = colour[k] + atten * (Splat(ca[k] * cl.ambient[k], zero) +
                                                           Splat(cd[k] * cl.diffuse[k], zero) * facing);
                    colour[k] = Select(lights, lighted, colour[k]);
                }
            }
        }
    }

    static_assert(offsetof(raster::Vertex, x) == 0 && offsetof(raster::Vertex, y) == 4 && offsetof(raster::Vertex, z) == 8 &&
                  offsetof(raster::Vertex, rhw) == 12 && sizeof(ClipPosition) == 16 && offsetof(ClipPosition, w) == 12);
    StoreTransposed(sx, sy, sz, rhw, lanes, screen, sizeof(raster::Vertex));
    if (clip) StoreTransposed(cx, cy, cz, cw, lanes, clip, sizeof(ClipPosition));
    const Uint4 diffuse = lit ? PackUnitColours(material_.diffuse.a, colour[0], colour[1], colour[2]) : Uint4{} + 0xFFFFFFFFu;
    for (int i = 0; i < lanes; ++i) {
        raster::Vertex& out = screen[i];
        out.u = source[i].u;
        out.v = source[i].v;
        out.specular = 0;
        out.diffuse = diffuse[i];
        if (extents) {
            extents_[0] = std::min(extents_[0], out.x);
            extents_[1] = std::min(extents_[1], out.y);
            extents_[2] = std::max(extents_[2], out.x);
            extents_[3] = std::max(extents_[3], out.y);
        }
    }
}

void RenderDevice::ProcessModelVertices(const ModelVertex* source, uint32_t count, bool light, raster::Vertex* screen,
                                        ClipPosition* clip, bool extents) {
    if (derivedDirty_) UpdateDerived();
    const bool lit = light && renderStates_[static_cast<uint32_t>(RenderState::Lighting)] != 0;
    for (uint32_t i = 0; i < count; i += 4) {
        ProcessFourVertices(source + i, int(std::min<uint32_t>(4, count - i)), lit, screen + i, clip ? clip + i : nullptr,
                            extents);
    }
}

raster::Rect RenderDevice::ClipRect() const {
    raster::Rect rect;
    rect.x0 = static_cast<int>(viewport_.x);
    rect.y0 = static_cast<int>(viewport_.y);
    rect.x1 = std::min(static_cast<int>(viewport_.x + viewport_.width), target_->Width());
    rect.y1 = std::min(static_cast<int>(viewport_.y + viewport_.height), target_->Height());
    return rect;
}

bool RenderDevice::BuildTarget(raster::Target& target) const {
    if (!target_ || !target_->Pixels() || target_->IsLocked()) return false;
    target.pixels = target_->Pixels();
    target.width = target_->Width();
    target.height = target_->Height();
    target.pitch = target_->Pitch();
    target.format = target_->Format();
    target.depth = nullptr;
    target.depthPitch = 0;
    Surface* depth = target_->AttachedZBuffer();
    if (depth && !depth->IsLocked() && depth->Width() >= target.width && depth->Height() >= target.height) {
        target.depth = depth->Pixels();
        target.depthPitch = depth->Pitch();
    }
    return true;
}

// Derives the rasterizer's state from the device's. Only stage 0 reaches the picture. Where the
// rasterizer has no exact counterpart the nearest is taken: a blend whose destination factor is
// ONE adds, INVSRCALPHA mixes, anything else replaces; depth functions other than ALWAYS test
// less-or-equal; mirror addressing wraps. Returns false when the bound texture is locked.
bool RenderDevice::BuildRasterState(raster::State& state, raster::Texture& texture) const {
    auto rs = [this](RenderState s) { return renderStates_[static_cast<uint32_t>(s)]; };
    const auto& stage = stageStates_[0];
    auto ts = [&stage](TextureStageState s) { return stage[static_cast<uint32_t>(s)]; };

    state = raster::State{};
    Surface* bound = textures_[0];
    if (bound) {
        if (bound->IsLocked()) return false;
        texture.texels = bound->Pixels();
        texture.width = bound->Width();
        texture.height = bound->Height();
        texture.pitch = bound->Pitch();
        texture.hasColourKey = bound->HasColourKey();
        texture.colourKey = bound->ColourKeyValue();
        state.texture = &texture;
    }

    // Which of texture and diffuse an argument names ("current" at stage 0 is diffuse).
    auto isTexture = [](uint32_t arg) { return (arg & 0xF) == ArgTexture; };
    const uint32_t colourOp = ts(TextureStageState::ColourOp);
    const bool arg1Texture = isTexture(ts(TextureStageState::ColourArg1));
    const bool arg2Texture = isTexture(ts(TextureStageState::ColourArg2));
    bool selectsTexture = false;
    switch (colourOp) {
        case OpSelectArg1:
            state.colour = arg1Texture ? raster::ColourSource::Texture : raster::ColourSource::Diffuse;
            selectsTexture = arg1Texture;
            break;
        case OpSelectArg2:
            state.colour = arg2Texture ? raster::ColourSource::Texture : raster::ColourSource::Diffuse;
            selectsTexture = arg2Texture;
            break;
        case OpModulate:
            if (arg1Texture != arg2Texture) state.colour = raster::ColourSource::Modulate;
            else state.colour = arg1Texture ? raster::ColourSource::Texture : raster::ColourSource::Diffuse;
            selectsTexture = arg1Texture || arg2Texture;
            break;
        default:
            state.colour = raster::ColourSource::Diffuse;
            break;
    }
    if (!selectsTexture) state.texture = nullptr;  // no sampling cost when the texture is unused

    // 16-bit textures have no alpha: an alpha that selects the texture alone is opaque.
    const uint32_t alphaOp = ts(TextureStageState::AlphaOp);
    state.alpha = raster::AlphaSource::Diffuse;
    if ((alphaOp == OpSelectArg1 && isTexture(ts(TextureStageState::AlphaArg1)) && bound) ||
        (alphaOp == OpSelectArg2 && isTexture(ts(TextureStageState::AlphaArg2)) && bound)) {
        state.alpha = raster::AlphaSource::One;
    }

    state.minFilter = ts(TextureStageState::MinFilter) == FilterLinear ? raster::Filter::Bilinear : raster::Filter::Point;
    state.magFilter = ts(TextureStageState::MagFilter) == FilterLinear ? raster::Filter::Bilinear : raster::Filter::Point;
    state.address = ts(TextureStageState::AddressU) == AddressClamp ? raster::Address::Clamp : raster::Address::Wrap;
    state.colourKey = rs(RenderState::ColourKeyEnable) != 0 && state.texture && texture.hasColourKey;

    const bool zOn = rs(RenderState::ZEnable) != ZBufferOff;
    state.depthTest = zOn && rs(RenderState::ZFunction) != CompareAlways;
    state.depthWrite = zOn && rs(RenderState::ZWriteEnable) != 0;

    state.blend = raster::Blend::Opaque;
    if (rs(RenderState::AlphaBlendEnable)) {
        const uint32_t destination = rs(RenderState::DestinationBlend);
        if (destination == BlendOne) state.blend = raster::Blend::Add;
        else if (destination == BlendInverseSourceAlpha) state.blend = raster::Blend::AlphaMix;
    }
    state.cull = rs(RenderState::CullMode) == CullNone ? raster::Cull::None : raster::Cull::CounterClockwise;
    state.dither = rs(RenderState::DitherEnable) != 0;
    return true;
}

GraphicsResult RenderDevice::Clear(uint32_t count, const PixelRect* rects, uint32_t flags, uint32_t colour, float z,
                                   uint32_t) {
    if (count > 0 && !rects) return kInvalidParams;
    raster::Target target;
    if (!BuildTarget(target)) return kSurfaceBusy;
    const bool clearColour = (flags & kClearTarget) != 0;
    const bool clearDepth = (flags & kClearZBuffer) != 0;
    if (clearDepth && !target.depth) return kNoZBuffer;
    if (GraphicsBackEndSkipsDrawing()) return kGraphicsOk;
    const float depth = std::isfinite(z) ? std::clamp(z, 0.0f, 1.0f) : 1.0f;
    const raster::Rect view = ClipRect();
    auto clearOne = [&](const raster::Rect& r) {
        raster::Rect clipped{std::max(r.x0, view.x0), std::max(r.y0, view.y0), std::min(r.x1, view.x1),
                             std::min(r.y1, view.y1)};
        if (clipped.x0 < clipped.x1 && clipped.y0 < clipped.y1) {
            raster::Clear(target, clipped, clearColour, colour, clearDepth, depth);
        }
    };
    if (drawingThreads_ > 1 && inScene_) {
        // Inside a scene a clear takes its place in the record, between the draws around it.
        auto recordOne = [&](const raster::Rect& r) {
            raster::Rect clipped{std::max(r.x0, view.x0), std::max(r.y0, view.y0), std::min(r.x1, view.x1),
                                 std::min(r.y1, view.y1)};
            if (clipped.x0 >= clipped.x1 || clipped.y0 >= clipped.y1) return;
            if (commandCount_ == kMaxCommands) Flush();
            raster::DrawCommand command;
            command.kind = raster::DrawCommand::Kind::Clear;
            command.rect = clipped;
            command.clearColour = clearColour;
            command.colour = colour;
            command.clearDepth = clearDepth;
            command.depth = depth;
            raster::BoundRows(command);
            commands_[commandCount_++] = command;
            lastJoinable_ = false;
            ++recordedDraws_;
            HandOutRecord();
        };
        if (count == 0) recordOne(view);
        for (uint32_t i = 0; i < count; ++i) {
            recordOne(raster::Rect{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
        }
        return kGraphicsOk;
    }
    if (count == 0) {
        clearOne(view);
        return kGraphicsOk;
    }
    for (uint32_t i = 0; i < count; ++i) clearOne(raster::Rect{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
    return kGraphicsOk;
}

void RenderDevice::DrawRun(const raster::Target& target, const raster::State& state, const raster::Vertex* vertices,
                           uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount) {
    if (indexCount == 0) return;
    const bool turn = renderStates_[static_cast<uint32_t>(RenderState::CullMode)] == CullClockwise;
    if (drawingThreads_ > 1) {
        Record(state, vertices, vertexCount, indices, indexCount, turn);
        return;
    }
    const raster::Rect clip = ClipRect();
    if (!turn) {
        raster::DrawTriangles(target, state, vertices, static_cast<int>(vertexCount), indices,
                              static_cast<int>(indexCount), clip);
        return;
    }
    // Clockwise culling: the rasterizer culls counter-clockwise, so hand it each triangle turned.
    constexpr uint32_t kChunk = sizeof indexScratch_ / sizeof indexScratch_[0];
    for (uint32_t start = 0; start < indexCount; start += kChunk) {
        const uint32_t n = std::min(kChunk, indexCount - start);
        for (uint32_t i = 0; i + 2 < n; i += 3) {
            indexScratch_[i] = indices[start + i];
            indexScratch_[i + 1] = indices[start + i + 2];
            indexScratch_[i + 2] = indices[start + i + 1];
        }
        raster::DrawTriangles(target, state, vertices, static_cast<int>(vertexCount), indexScratch_,
                              static_cast<int>(n), clip);
    }
}

// One triangle that crosses a clip plane: clipped as a polygon against each plane it crosses,
// in homogeneous space, then fanned into triangles. The winding is kept, so culling still holds.
void RenderDevice::DrawClippedTriangle(const raster::Target& target, const raster::State& state,
                                       const raster::Vertex* vertices, const ClipPosition* clip, const uint16_t* tri) {
    constexpr int kMaxPolygon = 3 + 6;
    ClipVertex buffers[2][kMaxPolygon];
    int count = 3;
    uint8_t crossed = 0;
    for (int i = 0; i < 3; ++i) {
        buffers[0][i] = MakeClipVertex(clip[tri[i]], vertices[tri[i]]);
        crossed |= Outcode(clip[tri[i]]);
    }
    int current = 0;
    for (int plane = 0; plane < 6 && count >= 3; ++plane) {
        if (!(crossed & (1 << plane))) continue;
        const ClipVertex* in = buffers[current];
        ClipVertex* out = buffers[current ^ 1];
        int outCount = 0;
        for (int i = 0; i < count; ++i) {
            const ClipVertex& a = in[i];
            const ClipVertex& b = in[(i + 1) % count];
            const float da = PlaneDistance(a.position, plane);
            const float db = PlaneDistance(b.position, plane);
            if (da >= 0.0f) out[outCount++] = a;
            if ((da >= 0.0f) != (db >= 0.0f) && outCount < kMaxPolygon) {
                out[outCount++] = Lerp(a, b, da / (da - db));
            }
        }
        count = std::min(outCount, kMaxPolygon);
        current ^= 1;
    }
    if (count < 3) return;
    raster::Vertex polygon[kMaxPolygon];
    uint16_t fan[3 * (kMaxPolygon - 2)];
    for (int i = 0; i < count; ++i) {
        const ClipVertex& c = buffers[current][i];
        ScreenFromClip(c.position, polygon[i]);
        polygon[i].diffuse = PackArgb(c.colour);
        polygon[i].specular = 0;
        polygon[i].u = c.u;
        polygon[i].v = c.v;
    }
    int fanCount = 0;
    for (int i = 1; i + 1 < count; ++i) {
        fan[fanCount++] = 0;
        fan[fanCount++] = static_cast<uint16_t>(i);
        fan[fanCount++] = static_cast<uint16_t>(i + 1);
    }
    DrawRun(target, state, polygon, static_cast<uint32_t>(count), fan, static_cast<uint32_t>(fanCount));
}

// Triangles are handed to the rasterizer in runs as given; a triangle that needs clipping (or
// is refused) ends the run and is drawn on its own, so the drawing order is kept exactly.
void RenderDevice::DrawScreenTriangles(const raster::Target& target, const raster::State& state,
                                       const raster::Vertex* vertices, const ClipPosition* clip, uint32_t vertexCount,
                                       const uint16_t* indices, uint32_t indexCount) {
    // Each vertex's outcode once (a model's vertex is a corner of several triangles); where the draw
    // names fewer corners than it has vertices (a few triangles of a large buffer), only theirs.
    uint8_t* const codes = outcodeScratch_.get();
    if (clip && vertexCount <= indexCount) {
        for (uint32_t i = 0; i < vertexCount; ++i) codes[i] = Outcode(clip[i]);
    } else if (clip) {
        for (uint32_t i = 0; i < indexCount; ++i) {
            if (indices[i] < vertexCount) codes[indices[i]] = Outcode(clip[indices[i]]);
        }
    }
    uint32_t runStart = 0;
    for (uint32_t t = 0; t + 2 < indexCount; t += 3) {
        const uint16_t* tri = indices + t;
        if (tri[0] >= vertexCount || tri[1] >= vertexCount || tri[2] >= vertexCount) {
            DrawRun(target, state, vertices, vertexCount, indices + runStart, t - runStart);
            runStart = t + 3;
            continue;
        }
        if (!clip) {
            if (!ScreenVertexUsable(vertices[tri[0]]) || !ScreenVertexUsable(vertices[tri[1]]) ||
                !ScreenVertexUsable(vertices[tri[2]])) {
                DrawRun(target, state, vertices, vertexCount, indices + runStart, t - runStart);
                runStart = t + 3;
            }
            continue;
        }
        const uint8_t c0 = codes[tri[0]], c1 = codes[tri[1]], c2 = codes[tri[2]];
        if ((c0 | c1 | c2) == 0) continue;
        DrawRun(target, state, vertices, vertexCount, indices + runStart, t - runStart);
        runStart = t + 3;
        if (c0 & c1 & c2) continue;  // wholly outside one plane
        DrawClippedTriangle(target, state, vertices, clip, tri);
    }
    const uint32_t end = indexCount - indexCount % 3;
    if (end > runStart) DrawRun(target, state, vertices, vertexCount, indices + runStart, end - runStart);
}

GraphicsResult RenderDevice::DrawIndexedPrimitive(PrimitiveType type, uint32_t fvf, const void* vertices,
                                                  uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                                  uint32_t) {
    if (!inScene_) return kSceneNotInScene;
    if (type != PrimitiveType::TriangleList) return kInvalidPrimitiveType;
    if (fvf != kFvfScreenVertex && fvf != kFvfModelVertex) return kInvalidVertexFormat;
    if (!vertices || !indices || indexCount % 3 != 0 || vertexCount > kMaxVertices) return kInvalidParams;
    if (vertexCount == 0 || indexCount == 0 || GraphicsBackEndSkipsDrawing()) return kGraphicsOk;
    raster::Target target;
    if (!BuildTarget(target)) return kSurfaceBusy;
    raster::State state;
    raster::Texture texture;
    if (!BuildRasterState(state, texture)) return kSurfaceBusy;
    if (fvf == kFvfScreenVertex) {
        DrawScreenTriangles(target, state, static_cast<const raster::Vertex*>(vertices), nullptr, vertexCount, indices,
                            indexCount);
        return kGraphicsOk;
    }
    ProcessModelVertices(static_cast<const ModelVertex*>(vertices), vertexCount, true, screenScratch_.get(),
                         clipScratch_.get(), false);
    DrawScreenTriangles(target, state, screenScratch_.get(), clipScratch_.get(), vertexCount, indices, indexCount);
    return kGraphicsOk;
}

GraphicsResult RenderDevice::DrawIndexedPrimitiveVB(PrimitiveType type, VertexBuffer* buffer, uint32_t startVertex,
                                                    uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                                    uint32_t) {
    if (!inScene_) return kSceneNotInScene;
    if (type != PrimitiveType::TriangleList) return kInvalidPrimitiveType;
    if (!buffer || !indices || indexCount % 3 != 0) return kInvalidParams;
    if (buffer->IsLocked()) return kVertexBufferLocked;
    if (static_cast<uint64_t>(startVertex) + vertexCount > buffer->VertexCount()) return kInvalidParams;
    if (vertexCount == 0 || indexCount == 0 || GraphicsBackEndSkipsDrawing()) return kGraphicsOk;
    raster::Target target;
    if (!BuildTarget(target)) return kSurfaceBusy;
    raster::State state;
    raster::Texture texture;
    if (!BuildRasterState(state, texture)) return kSurfaceBusy;
    const raster::Vertex* stored = static_cast<const raster::Vertex*>(buffer->Vertices()) + startVertex;
    if (buffer->Format() == kFvfScreenVertex) {
        const ClipPosition* clip = buffer->ClipPositions();
        DrawScreenTriangles(target, state, stored, clip ? clip + startVertex : nullptr, vertexCount, indices,
                            indexCount);
        return kGraphicsOk;
    }
    ProcessModelVertices(reinterpret_cast<const ModelVertex*>(stored), vertexCount, true, screenScratch_.get(),
                         clipScratch_.get(), false);
    DrawScreenTriangles(target, state, screenScratch_.get(), clipScratch_.get(), vertexCount, indices, indexCount);
    return kGraphicsOk;
}

GraphicsResult RenderDevice::DrawWorldTriangles(const WorldTriangle* triangles, uint32_t count) {
    if (count > 0 && !triangles) return kInvalidParams;
    GraphicsResult result = kGraphicsOk;
    const auto note = [&result](GraphicsResult r) {
        if (result == kGraphicsOk && r != kGraphicsOk) result = r;
    };
    raster::Target target;
    raster::State state;
    raster::Texture texture;
    bool stateBuilt = false, drawable = false;  // target and state for the texture now bound
    uint32_t run = 0;                           // triangles gathered since the last hand-on
    const auto drawRun = [&] {
        if (run > 0) {
            DrawScreenTriangles(target, state, screenScratch_.get(), clipScratch_.get(), 3 * run, worldIndices_, 3 * run);
        }
        run = 0;
    };
    for (uint32_t i = 0; i < count; ++i) {
        const WorldTriangle& t = triangles[i];
        note(SetTransform(TransformState::World, t.world));
        // Binding the texture already bound changes nothing: the run goes on.
        if (t.texture != textures_[0]) {
            drawRun();
            note(SetTexture(0, t.texture));
            stateBuilt = false;
        }
        // DrawIndexedPrimitive of a triangle list of three model vertices and three indices.
        if (!inScene_) {
            note(kSceneNotInScene);
            continue;
        }
        if (!t.vertices || !t.indices) {
            note(kInvalidParams);
            continue;
        }
        if (GraphicsBackEndSkipsDrawing()) continue;
        if (!stateBuilt) {
            drawable = BuildTarget(target) && BuildRasterState(state, texture);
            stateBuilt = true;
        }
        if (!drawable) {
            note(kSurfaceBusy);
            continue;
        }
        ProcessModelVertices(static_cast<const ModelVertex*>(t.vertices), 3, true, screenScratch_.get() + 3 * run,
                             clipScratch_.get() + 3 * run, false);
        for (uint32_t c = 0; c < 3; ++c) {
            // A corner past the triangle's own three vertices skips it, as in a draw of its own.
            worldIndices_[3 * run + c] = t.indices[c] < 3 ? static_cast<uint16_t>(3 * run + t.indices[c]) : 0xFFFF;
        }
        if (++run == kWorldRunTriangles) drawRun();
    }
    drawRun();
    return result;
}

// --- Drawing on several threads ---------------------------------------------------------------------------

namespace {
// The index for corner i of a run of n: with `turn`, every whole triangle's second and third corners
// trade places (a trailing part of a triangle is never drawn and keeps its order).
inline uint32_t SourceCorner(const uint16_t* indices, uint32_t i, uint32_t n, bool turn) {
    const uint32_t corner = i % 3, first = i - corner;
    if (turn && corner != 0 && first + 2 < n) return indices[first + (corner == 1 ? 2 : 1)];
    return indices[i];
}

// With drawing threads, the record's lines are read by other cores as soon as they are handed out
// and stay in their caches, so a plain store into such a line a frame later first waits for every
// other copy of it to be dropped. The record's vertices (most of its bytes, and whole 16-byte
// pieces) are streamed instead: written around the caches, to be read from memory by whichever
// thread draws them. The fence before each hand-out makes the streamed stores visible to the
// threads that read them. (The indices were tried too: a draw's few indices share their lines with
// its neighbours', and streaming them gained nothing.)
void StreamOut(void* to, const void* from, size_t bytes) {
#if defined(__SSE2__)
    auto* out = static_cast<unsigned char*>(to);
    const auto* in = static_cast<const unsigned char*>(from);
    const size_t head = std::min(bytes, size_t((16 - (reinterpret_cast<uintptr_t>(out) & 15)) & 15));
    std::memcpy(out, in, head);
    size_t done = head;
    for (; done + 16 <= bytes; done += 16) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + done),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done)));
    }
    std::memcpy(out + done, in + done, bytes - done);
#else
    std::memcpy(to, from, bytes);
#endif
}
void StreamFence() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}
}  // namespace

bool RenderDevice::AllocateRecord() {
    commands_ = MakeOwnedArray<raster::DrawCommand>(kMaxCommands);
    recordedVertices_ = MakeOwnedArray<raster::Vertex>(kMaxRecordedVertices);
    recordedIndices_ = MakeOwnedArray<uint16_t>(kMaxRecordedIndices);
    recordedTextures_ = MakeOwnedArray<raster::Texture>(kMaxRecordedTextures);
    heldTextures_ = MakeOwnedArray<Surface*>(kMaxRecordedTextures);
    remapStamp_ = MakeOwnedArray<uint32_t>(kMaxVertices);
    remapIndex_ = MakeOwnedArray<uint16_t>(kMaxVertices);
    return commands_ && recordedVertices_ && recordedIndices_ && recordedTextures_ && heldTextures_ && remapStamp_ &&
           remapIndex_;
}

int RenderDevice::SetDrawingThreads(int threads) {
    Flush();
    drawingThreads_ = commands_ ? workers_.Init(threads) : 1;
    if (drawingThreads_ == 1) workers_.Release();
    return drawingThreads_;
}

void RenderDevice::Record(const raster::State& state, const raster::Vertex* vertices, uint32_t vertexCount,
                          const uint16_t* indices, uint32_t indexCount, bool turn) {
    const raster::Rect clip = ClipRect();
    for (uint32_t start = 0; start < indexCount; start += kRecordChunkIndices) {
        const uint32_t n = std::min(kRecordChunkIndices, indexCount - start);
        const uint32_t mostVertices = std::min(vertexCount, n);
        const bool needsTexture = state.texture != nullptr;
        if (commandCount_ == kMaxCommands || vertexUsed_ + mostVertices > kMaxRecordedVertices ||
            indexUsed_ + n > kMaxRecordedIndices ||
            (needsTexture && (textureUsed_ == kMaxRecordedTextures || heldCount_ == kMaxRecordedTextures))) {
            Flush();
        }
        // Built here and stored whole once complete: the record's lines are shared with the drawing
        // threads, and a field read back from a line just written there waits for the other core.
        raster::DrawCommand command;
        command.kind = raster::DrawCommand::Kind::Triangles;
        command.state = state;
        command.rect = clip;
        if (needsTexture) {
            // The texture record is shared by consecutive draws of one texture; the surface is held
            // so an owner's release cannot free texels the record still reads.
            const bool same = textureUsed_ > 0 && recordedTextures_[textureUsed_ - 1].texels == state.texture->texels &&
                              recordedTextures_[textureUsed_ - 1].colourKey == state.texture->colourKey &&
                              recordedTextures_[textureUsed_ - 1].hasColourKey == state.texture->hasColourKey;
            if (!same) {
                recordedTextures_[textureUsed_++] = *state.texture;
                Surface* bound = textures_[0];
                if (bound && bound->Pixels() == state.texture->texels) {
                    bound->AddRef();
                    heldTextures_[heldCount_++] = bound;
                }
            }
            command.state.texture = &recordedTextures_[textureUsed_ - 1];
        }
        raster::Vertex* toVertices = recordedVertices_.get() + vertexUsed_;
        uint16_t* toIndices = recordedIndices_.get() + indexUsed_;
        // With drawing threads the vertices are streamed into the record (see StreamOut).
        const bool stream = drawingThreads_ > 1;
        const auto copyVertices = [stream](raster::Vertex* to, const raster::Vertex* from, uint32_t count) {
            if (stream) {
                StreamOut(to, from, count * sizeof(raster::Vertex));
            } else {
                std::memcpy(to, from, count * sizeof(raster::Vertex));
            }
        };
        if (vertexCount <= n) {
            // A whole draw with no more vertices than corners (a model, a shard, a clipped polygon's
            // fan) copies them all as they are: at most the few it does not use, where renumbering
            // would look up every corner. The rows are bounded from the caller's own copy.
            copyVertices(toVertices, vertices, vertexCount);
            command.vertices = vertices;
            command.vertexCount = static_cast<int>(vertexCount);
            command.indices = toIndices;
            command.indexCount = static_cast<int>(n);
            raster::BoundRows(command);
            command.vertices = toVertices;
            // Joining the last command, its corners follow that command's vertices: numbered past
            // them, and its triangles drawn after that command's, in the order given.
            const bool joins = JoinsLastCommand(command);
            const uint32_t base = joins ? uint32_t(lastCommand_.vertexCount) : 0;
            // Past any copied vertex, a corner skips its triangle in the rasterizer. Only a turned
            // run needs SourceCorner's arithmetic.
            const uint16_t* const from = indices + start;
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t source = turn ? SourceCorner(from, i, n, true) : from[i];
                toIndices[i] = source < vertexCount ? static_cast<uint16_t>(base + source) : 0xFFFF;
            }
            if (joins) {
                lastCommand_.vertexCount += command.vertexCount;
                lastCommand_.indexCount += command.indexCount;
                lastCommand_.reachTop = std::min(lastCommand_.reachTop, command.reachTop);
                lastCommand_.reachBottom = std::max(lastCommand_.reachBottom, command.reachBottom);
                raster::DrawCommand& stored = commands_[commandCount_ - 1];   // only what changed
                stored.vertexCount = lastCommand_.vertexCount;
                stored.indexCount = lastCommand_.indexCount;
                stored.reachTop = lastCommand_.reachTop;
                stored.reachBottom = lastCommand_.reachBottom;
            } else {
                commands_[commandCount_++] = command;
                lastCommand_ = command;
                lastJoinable_ = true;
            }
            vertexUsed_ += vertexCount;
            indexUsed_ += n;
            ++recordedDraws_;
            HandOutRecord();
            continue;
        }
        // Copy the vertices this chunk uses, in first-use order, and renumber its indices.
        if (++remapGeneration_ == 0) {
            for (uint32_t i = 0; i < kMaxVertices; ++i) remapStamp_[i] = 0;
            remapGeneration_ = 1;
        }
        uint32_t used = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t source = SourceCorner(indices + start, i, n, turn);
            if (source >= vertexCount) {
                toIndices[i] = 0xFFFF;   // past any copied vertex: the rasterizer skips the triangle
                continue;
            }
            if (remapStamp_[source] != remapGeneration_) {
                remapStamp_[source] = remapGeneration_;
                remapIndex_[source] = static_cast<uint16_t>(used);
                copyVertices(toVertices + used++, &vertices[source], 1);
            }
            toIndices[i] = remapIndex_[source];
        }
        command.vertices = toVertices;
        command.vertexCount = static_cast<int>(used);
        command.indices = toIndices;
        command.indexCount = static_cast<int>(n);
        raster::BoundRows(command);
        commands_[commandCount_++] = command;
        lastJoinable_ = false;
        vertexUsed_ += used;
        indexUsed_ += n;
        ++recordedDraws_;
        HandOutRecord();
    }
}

namespace {
bool SameRasterState(const raster::State& a, const raster::State& b) {
    return a.texture == b.texture && a.colour == b.colour && a.alpha == b.alpha && a.minFilter == b.minFilter &&
           a.magFilter == b.magFilter && a.address == b.address && a.colourKey == b.colourKey &&
           a.depthTest == b.depthTest && a.depthWrite == b.depthWrite && a.blend == b.blend && a.cull == b.cull &&
           a.dither == b.dither;
}
}  // namespace

bool RenderDevice::JoinsLastCommand(const raster::DrawCommand& command) const {
    const raster::DrawCommand& last = lastCommand_;
    if (!lastJoinable_ || commandCount_ == handedOut_ || !SameRasterState(last.state, command.state) ||
        last.rect.x0 != command.rect.x0 || last.rect.y0 != command.rect.y0 || last.rect.x1 != command.rect.x1 ||
        last.rect.y1 != command.rect.y1 || last.vertices + last.vertexCount != command.vertices ||
        last.indices + last.indexCount != command.indices ||
        uint32_t(last.vertexCount + command.vertexCount) >= 0xFFFF ||
        uint32_t(last.indexCount + command.indexCount) > kRecordChunkIndices) {
        return false;
    }
    // Only where the two reach no more bands of RowsPerShare rows together than the larger alone:
    // every block or run of blocks a command reaches reads all its triangles, so draws far apart
    // are cheaper apart.
    const int rows = raster::RowBlockWorkers::RowsPerShare(target_->Height(), drawingThreads_);
    const auto blocks = [rows](int top, int bottom) { return bottom <= top ? 0 : (bottom - 1) / rows - top / rows + 1; };
    const int together = blocks(std::min(last.reachTop, command.reachTop), std::max(last.reachBottom, command.reachBottom));
    return together <= std::max(blocks(last.reachTop, last.reachBottom), blocks(command.reachTop, command.reachBottom));
}

void RenderDevice::HandOutRecord() {
    // The scene's first draws go out at once and then in runs that double (1, 1, 2, 4, ...), so the
    // threads start on the clear and the backdrop while the rest is recorded; later ones go out
    // kHandOutDraws at a time, each hand-out waking a thread no more often than that.
    if (recordedDraws_ - handedOutDraws_ < std::clamp(handedOutDraws_, 1u, kHandOutDraws)) return;
    raster::Target target;
    if (!BuildTarget(target)) return;
    StreamFence();
    workers_.Start(target, commands_.get() + handedOut_, static_cast<int>(commandCount_ - handedOut_));
    handedOut_ = commandCount_;
    handedOutDraws_ = recordedDraws_;
    lastJoinable_ = false;   // the drawing threads may be reading it
}

void RenderDevice::Flush() {
    if (commandCount_ > handedOut_) {
        raster::Target target;
        if (BuildTarget(target)) {
            StreamFence();
            workers_.Start(target, commands_.get() + handedOut_, static_cast<int>(commandCount_ - handedOut_));
        }
    }
    workers_.Finish();
    for (uint32_t i = 0; i < heldCount_; ++i) DropReference(heldTextures_[i]);
    commandCount_ = vertexUsed_ = indexUsed_ = textureUsed_ = heldCount_ = handedOut_ = 0;
    recordedDraws_ = handedOutDraws_ = 0;
    lastJoinable_ = false;
}
