// The render device's states: defaults, setters and getters, and the matrices and lights derived
// from them. Drawing is in render_device_draw.cpp.
#include "platform/graphics/render_device.h"

#include <array>
#include <cmath>
#include <cstring>

#include "platform/graphics/display_back_end.h"
#include "platform/graphics/display_device.h"
#include "platform/graphics/graphics_constants.h"
#include "platform/graphics/surface.h"

namespace {

// The render states the device knows, with their defaults (ZEnable's depends on the target).
struct StateDefault {
    RenderState state;
    uint32_t value;
};
// This table is also the list of supported states. A row added here gives a state its starting
// value in Init and makes SetRenderState and GetRenderState accept it; a state without a row is
// refused by both.
constexpr StateDefault kRenderDefaults[] = {
    {RenderState::ZEnable, ZBufferOn},
    {RenderState::FillMode, 3},
    {RenderState::ShadeMode, 2},
    {RenderState::ZWriteEnable, 1},
    {RenderState::AlphaTestEnable, 0},
    {RenderState::SourceBlend, BlendOne},
    {RenderState::DestinationBlend, BlendZero},
    {RenderState::CullMode, CullCounterClockwise},
    {RenderState::ZFunction, CompareLessEqual},
    {RenderState::DitherEnable, 1},
    {RenderState::AlphaBlendEnable, 0},
    {RenderState::FogEnable, 0},
    {RenderState::SpecularEnable, 0},
    {RenderState::ColourKeyEnable, 0},
    {RenderState::Clipping, 1},
    {RenderState::Lighting, 1},
    {RenderState::Ambient, 0},
    {RenderState::NormalizeNormals, 0},
};

// Which values name a known state: every draw sets a few, so the test is a look-up.
constexpr auto kKnownRenderStates = [] {
    // Built at compile time from the table above, so the two cannot drift apart. A row whose state
    // lies at or beyond kRenderStateCount would index outside the array and stop the build.
    std::array<bool, kRenderStateCount> known{};
    for (const StateDefault& state : kRenderDefaults) known[static_cast<uint32_t>(state.state)] = true;
    return known;
}();

// The range test must come first: callers can cast any number to RenderState, and the short
// circuit keeps such a value from indexing past the array.
bool KnownRenderState(RenderState state) {
    const uint32_t value = static_cast<uint32_t>(state);
    return value < kRenderStateCount && kKnownRenderStates[value];
}

// StageSlot and the stage getter index by the raw enum value without a bounds check, so this
// switch is what keeps unlisted values out of the arrays. A new stage state needs a case here and
// a default in Init.
bool KnownStageState(TextureStageState state) {
    switch (state) {
        case TextureStageState::ColourOp:
        case TextureStageState::ColourArg1:
        case TextureStageState::ColourArg2:
        case TextureStageState::AlphaOp:
        case TextureStageState::AlphaArg1:
        case TextureStageState::AlphaArg2:
        case TextureStageState::Address:
        case TextureStageState::AddressU:
        case TextureStageState::AddressV:
        case TextureStageState::MagFilter:
        case TextureStageState::MinFilter:
        case TextureStageState::MipFilter:
            return true;
    }
    return false;
}

// Returns a reference into the stage's array, so the same call serves to read or assign. The state
// must already have passed KnownStageState or be a named constant.
uint32_t& StageSlot(uint32_t (&states)[kTextureStageStateCount], TextureStageState state) {
    return states[static_cast<uint32_t>(state)];
}

}  // namespace

