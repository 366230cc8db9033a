// A representative play frame through the whole device: a full-screen perspective textured
// backdrop, 60 lit textured models (50 to 200 triangles each) processed and drawn as the game does,
// 150 additive colour-keyed glyph and flare quads, and a half-black fade over everything.
// Reports milliseconds per frame and megapixels (frame pixels) per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/graphics/display_device.h"
#include "platform/graphics/graphics_constants.h"
#include "platform/graphics/headless/headless_display.h"

namespace {

// Set-up runs once per benchmark case, outside the timed loop: a back surface with a depth surface
// attached, a device on it, three textures, three sphere meshes and the glyph and fade quads. The
// enumeration callback here feeds that set-up, copying the first depth format whose only flag is
// the Z-buffer one into the caller's descriptor. Each timed frame then draws backdrop, models,
// glyphs and fade in that order, since the later layers blend over what is already there. Frames
// share the device's render states, so each one has to put back what it changed before it ends.
int32_t TakePlainDepth(PixelFormatDesc* format, void* context) {
    if (format->flags != kPixelFormatZBuffer) return kEnumContinue;
    *static_cast<PixelFormatDesc*>(context) = *format;
    return kEnumStop;
}

// Holds one reference to each buffer and has no destructor, so PlayFrame releases both by hand.
// `source` keeps the model-space vertices unchanged, while `screen` is overwritten by every
// ProcessVertices call. The indices fit both, because the two buffers have the same vertex count
// and order.
struct Mesh {
    VertexBuffer* source = nullptr;
    VertexBuffer* screen = nullptr;
    std::vector<uint16_t> indices;
    uint32_t vertexCount = 0;
};

// A sphere of `rings` x `segments` quads (2 * rings * segments triangles).
Mesh MakeSphere(Graphics3D* graphics, int rings, int segments, float radius) {
    Mesh mesh;
    // One extra vertex per ring repeats the seam, so u can run from 0 to 1 without wrapping. A 5 x
    // 5 sphere therefore has 6 * 6 = 36 vertices for its 50 triangles.
    mesh.vertexCount = static_cast<uint32_t>((rings + 1) * (segments + 1));
    VertexBufferDesc sourceDesc{sizeof(VertexBufferDesc), kVertexBufferSystemMemory, kFvfModelVertex, mesh.vertexCount};
    VertexBufferDesc screenDesc{sizeof(VertexBufferDesc), 0, kFvfScreenVertex, mesh.vertexCount};
    graphics->CreateVertexBuffer(&sourceDesc, &mesh.source, 0);
    graphics->CreateVertexBuffer(&screenDesc, &mesh.screen, 0);
    void* data = nullptr;
    mesh.source->Lock(kLockWait, &data, nullptr);
    auto* v = static_cast<ModelVertex*>(data);
    for (int r = 0; r <= rings; ++r) {
        const float theta = 3.14159265f * r / rings;
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * 3.14159265f * s / segments;
            // The sphere is centred on the origin, so the unit normal times the radius is the
            // position. Ring 0 is the pole at +radius on y.
            const float nx = std::sin(theta) * std::cos(phi), ny = std::cos(theta), nz = std::sin(theta) * std::sin(phi);
            *v++ = ModelVertex{nx * radius, ny * radius, nz * radius, nx, ny, nz, static_cast<float>(s) / segments,
                               static_cast<float>(r) / rings};
        }
    }
    mesh.source->Unlock();
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // `a` lies on ring r and `b` directly below it on the next ring, which relies on the
            // ring-by-ring fill order above. With 5 segments, r = 1 and s = 2 give a = 8 and b =
            // 14, hence triangles 8, 9, 14 and 14, 9, 15. Indices are 16 bits wide, so a mesh may
            // not exceed 65,536 vertices. At each pole one triangle of every quad collapses to
            // almost no area but still counts as a triangle.
            const uint16_t a = static_cast<uint16_t>(r * (segments + 1) + s), b = static_cast<uint16_t>(a + segments + 1);
            mesh.indices.insert(mesh.indices.end(), {a, static_cast<uint16_t>(a + 1), b, b, static_cast<uint16_t>(a + 1),
                                                     static_cast<uint16_t>(b + 1)});
        }
    }
    return mesh;
}

