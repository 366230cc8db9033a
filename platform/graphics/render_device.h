#pragma once
// The 3D device: draws triangle lists into its render target (a back buffer with an attached
// z-buffer) with the fixed-function pipeline: transform, per-vertex lighting, clipping against the
// near plane, then the software rasterizer (platform/graphics/raster/rasterizer.h).
//
// States persist: every render state, texture-stage state, transform, material, light and texture
// keeps its value until it is set again. A new device starts from the platform's defaults:
// lighting on, culling counter-clockwise, depth test on (less-or-equal) with writes, dithering on,
// no blending (ONE/ZERO), ambient 0, colour keying off, clipping on; stage 0 colour MODULATE of
// texture and current, alpha SELECTARG1 texture; stages 1-7 disabled; point filtering; wrapping;
// identity transforms; a zero material; no lights; the viewport covering the whole target.
//
// Draws are accepted only between BeginScene and EndScene (kSceneNotInScene otherwise); Clear and
// state changes are accepted at any time.

#include <cstdint>

#include "diag/owned.h"
#include "math/material.h"
#include "math/matrix4.h"
#include "platform/graphics/device_child.h"
#include "platform/graphics/graphics_result.h"
#include "platform/graphics/light_record.h"
#include "platform/graphics/model_vertex.h"
#include "platform/graphics/pixel_rect.h"
#include "platform/graphics/raster/row_block_workers.h"
#include "platform/graphics/raster/rasterizer.h"
#include "platform/graphics/render_state.h"
#include "platform/graphics/screen_vertex.h"
#include "platform/graphics/texture_stage_state.h"
#include "platform/graphics/vertex_buffer.h"
#include "platform/graphics/viewport.h"
#include "platform/graphics/world_triangle.h"

class DisplayDevice;
class Surface;

class RenderDevice : public DeviceChild<RenderDevice> {
public:
    static constexpr uint32_t kMaxLights = 32;
    static constexpr uint32_t kMaxVertices = 65536;  // 16-bit indices reach no further

    // Counted references: the creator holds one; the last Release drops the target and bound
    // textures and frees the device.