// Expects a non-null target and takes a reference on it, which DropHeld gives up. Material, lights
// and bound textures are not touched here.
void RenderDevice::Init(Surface* target) {
    target_ = target;
    target_->AddRef();
    for (const StateDefault& known : kRenderDefaults) renderStates_[static_cast<uint32_t>(known.state)] = known.value;
    // Must follow the loop, which has just written the table's ZBufferOn. Depth testing starts on
    // only if the target has a z-buffer attached at this moment; attaching one later does not
    // change the state.
    renderStates_[static_cast<uint32_t>(RenderState::ZEnable)] = target->AttachedZBuffer() ? ZBufferOn : ZBufferOff;
    for (uint32_t stage = 0; stage < kTextureStageCount; ++stage) {
        auto& states = stageStates_[stage];
        // Only stage 0 starts active: its colour is texture times current and its alpha is the
        // texture's alone. Later stages start disabled but still get full arguments, so enabling
        // one needs just its operation set.
        StageSlot(states, TextureStageState::ColourOp) = stage == 0 ? OpModulate : OpDisable;
        StageSlot(states, TextureStageState::ColourArg1) = ArgTexture;
        StageSlot(states, TextureStageState::ColourArg2) = ArgCurrent;
        StageSlot(states, TextureStageState::AlphaOp) = stage == 0 ? OpSelectArg1 : OpDisable;
        StageSlot(states, TextureStageState::AlphaArg1) = ArgTexture;
        StageSlot(states, TextureStageState::AlphaArg2) = ArgCurrent;
        StageSlot(states, TextureStageState::Address) = AddressWrap;
        StageSlot(states, TextureStageState::AddressU) = AddressWrap;
        StageSlot(states, TextureStageState::AddressV) = AddressWrap;
        StageSlot(states, TextureStageState::MagFilter) = FilterPoint;
        StageSlot(states, TextureStageState::MinFilter) = FilterPoint;
        StageSlot(states, TextureStageState::MipFilter) = 1;
    }
    SetIdentity(world_);
    SetIdentity(view_);
    SetIdentity(projection_);
    viewport_ = Viewport{0, 0, static_cast<uint32_t>(target->Width()), static_cast<uint32_t>(target->Height()),
                         0.0f, 1.0f};
    ResetExtents();
    // Both flags start set, so the first UpdateDerived fills in the matrices and the camera-space
    // lights rather than leaving them unset.
    derivedDirty_ = lightsDirty_ = true;
}

// The flush and the workers' release come first, while the target and the textures are still held.
// Only then are the references dropped, the target's last.
void RenderDevice::DropHeld() {
    Flush();
    workers_.Release();
    for (Surface*& texture : textures_) DropReference(texture);
    DropReference(target_);
}

GraphicsResult RenderDevice::SetViewport(const Viewport* viewport) {
    if (!viewport) return kInvalidParams;
    // The back end is asked before the rectangle is checked, so a failing back end hides a bad
    // rectangle: the caller gets kGraphicsFailed, not kInvalidParams. The stored viewport is
    // unchanged in either case.
    if (GraphicsBackEndCallFails(GraphicsCall::SetViewport)) return kGraphicsFailed;
    const Viewport& v = *viewport;
    // The sums are made in 64 bits because a 32-bit sum could wrap: x = 4294967295 with width 2
    // would come to 1 and seem to fit, where here it is 4294967297 and is refused. A viewport that
    // exactly reaches the target's edge passes.
    if (v.width == 0 || v.height == 0 || static_cast<uint64_t>(v.x) + v.width > static_cast<uint64_t>(target_->Width()) ||
        static_cast<uint64_t>(v.y) + v.height > static_cast<uint64_t>(target_->Height())) {
        return kInvalidParams;
    }
    // Written as a negated conjunction so that NaN is refused too: every comparison with NaN is
    // false. Equal minZ and maxZ are allowed.
    if (!(v.minZ >= 0.0f && v.minZ <= v.maxZ && v.maxZ <= 1.0f)) return kInvalidParams;
    viewport_ = v;
    return kGraphicsOk;
}

GraphicsResult RenderDevice::GetViewport(Viewport* viewport) const {
    if (!viewport) return kInvalidParams;
    *viewport = viewport_;
    return kGraphicsOk;
}

GraphicsResult RenderDevice::SetTransform(TransformState state, const Matrix4* matrix) {
    if (!matrix) return kInvalidParams;
    if (GraphicsBackEndCallFails(GraphicsCall::SetTransform)) return kGraphicsFailed;
    switch (state) {
        case TransformState::World: world_ = *matrix; break;
        case TransformState::View:
            view_ = *matrix;
            // Lights are kept in camera space, so a new view matrix makes them stale. World and
            // projection changes do not affect them and leave this flag alone.
            lightsDirty_ = true;
            break;
        case TransformState::Projection: projection_ = *matrix; break;
        // Leaves before the dirty flag is set, since no matrix has changed.
        default: return kInvalidParams;
    }
    derivedDirty_ = true;
    return kGraphicsOk;
}