// Fills a square texture with a fixed pattern, the same on every run. The key colour is packed in
// the display's own pixel format so that it equals the stored 16-bit texels bit for bit. The
// caller owns the returned reference.
Surface* MakeTexture(DisplayDevice* display, int size, bool keyed) {
    SurfaceDesc desc;
    desc.size = sizeof desc;
    desc.flags = kDescCaps | kDescWidth | kDescHeight | kDescSourceColourKey;
    desc.caps = kCapsTexture;
    desc.width = desc.height = static_cast<uint32_t>(size);
    const uint16_t cyan = raster::PackColour(display->PixelFormat(), 0x00FFFF);
    desc.sourceColourKey = ColourKey{cyan, cyan};
    Surface* texture = nullptr;
    display->CreateSurface(&desc, &texture);
    SurfaceDesc locked;
    locked.size = sizeof locked;
    texture->Lock(nullptr, &locked, kLockWait);
    for (int y = 0; y < size; ++y) {
        // The pitch is in bytes and may exceed size * 2, so the row address is worked out on a
        // byte pointer before the cast.
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked.surface) + y * locked.pitch);
        for (int x = 0; x < size; ++x) {
            // A keyed texture gets a border one eighth of its size on each side: at 64 texels that
            // is 8, leaving a 48 x 48 centre to be drawn.
            const bool edge = keyed && (x < size / 8 || y < size / 8 || x >= size - size / 8 || y >= size - size / 8);
            // The products wrap as unsigned 32-bit values, and the cast keeps the low 16 bits
            // after the shift. For example, x = 1, y = 0 gives 0x6EF3.
            row[x] = edge ? cyan : static_cast<uint16_t>((x * 2654435761u ^ y * 40503u) >> 7);
        }
    }
    texture->Unlock(nullptr);
    return texture;
}

void PlayFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = width * 3 / 4;
    const int threads = static_cast<int>(state.range(1));
    HeadlessResetDisplay();
    DisplayDevice* display = nullptr;
    Graphics3D* graphics = nullptr;
    CreateDisplayDevice(nullptr, &display);
    display->QueryGraphics3D(&graphics);
    display->SetCooperativeLevel(nullptr, kCoopNormal);
    SurfaceDesc desc;
    desc.size = sizeof desc;
    desc.flags = kDescCaps | kDescWidth | kDescHeight;
    desc.caps = kCapsOffscreenPlain | kCaps3DDevice;
    desc.width = static_cast<uint32_t>(width);
    desc.height = static_cast<uint32_t>(height);
    Surface *back = nullptr, *depth = nullptr;
    display->CreateSurface(&desc, &back);
    PixelFormatDesc depthFormat;
    graphics->EnumZBufferFormats(kHalDeviceGuid, TakePlainDepth, &depthFormat);
    // The descriptor is reused with its width and height untouched, so the depth surface matches
    // the back surface in size.
    desc.flags |= kDescPixelFormat;
    desc.caps = kCapsZBuffer;
    desc.pixelFormat = depthFormat;
    display->CreateSurface(&desc, &depth);
    back->AddAttachedSurface(depth);
    RenderDevice* device = nullptr;
    graphics->CreateDevice(kHalDeviceGuid, back, &device);
    Viewport viewport{0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0.0f, 1.0f};
    device->SetViewport(&viewport);
    // The returned count, not the requested one, goes into the label, so a result shows the
    // threads that were really used.
    const int inEffect = device->SetDrawingThreads(threads);

    // The renderer's projection, defaults and the game camera and lights.
    Matrix4 projection;
    // The vertical half angle is 0.5 radian, giving about 1.83. The x scale is 0.75 times that,
    // which matches height = width * 3 / 4 and keeps spheres round.
    const float cot = 1.0f / std::tan(0.5f);
    projection.m[0][0] = 0.75f * cot;
    projection.m[1][1] = cot;
    // Together with the -1 below, this makes depth (z - 1) / z: 0 at z = 1, 0.99 at z = 100, and
    // approaching 1 without reaching it.
    projection.m[2][2] = projection.m[2][3] = 1.0f;
    projection.m[3][2] = -1.0f;
    device->SetTransform(TransformState::Projection, &projection);
    // One plus one is additive blending. It has no effect until AlphaBlendEnable is switched on
    // for the glyphs, which rely on these factors still being set.
    device->SetRenderState(RenderState::SourceBlend, BlendOne);
    device->SetRenderState(RenderState::DestinationBlend, BlendOne);
    device->SetTextureStageState(0, TextureStageState::MinFilter, FilterLinear);
    device->SetTextureStageState(0, TextureStageState::MagFilter, FilterLinear);
    device->SetTextureStageState(0, TextureStageState::AlphaOp, OpDisable);
    Matrix4 view;
    SetIdentity(view);
    Translate(view, 0, -75, 30);
    RotateX(view, 0.8f);
    device->SetTransform(TransformState::View, &view);
    LightRecord sun;
    sun.type = LightDirectional;
    sun.diffuse = ColourValue{1.5f, 1.5f, 1.5f, 0};
    sun.direction[1] = -1;
    sun.direction[2] = 1;
    device->SetLight(0, &sun);
    device->LightEnable(0, true);
    LightRecord shot;
    shot.type = LightPoint;
    shot.diffuse = ColourValue{1, 1, 1, 0};
    shot.position[2] = 60;
    shot.range = 60;
    shot.attenuation1 = 0.05f;
    device->SetLight(1, &shot);
    device->LightEnable(1, true);
    Material material;
    material.diffuse = ColourValue{1, 1, 1, 1};
    material.ambient = ColourValue{1, 1, 1, 1};
    device->SetMaterial(&material);

    Surface* backdropTexture = MakeTexture(display, 256, false);
    Surface* modelTexture = MakeTexture(display, 128, false);
    Surface* glyphTexture = MakeTexture(display, 64, true);
    Mesh small = MakeSphere(graphics, 5, 5, 4.0f);     // 50 triangles
    Mesh medium = MakeSphere(graphics, 8, 8, 4.0f);    // 128 triangles
    Mesh large = MakeSphere(graphics, 10, 10, 5.0f);   // 200 triangles

    // The backdrop: a big lit quad far behind the play field.
    const ModelVertex backdrop[4] = {{-300, 300, 400, 0, 0, -1, 0, 0}, {300, 300, 400, 0, 0, -1, 1, 0},
                                     {300, -300, 400, 0, 0, -1, 1, 1}, {-300, -300, 400, 0, 0, -1, 0, 1}};
    // Two triangles around corners listed in order, shared by the backdrop, every glyph and the
    // fade.
    const uint16_t quadIndices[6] = {0, 1, 2, 2, 3, 0};
    // Glyph positions and sizes are laid out for a 640-wide frame. At 1280 the scale is 2, so they
    // cover the same share of the picture with four times the pixels.
    const float scale = width / 640.0f;
    std::vector<ScreenVertex> glyphs(4 * 150);
    std::vector<uint16_t> glyphIndices(6 * 150);
    for (int i = 0; i < 150; ++i) {
        const float size = (i % 10 == 0 ? 64.0f : 16.0f) * scale;
        // The multipliers scatter the quads in a repeatable way: i = 7 lands at 79, 427. Before
        // scaling, the 64-unit quads reach at most x = 624 and y = 474, so none is clipped by the
        // 640 x 480 layout.
        const float x = static_cast<float>((i * 97) % 600) * scale, y = static_cast<float>((i * 61) % 440) * scale;
        const uint32_t colour = 0xFFC0A080;
        glyphs[4 * i + 0] = {x, y, 0.5f, 0.5f, colour, 0, 0, 0};
        glyphs[4 * i + 1] = {x + size, y, 0.5f, 0.5f, colour, 0, 1, 0};
        glyphs[4 * i + 2] = {x + size, y + size, 0.5f, 0.5f, colour, 0, 1, 1};
        glyphs[4 * i + 3] = {x, y + size, 0.5f, 0.5f, colour, 0, 0, 1};
        // Indices count from the start of the whole glyph array, so quad 2 uses 8, 9, 10, 10, 11,
        // 8.
        for (int k = 0; k < 6; ++k) glyphIndices[6 * i + k] = static_cast<uint16_t>(4 * i + quadIndices[k]);
    }
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const ScreenVertex fade[4] = {{0, 0, 0.5f, 0.5f, 0x80000000, 0, 0, 0}, {w, 0, 0.5f, 0.5f, 0x80000000, 0, 0, 0},
                                  {w, h, 0.5f, 0.5f, 0x80000000, 0, 0, 0}, {0, h, 0.5f, 0.5f, 0x80000000, 0, 0, 0}};

    for (auto _ : state) {
        device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0x55555555, 1.0f, 0);
        device->BeginScene();
        Matrix4 world;
        SetIdentity(world);
        device->SetTransform(TransformState::World, &world);
        device->SetTexture(0, backdropTexture);
        device->DrawIndexedPrimitive(PrimitiveType::TriangleList, kFvfModelVertex, backdrop, 4, quadIndices, 6, 0);

        device->SetTexture(0, modelTexture);
        for (int i = 0; i < 60; ++i) {
            const Mesh& mesh = i % 3 == 0 ? small : (i % 3 == 1 ? medium : large);
            SetIdentity(world);
            RotateY(world, 0.1f * i);
            // Ten models to a row, six rows. The first row is pulled forward to z = 10 and the
            // others run from 84 to 140; model 23, for instance, stands at x = -17, z = 98.
            Translate(world, -50.0f + (i % 10) * 11.0f, 0, 70.0f + (i / 10) * 14.0f - (i < 10 ? 60.0f : 0.0f));
            device->SetTransform(TransformState::World, &world);
            // Uses the device's current world transform, so that must be set first. Twenty models
            // share each mesh and its one screen buffer, so every model has to be drawn before the
            // next one overwrites the vertices.
            mesh.screen->ProcessVertices(0x40D, 0, mesh.vertexCount, mesh.source, 0, device, 0);
            device->DrawIndexedPrimitiveVB(PrimitiveType::TriangleList, mesh.screen, 0, mesh.vertexCount,
                                           mesh.indices.data(), static_cast<uint32_t>(mesh.indices.size()), 0);
        }

        // The quads all lie at depth 0.5 and are layered purely by drawing order, so depth testing
        // and writing are both off.
        device->SetRenderState(RenderState::ZEnable, ZBufferOff);
        device->SetRenderState(RenderState::ZWriteEnable, 0);
        device->SetRenderState(RenderState::AlphaBlendEnable, 1);
        device->SetRenderState(RenderState::ColourKeyEnable, 1);
        // Point sampling returns texels unmixed. Linear filtering would blend the cyan border into
        // its neighbours, which would then no longer match the key.
        device->SetTextureStageState(0, TextureStageState::MinFilter, FilterPoint);
        device->SetTextureStageState(0, TextureStageState::MagFilter, FilterPoint);
        device->SetTexture(0, glyphTexture);
        for (int i = 0; i < 150; ++i) {
            // One call per quad, so the cost of 150 separate draws is part of the measurement.
            device->DrawIndexedPrimitive(PrimitiveType::TriangleList, kFvfScreenVertex, glyphs.data(),
                                         static_cast<uint32_t>(glyphs.size()), glyphIndices.data() + 6 * i, 6, 0);
        }
        device->SetRenderState(RenderState::ColourKeyEnable, 0);
        device->SetTextureStageState(0, TextureStageState::MinFilter, FilterLinear);
        device->SetTextureStageState(0, TextureStageState::MagFilter, FilterLinear);

        device->SetRenderState(RenderState::SourceBlend, BlendSourceAlpha);
        device->SetRenderState(RenderState::DestinationBlend, BlendInverseSourceAlpha);
        // The glyph texture is still bound, and selecting the second argument keeps it out of the
        // result. The quad's black at alpha 0x80 then scales what is beneath by about 0.498,
        // turning 200 into about 100.
        device->SetTextureStageState(0, TextureStageState::ColourOp, OpSelectArg2);
        device->SetTextureStageState(0, TextureStageState::AlphaOp, OpSelectArg2);
        device->DrawIndexedPrimitive(PrimitiveType::TriangleList, kFvfScreenVertex, fade, 4, quadIndices, 6, 0);
        // From here the states return to what the backdrop and models need. Without this, every
        // frame after the first would draw differently, for example with the models unsorted by
        // depth.
        device->SetRenderState(RenderState::SourceBlend, BlendOne);
        device->SetRenderState(RenderState::DestinationBlend, BlendOne);
        device->SetTextureStageState(0, TextureStageState::ColourOp, OpModulate);
        device->SetTextureStageState(0, TextureStageState::AlphaOp, OpDisable);
        device->SetRenderState(RenderState::AlphaBlendEnable, 0);
        device->SetRenderState(RenderState::ZEnable, ZBufferOn);
        device->SetRenderState(RenderState::ZWriteEnable, 1);
        device->EndScene();
        benchmark::DoNotOptimize(back->Pixels()[0]);
    }
    // A rate divides by elapsed seconds and the inversion flips it: 200 frames in 3 seconds give
    // 0.2 / 3, inverted to 15 ms.
    state.counters["ms_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3, benchmark::Counter::kIsRate |
                                                                               benchmark::Counter::kInvert);
    state.counters["Mpixels_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * width * height * 1e-6, benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height) + ", " + std::to_string(inEffect) +
                   (inEffect == 1 ? " thread" : " threads (bands)"));
    // Everything the frame made goes back, the 3D object's reference included: the display (and
    // with it every surface) is freed only when both of its references are released.
    for (Mesh* mesh : {&small, &medium, &large}) {
        mesh->screen->Release();
        mesh->source->Release();
    }
    for (Surface* texture : {backdropTexture, modelTexture, glyphTexture}) texture->Release();
    device->Release();
    depth->Release();
    back->Release();
    graphics->Release();
    // Release returns the references that remain, so anything but 0 here means a release above is
    // missing.
    if (display->Release() != 0) state.SkipWithError("a reference to the display was left behind");
}

// Arguments are frame width and requested drawing threads. Wall-clock time is used because CPU
// time would by default cover only the main thread and miss work done on others.
BENCHMARK(PlayFrame)
    ->Args({640, 1})
    ->Args({1280, 1})
    ->Args({640, 2})
    ->Args({1280, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