    // The viewport must lie inside the render target and have a non-zero size; 0 <= minZ <= maxZ <= 1.
    GraphicsResult SetViewport(const Viewport* viewport);
    GraphicsResult GetViewport(Viewport* viewport) const;
    // World, view and projection; points are row vectors (p' = p . M).
    GraphicsResult SetTransform(TransformState state, const Matrix4* matrix);
    GraphicsResult GetTransform(TransformState state, Matrix4* matrix) const;
    // kInvalidParams for a state the device does not know.
    GraphicsResult SetRenderState(RenderState state, uint32_t value);
    GraphicsResult GetRenderState(RenderState state, uint32_t* value) const;
    GraphicsResult SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value);
    GraphicsResult GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t* value) const;
    GraphicsResult SetMaterial(const Material* material);
    GraphicsResult GetMaterial(Material* material) const;
    // Lights by index 0..kMaxLights-1; a light set but never enabled does not light.
    GraphicsResult SetLight(uint32_t index, const LightRecord* light);
    GraphicsResult GetLight(uint32_t index, LightRecord* light) const;
    GraphicsResult LightEnable(uint32_t index, bool enable);
    GraphicsResult GetLightEnable(uint32_t index, bool* enabled) const;
    // Binds a texture surface (nullptr: none) to a stage; the device holds a reference to it.
    GraphicsResult SetTexture(uint32_t stage, Surface* texture);
    GraphicsResult GetTexture(uint32_t stage, Surface** texture) const;  // adds a reference

    // Clears `count` rectangles (nullptr / 0: the viewport) of the target (colour 0xAARRGGBB)
    // and/or the z-buffer (z 0..1), each clipped to the viewport. kNoZBuffer for a depth clear
    // without a z-buffer.
    GraphicsResult Clear(uint32_t count, const PixelRect* rects, uint32_t flags, uint32_t colour, float z,
                         uint32_t stencil);
    GraphicsResult BeginScene();   // kSceneInScene when already in a scene
    GraphicsResult EndScene();     // kSceneNotInScene when not in one

    // Draws a triangle list from caller memory: `fvf` kFvfScreenVertex (drawn as given) or
    // kFvfModelVertex (transformed, lit, clipped). Triangles with an index at or past
    // `vertexCount` are skipped; `indexCount` must be a multiple of 3.
    GraphicsResult DrawIndexedPrimitive(PrimitiveType type, uint32_t fvf, const void* vertices,
                                        uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                        uint32_t flags);
    // The same from a vertex buffer: index i means vertex startVertex + i, and must be below
    // `vertexCount`, which must lie inside the buffer. A screen-vertex buffer filled by
    // ProcessVertices with clipping is clipped by its kept clip positions.
    GraphicsResult DrawIndexedPrimitiveVB(PrimitiveType type, VertexBuffer* buffer, uint32_t startVertex,
                                          uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                          uint32_t flags);

    // Draws `count` triangles of model vertices in order, each exactly as SetTransform(World,
    // world), SetTexture(0, texture) and DrawIndexedPrimitive of its three vertices and indices
    // would draw it, and leaves the last one's world matrix and texture set. Consecutive triangles
    // of one texture are transformed one by one and handed on together, so that each does not pay
    // a draw's checks and set-up. Returns the first error those calls would give (kGraphicsOk
    // where none), having drawn the rest.
    GraphicsResult DrawWorldTriangles(const WorldTriangle* triangles, uint32_t count);

    // The screen rectangle that ProcessVertices with kVertexOpExtents has covered since the last
    // reset (floats, may exceed the viewport); reset empties it.
    void GetExtents(float* x0, float* y0, float* x1, float* y1) const;
    void ResetExtents();

    // 1: every draw is rasterised at once on the calling thread. 2 to 16: the draws of a scene are
    // recorded and rasterised in blocks of rows on that many threads at once, at EndScene or when
    // something needs the pixels (a lock, a blit, a flip, Flush). The pictures are identical for
    // every count. A new device draws on raster::RowBlockWorkers::DefaultThreads() threads (the
    // online cores, or QUORVIK_THREADS from the environment). Returns the count in effect.
    int SetDrawingThreads(int threads);
    // Rasterises whatever draws are recorded; harmless when none are.
    void Flush();

    // For the vertex buffers: transforms (and lights) model vertices into screen vertices and
    // clip positions with the current states. `clip` may be nullptr.
    void ProcessModelVertices(const ModelVertex* source, uint32_t count, bool light, raster::Vertex* screen,
                              ClipPosition* clip, bool extents);
    Surface* Target() const { return target_; }