GraphicsResult RenderDevice::GetTransform(TransformState state, Matrix4* matrix) const {
    if (!matrix) return kInvalidParams;
    switch (state) {
        case TransformState::World: *matrix = world_; return kGraphicsOk;
        case TransformState::View: *matrix = view_; return kGraphicsOk;
        case TransformState::Projection: *matrix = projection_; return kGraphicsOk;
    }
    return kInvalidParams;
}

// Only the state is checked; the value is stored as given, whatever it is.
GraphicsResult RenderDevice::SetRenderState(RenderState state, uint32_t value) {
    if (!KnownRenderState(state)) return kInvalidParams;
    if (GraphicsBackEndCallFails(GraphicsCall::SetRenderState)) return kGraphicsFailed;
    renderStates_[static_cast<uint32_t>(state)] = value;
    return kGraphicsOk;
}

GraphicsResult RenderDevice::GetRenderState(RenderState state, uint32_t* value) const {
    if (!value || !KnownRenderState(state)) return kInvalidParams;
    *value = renderStates_[static_cast<uint32_t>(state)];
    return kGraphicsOk;
}

GraphicsResult RenderDevice::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) {
    if (stage >= kTextureStageCount || !KnownStageState(state)) return kInvalidParams;
    auto& states = stageStates_[stage];
    StageSlot(states, state) = value;
    // Address is shorthand for both axes. The copying goes one way: setting AddressU afterwards
    // leaves Address as it was, so reading Address gives the last value set through it, not
    // necessarily what either axis now uses.
    if (state == TextureStageState::Address) {
        StageSlot(states, TextureStageState::AddressU) = value;
        StageSlot(states, TextureStageState::AddressV) = value;
    }
    return kGraphicsOk;
}

GraphicsResult RenderDevice::GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t* value) const {
    if (!value || stage >= kTextureStageCount || !KnownStageState(state)) return kInvalidParams;
    *value = stageStates_[stage][static_cast<uint32_t>(state)];
    return kGraphicsOk;
}

// No dirty flag is needed, as nothing UpdateDerived computes depends on the material.
GraphicsResult RenderDevice::SetMaterial(const Material* material) {
    if (!material) return kInvalidParams;
    material_ = *material;
    return kGraphicsOk;
}

GraphicsResult RenderDevice::GetMaterial(Material* material) const {
    if (!material) return kInvalidParams;
    *material = material_;
    return kGraphicsOk;
}

GraphicsResult RenderDevice::SetLight(uint32_t index, const LightRecord* light) {
    if (!light) return kInvalidParams;
    if (index >= kMaxLights) return kLightIndexOutOfRange;
    // Relies on LightPoint being the lowest light type and LightDirectional the highest. A refused
    // light leaves the slot's earlier contents in place.
    if (light->type < LightPoint || light->type > LightDirectional) return kInvalidParams;
    lights_[index] = *light;
    lightSet_[index] = true;
    // Both flags are needed: lightsDirty_ asks for the lights to be rebuilt, but that happens
    // inside UpdateDerived, whose need to run is marked by derivedDirty_.
    derivedDirty_ = lightsDirty_ = true;
    return kGraphicsOk;
}

GraphicsResult RenderDevice::GetLight(uint32_t index, LightRecord* light) const {
    if (!light) return kInvalidParams;
    if (index >= kMaxLights) return kLightIndexOutOfRange;
    // A slot counts as set after SetLight or after being enabled once, so a light that was only
    // enabled reads back as the white default.
    if (!lightSet_[index]) return kInvalidParams;
    *light = lights_[index];
    return kGraphicsOk;
}

// Enabling a light that was never set gives it the platform's default: a white directional light
// along +z.
GraphicsResult RenderDevice::LightEnable(uint32_t index, bool enable) {
    if (index >= kMaxLights) return kLightIndexOutOfRange;
    // Disabling a light that was never set skips this and just records the flag, so the slot stays
    // unset. A light that was set keeps its own values when enabled.
    if (enable && !lightSet_[index]) {
        LightRecord white;
        white.type = LightDirectional;
        white.diffuse = ColourValue{1.0f, 1.0f, 1.0f, 0.0f};
        white.direction[2] = 1.0f;
        lights_[index] = white;
        lightSet_[index] = true;
    }
    lightEnabled_[index] = enable;
    derivedDirty_ = lightsDirty_ = true;
    return kGraphicsOk;
}

GraphicsResult RenderDevice::GetLightEnable(uint32_t index, bool* enabled) const {
    if (!enabled) return kInvalidParams;
    if (index >= kMaxLights) return kLightIndexOutOfRange;
    *enabled = lightEnabled_[index];
    return kGraphicsOk;
}

GraphicsResult RenderDevice::SetTexture(uint32_t stage, Surface* texture) {
    if (stage >= kTextureStageCount) return kInvalidParams;
    // A null texture passes and unbinds the stage. A surface is refused if it belongs to another
    // display, has no pixels or is a z-buffer, and the earlier binding then stays.
    if (texture && (texture->Display() != Display() || !texture->Pixels() || (texture->Caps() & kCapsZBuffer))) {
        return kInvalidParams;
    }
    // The new reference is taken before the old one is released. When the same texture is bound
    // again, the reverse order could drop its last reference and destroy it before it is stored.
    if (texture) texture->AddRef();
    if (textures_[stage]) textures_[stage]->Release();
    textures_[stage] = texture;
    return kGraphicsOk;
}

GraphicsResult RenderDevice::GetTexture(uint32_t stage, Surface** texture) const {
    if (!texture || stage >= kTextureStageCount) return kInvalidParams;
    *texture = textures_[stage];
    // The caller receives its own reference and must release it. An empty stage is not an error:
    // it gives null and kGraphicsOk.
    if (*texture) (*texture)->AddRef();
    return kGraphicsOk;
}

GraphicsResult RenderDevice::BeginScene() {
    // Scenes do not nest; a second BeginScene fails and leaves the open scene as it is.
    if (inScene_) return kSceneInScene;
    inScene_ = true;
    return kGraphicsOk;
}

GraphicsResult RenderDevice::EndScene() {
    if (!inScene_) return kSceneNotInScene;
    inScene_ = false;
    Flush();
    return kGraphicsOk;
}

void RenderDevice::GetExtents(float* x0, float* y0, float* x1, float* y1) const {
    // Each pointer may be null, so a caller can ask for just the edges it wants.
    if (x0) *x0 = extents_[0];
    if (y0) *y0 = extents_[1];
    if (x1) *x1 = extents_[2];
    if (y1) *y1 = extents_[3];
}

void RenderDevice::ResetExtents() {
    // An inside-out box stands for empty: the minimums start huge and the maximums hugely
    // negative, so the first point merged in by minimum and maximum sets all four edges.
    extents_[0] = extents_[1] = 1e30f;
    extents_[2] = extents_[3] = -1e30f;
}

namespace {

// out = a x b in float, each element summed k = 0 to 3: a row of four at once, in vector lanes that
// do exactly the scalar operations.
void MultiplyInto(Matrix4& out, const Matrix4& a, const Matrix4& b) {
    using Float4 = float __attribute__((vector_size(16)));
    // Copying through memcpy avoids requiring Matrix4 to have the vector type's 16-byte alignment.
    // As b is copied whole and each row of a is read before that row of out is written, out may be
    // the same matrix as either input.
    Float4 rows[4];
    std::memcpy(rows, b.m, sizeof rows);
    for (int r = 0; r < 4; ++r) {
        const auto splat = [&a, r](int k) { return Float4{a.m[r][k], a.m[r][k], a.m[r][k], a.m[r][k]}; };
        // Element c of this row is a[r][0]*b[0][c] + a[r][1]*b[1][c] + a[r][2]*b[2][c] +
        // a[r][3]*b[3][c], added left to right. Regrouping the sums could change the rounding.
        const Float4 row = splat(0) * rows[0] + splat(1) * rows[1] + splat(2) * rows[2] + splat(3) * rows[3];
        std::memcpy(out.m[r], &row, sizeof row);
    }
}

}  // namespace