private:
    friend class DeviceChild<RenderDevice>;
    friend class DisplayDevice;
    friend class Graphics3D;

    void Init(Surface* target);                            // defaults; holds a target reference
    void DropHeld();                                       // target and texture references
    void UpdateDerived();                                  // matrices and lights in camera space
    bool BuildRasterState(raster::State& state, raster::Texture& texture) const;
    bool BuildTarget(raster::Target& target) const;
    raster::Rect ClipRect() const;
    // Draws triangles whose vertices are screen vertices, clipping those whose clip positions
    // (when given) reach outside the clip volume. At most kMaxVertices vertices.
    void DrawScreenTriangles(const raster::Target& target, const raster::State& state,
                             const raster::Vertex* vertices, const ClipPosition* clip, uint32_t vertexCount,
                             const uint16_t* indices, uint32_t indexCount);
    void DrawClippedTriangle(const raster::Target& target, const raster::State& state,
                             const raster::Vertex* vertices, const ClipPosition* clip, const uint16_t* tri);
    void DrawRun(const raster::Target& target, const raster::State& state, const raster::Vertex* vertices,
                 uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount);
    void ScreenFromClip(const ClipPosition& c, raster::Vertex& v) const;
    // ProcessModelVertices for the first `lanes` (1 to 4) of four vertices, all at once.
    void ProcessFourVertices(const ModelVertex* source, int lanes, bool lit, raster::Vertex* screen, ClipPosition* clip,
                             bool extents);
    // Copies one run of triangles (only the vertices its indices use) into the scene's record;
    // `turn` reverses each triangle's winding.
    void Record(const raster::State& state, const raster::Vertex* vertices, uint32_t vertexCount,
                const uint16_t* indices, uint32_t indexCount, bool turn);
    bool AllocateRecord();
    // Hands the draws recorded since the last hand-out to the drawing threads once enough have
    // gathered (the scene's first at once, then runs of draws that double up to kHandOutDraws), so
    // that they are drawn while the scene goes on being recorded.
    void HandOutRecord();
    // `command` (a whole draw, copied as it is) can be drawn as more triangles of the last command.
    bool JoinsLastCommand(const raster::DrawCommand& command) const;

    Surface* target_ = nullptr;
    Viewport viewport_;
    Matrix4 world_, view_, projection_;
    uint32_t renderStates_[kRenderStateCount] = {};
    uint32_t stageStates_[kTextureStageCount][kTextureStageStateCount] = {};
    Surface* textures_[kTextureStageCount] = {};
    Material material_;
    LightRecord lights_[kMaxLights];
    bool lightSet_[kMaxLights] = {};
    bool lightEnabled_[kMaxLights] = {};
    bool inScene_ = false;

    // Derived from the states above when `derivedDirty_`: world x view, world x view x projection,
    // the normal matrix (inverse transpose of world x view), and the enabled lights in camera space.
    bool derivedDirty_ = true;
    bool lightsDirty_ = true;   // the lights in camera space, which follow the view and lights alone
    Matrix4 worldView_, worldViewProjection_;
    float normalMatrix_[3][3] = {};
    struct CameraLight {
        uint32_t type;
        float position[3];     // point lights
        float toLight[3];      // directional lights: the unit vector towards the light
        float diffuse[3], ambient[3];
        float range, a0, a1, a2;
    };
    CameraLight cameraLights_[kMaxLights];
    uint32_t cameraLightCount_ = 0;

    float extents_[4] = {};                 // x0, y0, x1, y1; empty when x0 > x1
    // Scratch for transformed model vertices, allocated once with the device.
    OwnedArray<raster::Vertex> screenScratch_;
    OwnedArray<ClipPosition> clipScratch_;
    OwnedArray<uint8_t> outcodeScratch_;    // the clip positions' outcodes, one per vertex
    uint16_t indexScratch_[3 * 256] = {};
    // DrawWorldTriangles' triangles of one texture, drawn together: their corners renumbered into
    // the vertex scratch, where triangle i takes vertices 3i to 3i + 2.
    static constexpr uint32_t kWorldRunTriangles = 256;
    uint16_t worldIndices_[3 * kWorldRunTriangles] = {};

    // The scene's record for drawing on several threads, allocated with the device; full arrays
    // flush early.
    static constexpr uint32_t kMaxCommands = 4096;
    static constexpr uint32_t kMaxRecordedVertices = 65536;
    static constexpr uint32_t kMaxRecordedIndices = 3 * 65536;
    static constexpr uint32_t kMaxRecordedTextures = 1024;
    static constexpr uint32_t kRecordChunkIndices = 3 * 8192;   // one command's triangles at most
    int drawingThreads_ = 1;
    raster::RowBlockWorkers workers_;
    OwnedArray<raster::DrawCommand> commands_;
    OwnedArray<raster::Vertex> recordedVertices_;
    OwnedArray<uint16_t> recordedIndices_;
    OwnedArray<raster::Texture> recordedTextures_;
    OwnedArray<Surface*> heldTextures_;     // one reference each until the record is drawn
    OwnedArray<uint32_t> remapStamp_;       // per source vertex: the chunk that copied it
    OwnedArray<uint16_t> remapIndex_;       // and where it went
    static constexpr uint32_t kHandOutDraws = 32;
    uint32_t commandCount_ = 0, vertexUsed_ = 0, indexUsed_ = 0, textureUsed_ = 0, heldCount_ = 0;
    uint32_t handedOut_ = 0;                // commands already given to the drawing threads
    // Draws recorded and handed out: a command may hold several consecutive draws of one state.
    uint32_t recordedDraws_ = 0, handedOutDraws_ = 0;
    // The last command as stored, while a following draw of the same state may still join it (it
    // is not yet handed out, and its vertices and indices end where the next draw's begin).
    raster::DrawCommand lastCommand_;
    bool lastJoinable_ = false;
    uint32_t remapGeneration_ = 0;
};