// Normals go through the inverse transpose of world x view's 3x3 part; for row vectors that is
// the cofactor matrix divided by the determinant. A singular matrix (a model scaled to nothing)
// leaves its normals at zero: such a model is lit by emissive and ambient alone.
void RenderDevice::UpdateDerived() {
    // Vectors are rows, so the leftmost matrix applies first: world, then view, then projection.
    // The second product reuses the first, so the order of these two calls matters.
    MultiplyInto(worldView_, world_, view_);
    MultiplyInto(worldViewProjection_, worldView_, projection_);
    const auto& a = worldView_.m;
    float cof[3][3];
    cof[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    cof[0][1] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    cof[0][2] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    cof[1][0] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    cof[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    cof[1][2] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    cof[2][0] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    cof[2][1] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    cof[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    // Expanding along the first row reuses the cofactors already computed.
    const float det = a[0][0] * cof[0][0] + a[0][1] * cof[0][1] + a[0][2] * cof[0][2];
    // With a uniform scale of 2, each diagonal cofactor is 4 and the determinant 8, so the normal
    // matrix has 0.5 on its diagonal. Normals therefore do not keep their length. The threshold
    // also catches tiny scales: 1e-11 on each axis gives about 1e-33, which counts as singular.
    const float inverse = std::fabs(det) > 1e-30f ? 1.0f / det : 0.0f;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) normalMatrix_[r][c] = cof[r][c] * inverse;
    }

    derivedDirty_ = false;
    // When only the world or projection matrix has changed, the camera-space lights still hold and
    // the work ends here.
    if (!lightsDirty_) return;
    lightsDirty_ = false;
    const auto& v = view_.m;
    cameraLightCount_ = 0;
    for (uint32_t i = 0; i < kMaxLights; ++i) {
        if (!lightEnabled_[i] || !lightSet_[i]) continue;
        const LightRecord& light = lights_[i];
        // Enabled lights are packed to the front in index order: if only the first and third are
        // on, they take slots 0 and 1. A slot number here is therefore not the index given to
        // SetLight.
        CameraLight& out = cameraLights_[cameraLightCount_++];
        // Any type other than directional is passed on as a point light, so users of cameraLights_
        // meet just two kinds.
        out.type = light.type == LightDirectional ? LightDirectional : LightPoint;
        const float* p = light.position;
        // A position is moved by the view's translation row v[3]; the direction below is only
        // turned, so it leaves that row out.
        for (int c = 0; c < 3; ++c) out.position[c] = p[0] * v[0][c] + p[1] * v[1][c] + p[2] * v[2][c] + v[3][c];
        const float* d = light.direction;
        float dir[3];
        for (int c = 0; c < 3; ++c) dir[c] = d[0] * v[0][c] + d[1] * v[1][c] + d[2] * v[2][c];
        const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
        // The minus sign turns the direction the light travels into one pointing back towards it,
        // at unit length. Under an identity view, direction (0, 0, 2) has length 2 and scale -0.5,
        // giving (0, 0, -1). A zero direction yields a zero vector instead of a division by zero.
        const float scale = length > 0.0f ? -1.0f / length : 0.0f;
        for (int c = 0; c < 3; ++c) out.toLight[c] = dir[c] * scale;
        out.diffuse[0] = light.diffuse.r;
        out.diffuse[1] = light.diffuse.g;
        out.diffuse[2] = light.diffuse.b;
        out.ambient[0] = light.ambient.r;
        out.ambient[1] = light.ambient.g;
        out.ambient[2] = light.ambient.b;
        out.range = light.range;
        out.a0 = light.attenuation0;
        out.a1 = light.attenuation1;
        out.a2 = light.attenuation2;
    }
}
