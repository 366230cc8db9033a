// The pipeline's pictures: lighting values, and small golden pictures that pin each feature
// (lighting, filtering and addressing, colour key, blending, depth, culling, near-plane clipping),
// plus the fill rule and bad draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/tests/test_display.h"
#include "tests/support/golden_image.h"

namespace {

// The pictures are kSize by kSize, and many literals below depend on the value 64: the viewport
// centre expected at 32, the quadrants of 32 pixels and the quads that end at 64. Changing it
// means reworking those numbers and the golden pictures.
constexpr int kSize = 64;

// The game's projection: vertical field of view 1 radian, x scale 0.75 of y, near plane at 1, no far plane.
Matrix4 GameProjection() {
    // With row vectors this gives clip x = 0.75 * cot * x, clip y = cot * y, clip z = z - 1 and
    // clip w = z. Depth after the divide is therefore 1 - 1/z: 0 at the near plane z = 1, 0.8 at z
    // = 5, and approaching 1 without reaching it. The entries not assigned here, m[3][3] among
    // them, have to be zero from Matrix4 itself, or w would no longer equal z.
    Matrix4 p;
    const float cot = 1.0f / std::tan(0.5f);
    p.m[0][0] = 0.75f * cot;
    p.m[1][1] = cot;
    p.m[2][2] = 1.0f;
    p.m[2][3] = 1.0f;
    p.m[3][2] = -1.0f;
    return p;
}

// The members are public because the scene functions in kScenes are not members, yet reach the
// drawing helpers and the display through a DevicePictureTest reference.
class DevicePictureTest : public ::testing::Test {
public:
    // Leaves a scene open on a dark grey target with depth 1.0, so a test can draw at once. Tests
    // that call screen.Release and screen.Init again get a new device and have to repeat whatever
    // part of this set-up they need, starting with the projection.
    void SetUp() override {
        HeadlessResetDisplay();
        ASSERT_TRUE(screen.Init(kSize, kSize));
        device = screen.device;
        Matrix4 projection = GameProjection();
        device->SetTransform(TransformState::Projection, &projection);
        device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0x202020, 1.0f, 0);
        device->BeginScene();
    }
    void TearDown() override { screen.Release(); }

    // The ASSERT returns from this helper alone: a refused draw marks the test as failed, but the
    // calling test carries on with its next line.
    void DrawScreen(const ScreenVertex* vertices, int count, const uint16_t* indices, int indexCount) {
        ASSERT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, kFvfScreenVertex, vertices,
                                               static_cast<uint32_t>(count), indices, static_cast<uint32_t>(indexCount), 0),
                  kGraphicsOk);
    }
    // A screen-space quad from (x0, y0) to (x1, y1) with texture coordinates u0..u1, v0..v1.
    void DrawQuad(float x0, float y0, float x1, float y1, float z, uint32_t diffuse, float u0 = 0, float v0 = 0,
                  float u1 = 1, float v1 = 1) {
        // The corners run top left, top right, bottom right, bottom left, which is clockwise on
        // screen as long as x0 < x1 and y0 < y1, so the quad survives the default culling. With
        // rhw 1 at the four corners the texture coordinates run linearly across the quad, with no
        // perspective.
        const ScreenVertex quad[4] = {{x0, y0, z, 1, diffuse, 0, u0, v0}, {x1, y0, z, 1, diffuse, 0, u1, v0},
                                      {x1, y1, z, 1, diffuse, 0, u1, v1}, {x0, y1, z, 1, diffuse, 0, u0, v1}};
        // Both triangles share the diagonal from corner 0 to corner 2, so a quad also exercises
        // the fill rule along an inner edge.
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        DrawScreen(quad, 4, indices, 6);
    }
    // Reading pixels mid-scene first rasterises the draws recorded so far.
    uint16_t Pixel(int x, int y) {
        // The flush has to come before the read, because with more than one drawing thread the
        // draws may still be recorded and not yet in the back buffer. The index y * kSize + x
        // takes a row to be exactly kSize pixels, without padding.
        device->Flush();
        return screen.backBuffer->Pixels()[y * kSize + x];
    }
    // Counts exact 16-bit matches, so a colour altered by dithering or by being blended twice
    // drops out of the count. The tests rely on this to notice doubled pixels as well as missing
    // ones.
    int CountPixels(uint16_t value) {
        device->Flush();
        int n = 0;
        for (int i = 0; i < kSize * kSize; ++i) n += screen.backBuffer->Pixels()[i] == value;
        return n;
    }
    // size may be at most 16, the side of the local texel array. Texels whose x + y is odd get a
    // and the others b, so the top left texel is b. The caller releases the returned texture.
    Surface* Checker(int size, uint16_t a, uint16_t b) {
        uint16_t texels[16 * 16];
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) texels[y * size + x] = ((x + y) & 1) ? a : b;
        return screen.MakeTexture(size, size, texels);
    }

    TestDisplay screen;
    // Borrowed from screen and valid until the next screen.Release. Code that initialises the
    // display again must fetch this pointer again before it uses a helper, since the helpers draw
    // through it.
    RenderDevice* device = nullptr;
};

// --- Lighting values ------------------------------------------------------------------------

ModelVertex FacingVertex(float z) { return ModelVertex{0, 0, z, 0, 0, -1, 0.25f, 0.75f}; }

// The light travels along +z and FacingVertex's normal points along -z, so the cosine between them
// is 1 and the diffuse result is simply intensity times the material's diffuse. An intensity above
// 1 is allowed and is how the cases test saturation.
LightRecord Directional(float intensity) {
    LightRecord light;
    light.type = LightDirectional;
    light.diffuse = ColourValue{intensity, intensity, intensity, 0};
    light.direction[1] = 0.0f;
    light.direction[2] = 1.0f;  // shining away from the eye, onto the vertex's front
    return light;
}

// The constant attenuation keeps LightRecord's default, and the expected values below need that to
// be 0. The brightness at distance d is then intensity / (linear * d): with 0.5 and 0.1 at d = 5
// it is 0.5 / 0.5 = 1.0.
LightRecord Point(float intensity, float range, float linear) {
    LightRecord light;
    light.type = LightPoint;
    light.diffuse = ColourValue{intensity, intensity, intensity, 0};
    light.range = range;
    light.attenuation1 = linear;
    return light;  // at the eye (origin)
}

TEST_F(DevicePictureTest, VertexLightingFollowsTheFixedFunctionFormula) {
    struct Case {
        const char* name;
        std::function<void(RenderDevice*)> set;
        uint32_t expected;   // 0xAARRGGBB of the processed vertex
    };
    auto material = [](RenderDevice* d, float diffuse, float ambient, float emissive, float alpha) {
        Material m;
        m.diffuse = ColourValue{diffuse, diffuse, diffuse, alpha};
        m.ambient = ColourValue{ambient, ambient, ambient, 0};
        m.emissive = ColourValue{emissive, emissive, emissive, 0};
        d->SetMaterial(&m);
    };
    auto light = [](RenderDevice* d, uint32_t index, const LightRecord& l) {
        d->SetLight(index, &l);
        d->LightEnable(index, true);
    };
    const Case cases[] = {
        {"no light: black", [&](RenderDevice* d) { material(d, 1, 1, 0, 1); }, 0xFF000000},
        {"emissive only", [&](RenderDevice* d) { material(d, 1, 1, 0.2f, 1); }, 0xFF333333},
        {"ambient state x material ambient", [&](RenderDevice* d) {
             material(d, 1, 1, 0, 1);
             d->SetRenderState(RenderState::Ambient, 0x66666666);
         }, 0xFF666666},
        {"directional 1.5 x diffuse 0.4", [&](RenderDevice* d) {
             material(d, 0.4f, 0, 0, 1);
             light(d, 0, Directional(1.5f));
         }, 0xFF999999},
        {"directional saturates", [&](RenderDevice* d) {
             material(d, 1, 0, 0, 1);
             light(d, 0, Directional(1.5f));
         }, 0xFFFFFFFF},
        {"directional from behind", [&](RenderDevice* d) {
             material(d, 1, 0, 0, 1);
             LightRecord back = Directional(1);
             back.direction[2] = -1;
             light(d, 0, back);
         }, 0xFF000000},
        {"point: attenuation 1 / (0.1 d) at d 5", [&](RenderDevice* d) {
             material(d, 0.4f, 0, 0, 1);
             light(d, 1, Point(0.5f, 10, 0.1f));
         }, 0xFF666666},
        {"point beyond its range adds nothing", [&](RenderDevice* d) {
             material(d, 1, 0, 0.2f, 1);
             light(d, 1, Point(1, 4.9f, 0.1f));
         }, 0xFF333333},
        {"lights sum before the clamp", [&](RenderDevice* d) {
             material(d, 0.4f, 0, 0, 1);
             light(d, 0, Directional(0.5f));
             light(d, 1, Point(0.5f, 10, 0.1f));
         }, 0xFF999999},
        {"a disabled light does not light", [&](RenderDevice* d) {
             material(d, 1, 0, 0, 1);
             light(d, 0, Directional(1));
             d->LightEnable(0, false);
         }, 0xFF000000},
        {"alpha is the diffuse alpha", [&](RenderDevice* d) { material(d, 1, 1, 0, 0.5f); }, 0x80000000},
        {"a negative sum holds at black", [&](RenderDevice* d) { material(d, 1, 1, -0.5f, 1); }, 0xFF000000},
        {"a sum that is not a number packs as 0", [&](RenderDevice* d) { material(d, 1, 1, std::nanf(""), 1); }, 0xFF000000},
        {"a channel rounds to the nearest level", [&](RenderDevice* d) { material(d, 1, 1, 0.5f / 255 + 1e-4f, 1); }, 0xFF010101},
        {"normals are not renormalised under scale", [&](RenderDevice* d) {
             material(d, 0.8f, 0, 0, 1);
             light(d, 0, Directional(1));
             Matrix4 world;
             SetIdentity(world);
             ScaleUniform(world, 2.0f);   // vertex at z 2.5 lands at 5; its normal halves
             d->SetTransform(TransformState::World, &world);
         }, 0xFF666666},
        {"lighting off: white", [&](RenderDevice* d) {
             material(d, 0, 0, 0, 0);
             d->SetRenderState(RenderState::Lighting, 0);
         }, 0xFFFFFFFF},
    };
    VertexBufferDesc sourceDesc{sizeof(VertexBufferDesc), kVertexBufferSystemMemory, kFvfModelVertex, 1};
    VertexBufferDesc screenDesc{sizeof(VertexBufferDesc), 0, kFvfScreenVertex, 1};
    for (const Case& c : cases) {
        screen.Release();
        ASSERT_TRUE(screen.Init(kSize, kSize));
        device = screen.device;
        Matrix4 projection = GameProjection();
        device->SetTransform(TransformState::Projection, &projection);
        VertexBuffer *source = nullptr, *processed = nullptr;
        ASSERT_EQ(screen.graphics->CreateVertexBuffer(&sourceDesc, &source, 0), kGraphicsOk);
        ASSERT_EQ(screen.graphics->CreateVertexBuffer(&screenDesc, &processed, 0), kGraphicsOk);
        void* data = nullptr;
        source->Lock(kLockWait, &data, nullptr);
        const bool scaled = std::string(c.name).find("scale") != std::string::npos;
        *static_cast<ModelVertex*>(data) = FacingVertex(scaled ? 2.5f : 5.0f);
        source->Unlock();
        c.set(device);
        ASSERT_EQ(processed->ProcessVertices(0x40D, 0, 1, source, 0, device, 0), kGraphicsOk);
        processed->Lock(kLockWait, &data, nullptr);
        const ScreenVertex out = *static_cast<ScreenVertex*>(data);
        processed->Unlock();
        EXPECT_EQ(out.diffuse, c.expected) << c.name;
        EXPECT_FLOAT_EQ(out.x, 32.0f) << c.name;   // the centre of the viewport
        EXPECT_FLOAT_EQ(out.y, 32.0f) << c.name;
        EXPECT_FLOAT_EQ(out.z, 0.8f) << c.name;    // 1 - 1/w at distance 5
        EXPECT_FLOAT_EQ(out.rhw, 0.2f) << c.name;
        EXPECT_EQ(out.u, 0.25f);
        source->Release();
        processed->Release();
    }
}

// Vertices are transformed and lit four at once: a vertex comes out bit for bit as it does alone,
// whatever its neighbours (lit by lights in and out of range, on the eye plane, with a normal that is
// not a number) and however short the last batch.
TEST_F(DevicePictureTest, VerticesComeOutAlikeInBatchesAndOneByOne) {
    Material m;
    m.diffuse = ColourValue{0.7f, 0.5f, 0.9f, 0.8f};
    m.ambient = ColourValue{0.3f, 0.2f, 0.1f, 0};
    m.emissive = ColourValue{0.05f, 0.1f, 0.0f, 0};
    device->SetMaterial(&m);
    device->SetRenderState(RenderState::Ambient, 0x00304050);
    LightRecord sun = Directional(0.8f);
    // Together with the z part below this makes a unit vector, as 0.36 + 0.64 = 1, and gives the
    // light a slant so that the x part of the normals matters.
    sun.direction[0] = 0.6f;
    sun.direction[2] = 0.8f;
    // The vertices run from z = 1 to z = 19, so a range of 6 takes in the first ones and leaves
    // out the last, while a range of 40 reaches them all. Vertices on both sides of a range test
    // then end up in the same run.
    LightRecord nearLamp = Point(0.9f, 6.0f, 0.1f), farLamp = Point(0.7f, 40.0f, 0.05f);
    nearLamp.position[0] = 2.0f;
    farLamp.position[1] = -3.0f;
    farLamp.ambient = ColourValue{0.2f, 0.2f, 0.2f, 0};
    // With this the far lamp uses the full attenuation 1 / (0.5 + 0.05 d + 0.01 d * d). At d = 10
    // that is 1 / (0.5 + 0.5 + 1) = 0.5.
    farLamp.attenuation0 = 0.5f;
    farLamp.attenuation2 = 0.01f;
    const LightRecord lights[3] = {sun, nearLamp, farLamp};
    for (uint32_t i = 0; i < 3; ++i) {
        device->SetLight(i, &lights[i]);
        device->LightEnable(i, true);
    }
    std::vector<ModelVertex> vertices;
    // Thirteen vertices make three full batches of four and a last batch of one.
    for (int i = 0; i < 13; ++i) {
        const float t = static_cast<float>(i);
        vertices.push_back(ModelVertex{std::sin(t) * 3.0f, std::cos(t * 1.7f) * 2.0f, 1.0f + t * 1.5f, std::sin(t * 0.3f),
                                       std::cos(t), -1.0f, t * 0.1f, 1.0f - t * 0.05f});
    }
    // The odd vertices sit at different places in their batches: 4 is first in the second batch, 7
    // is last in it, and 9 is second in the third. A value leaking from one of them into a
    // neighbour would show against the run made one by one.
    vertices[4].z = 0.0f;                         // on the eye plane
    vertices[7].nx = std::nanf("");               // a normal that is not a number
    vertices[9] = ModelVertex{2.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0};  // at the near lamp itself
    for (bool lit : {true, false}) {
        const uint32_t n = static_cast<uint32_t>(vertices.size());
        std::vector<raster::Vertex> together(n), apart(n);
        std::vector<ClipPosition> togetherClip(n), apartClip(n);
        device->ProcessModelVertices(vertices.data(), n, lit, together.data(), togetherClip.data(), false);
        for (uint32_t i = 0; i < n; ++i) {
            device->ProcessModelVertices(&vertices[i], 1, lit, &apart[i], &apartClip[i], false);
        }
        // The vertices are taken from the tail of the array, so a read past the batch would leave
        // the vector. The counts also shift the batches: with 6 the run starts at vertex 7, which
        // moves vertex 9 from second to third place and leaves two over after one full batch.
        // Passing nullptr shows that the clip positions are optional.
        for (uint32_t count : {1u, 2u, 3u, 5u, 6u}) {  // short batches read nothing past their end
            std::vector<raster::Vertex> part(count);
            device->ProcessModelVertices(vertices.data() + n - count, count, lit, part.data(), nullptr, false);
            EXPECT_EQ(std::memcmp(part.data(), apart.data() + n - count, count * sizeof(raster::Vertex)), 0) << count;
        }
        // Compared as bytes because some inputs give results that are not numbers, and those
        // compare unequal to themselves with ==. It also tells -0 from +0, so the batch code has
        // to match to the last bit.
        EXPECT_EQ(std::memcmp(together.data(), apart.data(), n * sizeof(raster::Vertex)), 0) << lit;
        EXPECT_EQ(std::memcmp(togetherClip.data(), apartClip.data(), n * sizeof(ClipPosition)), 0) << lit;
        if (lit) {
            // Guards against a hollow pass: if lighting did nothing, both runs would still agree
            // with each other.
            EXPECT_NE(together[0].diffuse, together[12].diffuse);  // the lights do reach them
        }
    }
}

TEST_F(DevicePictureTest, ProjectingOnePointIntoAModelVertexBufferGivesItsScreenPosition) {
    VertexBufferDesc desc{sizeof(VertexBufferDesc), kVertexBufferSystemMemory, kFvfModelVertex, 1};
    VertexBuffer *destination = nullptr, *origin = nullptr;
    ASSERT_EQ(screen.graphics->CreateVertexBuffer(&desc, &destination, 0), kGraphicsOk);
    ASSERT_EQ(screen.graphics->CreateVertexBuffer(&desc, &origin, 0), kGraphicsOk);
    Matrix4 world;
    SetIdentity(world);
    // The source vertex is not written after its buffer is created, so the test counts on it
    // reading as zero. The translation alone then places the point at (0, 0, 5), giving the
    // viewport centre and depth 1 - 1/5 = 0.8.
    Translate(world, 0.0f, 0.0f, 5.0f);
    device->SetTransform(TransformState::World, &world);
    // The destination holds model vertices, which have no rhw, so x, y and z of the position
    // receive the screen position and depth.
    ASSERT_EQ(destination->ProcessVertices(kVertexOpTransform, 0, 1, origin, 0, device, 0), kGraphicsOk);
    void* data = nullptr;
    destination->Lock(kLockWait, &data, nullptr);
    const ModelVertex v = *static_cast<ModelVertex*>(data);
    destination->Unlock();
    EXPECT_FLOAT_EQ(v.x, 32.0f);
    EXPECT_FLOAT_EQ(v.y, 32.0f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    destination->Release();
    origin->Release();
}

// --- The fill rule ---------------------------------------------------------------------------

TEST_F(DevicePictureTest, TheTopLeftFillRuleCoversSharedEdgesOnce) {
    // These four settings take depth, culling, dithering and texturing out of the picture, so a
    // covered pixel holds exactly the packed diffuse colour and can be counted by value.
    device->SetRenderState(RenderState::ZEnable, ZBufferOff);
    device->SetRenderState(RenderState::CullMode, CullNone);
    device->SetRenderState(RenderState::DitherEnable, 0);
    device->SetTextureStageState(0, TextureStageState::ColourOp, OpSelectArg2);
    struct Case {
        const char* name;
        ScreenVertex v[3];
        int covered;
    };
    const uint32_t white = 0xFFFFFFFF;
    // Both triangles come from one 5 by 5 square cut along its diagonal, and the pixels on the
    // diagonal belong to one of them. For the upper right half it is a left edge and counts,
    // giving 5 + 4 + 3 + 2 + 1 = 15. For the lower left half it is a right edge and does not,
    // giving 4 + 3 + 2 + 1 = 10. Together they make 25.
    const Case cases[] = {
        {"upper right half", {{0, 0, 0, 1, white, 0, 0, 0}, {5, 0, 0, 1, white, 0, 0, 0}, {5, 5, 0, 1, white, 0, 0, 0}}, 15},
        {"lower left half", {{0, 5, 0, 1, white, 0, 0, 0}, {0, 0, 0, 1, white, 0, 0, 0}, {5, 5, 0, 1, white, 0, 0, 0}}, 10},
    };
    const uint16_t one[3] = {0, 1, 2};
    for (const Case& c : cases) {
        device->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0);
        DrawScreen(c.v, 3, one, 3);
        EXPECT_EQ(CountPixels(0xFFFF), c.covered) << c.name;
    }
    // Two additive halves of a rectangle meet without a doubled or missing pixel.
    device->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0);
    // With additive blending over black, a pixel drawn by both triangles would reach 0x808080 and
    // a missed one would stay 0. Either way it is no longer 0x404040 and the count falls below 25.
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SourceBlend, BlendOne);
    device->SetRenderState(RenderState::DestinationBlend, BlendOne);
    DrawQuad(0, 0, 5, 5, 0, 0xFF404040);
    EXPECT_EQ(CountPixels(raster::PackColour(raster::PixelFormat::Rgb565, 0x404040)), 25);
    device->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0);
    // Edges halfway between whole coordinates must cover as many pixels as the whole-numbered quad
    // drawn next: 2 across and 4 down, 8 in all.
    DrawQuad(0.5f, 0.5f, 2.5f, 4.5f, 0, 0xFF404040);
    const int half = CountPixels(raster::PackColour(raster::PixelFormat::Rgb565, 0x404040));
    device->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0);
    DrawQuad(1, 1, 3, 5, 0, 0xFF404040);
    EXPECT_EQ(CountPixels(raster::PackColour(raster::PixelFormat::Rgb565, 0x404040)), half);
    EXPECT_EQ(half, 8);
}

// --- Bad draws -------------------------------------------------------------------------------

TEST_F(DevicePictureTest, BadDrawsGiveAnErrorOrADefinedPicture) {
    device->SetRenderState(RenderState::ZEnable, ZBufferOff);
    const uint32_t white = 0xFFFFFFFF;
    const ScreenVertex tri[3] = {{0, 0, 0, 1, white, 0, 0, 0}, {64, 0, 0, 1, white, 0, 0, 0}, {0, 64, 0, 1, white, 0, 0, 0}};
    // With three vertices, index 3 is the first one out of bounds and 70 is far out. Each triangle
    // has one such index, and the call still succeeds because bad indices cost the triangle and
    // not the draw.
    const uint16_t pastTheEnd[6] = {0, 1, 3, 0, 1, 70};
    EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, kFvfScreenVertex, tri, 3, pastTheEnd, 6, 0), kGraphicsOk);
    EXPECT_EQ(CountPixels(0xFFFF), 0);  // both triangles skipped
    const uint16_t good[3] = {0, 1, 2};
    // Two indices cannot make up a triangle list, so the call fails as a whole, unlike a bad index
    // above.
    EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, kFvfScreenVertex, tri, 3, good, 2, 0), kInvalidParams);
    EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0x142, tri, 3, good, 3, 0), kInvalidVertexFormat);
    EXPECT_EQ(device->DrawIndexedPrimitive(static_cast<PrimitiveType>(5), kFvfScreenVertex, tri, 3, good, 3, 0),
              kInvalidPrimitiveType);

    // Vertices far outside or not finite are refused triangle by triangle.
    const ScreenVertex wild[3] = {{0, 0, 0, 1, white, 0, 0, 0}, {NAN, 0, 0, 1, white, 0, 0, 0}, {0, 1e30f, 0, 1, white, 0, 0, 0}};
    EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, kFvfScreenVertex, wild, 3, good, 3, 0), kGraphicsOk);
    EXPECT_EQ(CountPixels(0xFFFF), 0);

    // No texture bound: MODULATE draws the diffuse colour.
    device->SetTexture(0, nullptr);
    DrawScreen(tri, 3, good, 3);
    EXPECT_EQ(Pixel(2, 2), 0xFFFF);

    // A locked texture or target refuses the draw.
    uint16_t texels[4] = {0, 0, 0, 0};
    Surface* texture = screen.MakeTexture(2, 2, texels);
    device->SetTexture(0, texture);
    SurfaceDesc desc;
    // The other members are zeroed by their initialisers, so size is the one that must be set
    // before Lock accepts the description.
    desc.size = sizeof desc;
    texture->Lock(nullptr, &desc, kLockWait);
    EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, kFvfScreenVertex, tri, 3, good, 3, 0), kSurfaceBusy);
    texture->Unlock(nullptr);
    // The texture is unlocked first, so the busy result now comes from the target alone. Clear
    // writes to the target too and is refused for the same reason.
    screen.backBuffer->Lock(nullptr, &desc, kLockWait);
    EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, kFvfScreenVertex, tri, 3, good, 3, 0), kSurfaceBusy);
    EXPECT_EQ(device->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0), kSurfaceBusy);
    screen.backBuffer->Unlock(nullptr);
    device->SetTexture(0, nullptr);
    texture->Release();

    // A vertex-buffer draw past the buffer's end is refused.
    VertexBufferDesc bufferDesc{sizeof(VertexBufferDesc), 0, kFvfScreenVertex, 3};
    VertexBuffer* buffer = nullptr;
    ASSERT_EQ(screen.graphics->CreateVertexBuffer(&bufferDesc, &buffer, 0), kGraphicsOk);
    // Starting at vertex 1 with 3 vertices would need 4, and the buffer has 3. The next call
    // starts at 0 and just fits. The contents were not written, so only the result codes are
    // checked.
    EXPECT_EQ(device->DrawIndexedPrimitiveVB(PrimitiveType::TriangleList, buffer, 1, 3, good, 3, 0), kInvalidParams);
    EXPECT_EQ(device->DrawIndexedPrimitiveVB(PrimitiveType::TriangleList, buffer, 0, 3, good, 3, 0), kGraphicsOk);
    buffer->Release();
}

// A model processed into a screen-vertex buffer (as model instances draw) keeps its clip
// positions, so a triangle through the near plane is clipped exactly as a direct draw clips it.
TEST_F(DevicePictureTest, ProcessedBuffersClipThroughTheNearPlaneLikeDirectDraws) {
    // A floor one unit below the eye, from z = -3 behind it to z = 20 ahead. The first two
    // vertices have clip w = -3, so their screen positions cannot describe the visible part, and
    // the near edge has to be cut from the clip positions.
    const ModelVertex floor[4] = {{-4, -1, -3, 0, 1, 0, 0, 0}, {4, -1, -3, 0, 1, 0, 1, 0},
                                  {4, -1, 20, 0, 1, 0, 1, 4}, {-4, -1, 20, 0, 1, 0, 0, 4}};
    const uint16_t indices[6] = {0, 3, 2, 2, 1, 0};
    Material m;
    // No light is enabled, so the floor has one flat emissive colour and the comparison rests on
    // its shape.
    m.emissive = ColourValue{0.5f, 0.75f, 1.0f, 0};
    m.diffuse.a = 1.0f;
    device->SetMaterial(&m);
    ASSERT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, kFvfModelVertex, floor, 4, indices, 6, 0),
              kGraphicsOk);
    device->Flush();
    std::vector<uint16_t> direct(screen.backBuffer->Pixels(), screen.backBuffer->Pixels() + kSize * kSize);
    // Pixel 0 is background: the floor's far edge projects to about y = 32 + 32 * 1.83 / 20 = 35,
    // so nothing above that is covered. The check below makes sure that a good part of the picture
    // was drawn before two pictures are compared.
    const int covered = kSize * kSize - CountPixels(direct[0]);
    EXPECT_GT(covered, kSize * kSize / 4);

    // Without this clear the first picture would still be in the target, and a buffer draw that
    // drew nothing would pass.
    device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0x202020, 1.0f, 0);
    VertexBufferDesc sourceDesc{sizeof(VertexBufferDesc), kVertexBufferSystemMemory, kFvfModelVertex, 4};
    VertexBufferDesc screenDesc{sizeof(VertexBufferDesc), 0, kFvfScreenVertex, 4};
    VertexBuffer *source = nullptr, *processed = nullptr;
    ASSERT_EQ(screen.graphics->CreateVertexBuffer(&sourceDesc, &source, 0), kGraphicsOk);
    ASSERT_EQ(screen.graphics->CreateVertexBuffer(&screenDesc, &processed, 0), kGraphicsOk);
    void* data = nullptr;
    source->Lock(kLockWait, &data, nullptr);
    std::copy(floor, floor + 4, static_cast<ModelVertex*>(data));
    source->Unlock();
    ASSERT_EQ(processed->ProcessVertices(0x40D, 0, 4, source, 0, device, 0), kGraphicsOk);
    ASSERT_EQ(device->DrawIndexedPrimitiveVB(PrimitiveType::TriangleList, processed, 0, 4, indices, 6, 0), kGraphicsOk);
    // Pixels is read directly on the next line, without a helper that flushes.
    device->Flush();
    EXPECT_TRUE(std::equal(direct.begin(), direct.end(), screen.backBuffer->Pixels()));
    source->Release();
    processed->Release();
}

// A scene of many draws is handed to the drawing threads in parts while it is still being recorded:
// blended and depth-tested quads of both windings under every cull mode, over one another, a clear
// between them, a read of the pixels mid-scene and a burst of draws of one state give the picture of
// one thread, drawn at once, on 2, 3 and 8 threads.
TEST_F(DevicePictureTest, ScenesHandedOutWhileRecordingGiveTheSinglePicture) {
    const uint16_t texels[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    const auto drawScene = [&](int threads) {
        screen.Release();
        EXPECT_TRUE(screen.Init(kSize, kSize));
        device = screen.device;
        EXPECT_EQ(device->SetDrawingThreads(threads), threads);
        Surface* texture = screen.MakeTexture(2, 2, texels);
        device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0x202020, 1.0f, 0);
        device->BeginScene();
        uint16_t seen = 0;
        for (int i = 0; i < 700; ++i) {
            const float x = float((i * 37) % 61) - 4.5f, y = float((i * 53) % 59) - 3.25f, size = float(3 + i % 13);
            device->SetRenderState(RenderState::AlphaBlendEnable, i % 3 == 0);
            device->SetRenderState(RenderState::ZEnable, i % 5 != 0 ? ZBufferOn : ZBufferOff);
            device->SetTexture(0, i % 4 == 0 ? texture : nullptr);
            // Both windings under every cull mode: the clockwise one turns the corners over as it
            // records them.
            const uint32_t cull[3] = {CullCounterClockwise, CullClockwise, CullNone};
            device->SetRenderState(RenderState::CullMode, cull[i % 3]);
            const float left = i % 2 ? x + size : x, right = i % 2 ? x : x + size;
            DrawQuad(left, y, right, y + size * 0.75f, float(i % 17) / 17.0f,
                     0x40000000u | (uint32_t(i) * 0x9E3779B1u & 0xFFFFFFu));
            if (i == 350) {
                const PixelRect band{0, 20, 64, 29};
                device->Clear(1, &band, kClearTarget | kClearZBuffer, 0x00406080, 0.5f, 0);
            }
            if (i == 500) seen = Pixel(30, 30);
        }
        // A burst of small draws of one state, as an explosion's shards: consecutive ones share a
        // command until it is handed out, and order still decides where they blend over each other.
        device->SetRenderState(RenderState::AlphaBlendEnable, 1);
        device->SetRenderState(RenderState::ZEnable, ZBufferOn);
        device->SetRenderState(RenderState::CullMode, CullNone);
        device->SetTexture(0, texture);
        for (int i = 0; i < 300; ++i) {
            const float x = float((i * 29) % 57) - 2.5f, y = float((i * 41) % 55) - 1.75f, size = float(2 + i % 7);
            DrawQuad(x, y, x + size, y + size, float(i % 11) / 11.0f, 0x80000000u | (uint32_t(i) * 0x2545F491u & 0xFFFFFFu));
        }
        device->SetTexture(0, nullptr);
        device->EndScene();
        texture->Release();
        std::vector<uint16_t> pixels(screen.backBuffer->Pixels(), screen.backBuffer->Pixels() + kSize * kSize);
        pixels.push_back(seen);
        return pixels;
    };
    const std::vector<uint16_t> once = drawScene(1);
    for (int threads : {2, 3, 8}) EXPECT_TRUE(drawScene(threads) == once) << threads << " threads";
}

// A burst of triangles each under its own world matrix, handed over at once, draws what the calls
// one by one draw: textures changing between runs (and none), blending, a triangle through the near
// plane, one with a corner past its three, one without vertices (an error, the rest still drawn),
// more than one run's worth of one texture, on one thread and on three; and the device is left with
// the last world matrix and texture.
TEST_F(DevicePictureTest, WorldTrianglesDrawAsTheirCallsOneByOne) {
    const uint16_t warm[4] = {0xF800, 0xFFE0, 0xFC00, 0xF81F}, cool[4] = {0x001F, 0x07FF, 0x07E0, 0x041F};
    struct Item {
        Matrix4 world;
        int texture;  // 0 none, 1 warm, 2 cool
        ModelVertex vertices[3];
        uint16_t indices[3];
        bool noVertices;
    };
    std::vector<Item> items;
    for (int i = 0; i < 600; ++i) {
        Item item{};
        const float t = float(i), turn = t * 0.37f;
        item.world.m[0][0] = std::cos(turn);
        item.world.m[0][1] = std::sin(turn);
        item.world.m[1][0] = -std::sin(turn);
        item.world.m[1][1] = std::cos(turn);
        item.world.m[2][2] = 1.0f;
        item.world.m[3][0] = std::sin(t * 0.11f) * 3.0f;
        item.world.m[3][1] = std::cos(t * 0.07f) * 2.5f;
        item.world.m[3][2] = 4.0f + float(i % 9);
        item.world.m[3][3] = 1.0f;
        item.texture = i < 300 ? (i / 40) % 3 : 1;  // then 300 of one texture: more than a run
        const float size = 0.3f + float(i % 5) * 0.2f;
        item.vertices[0] = ModelVertex{-size, -size, 0, 0, 0, -1, 0, 0};
        item.vertices[1] = ModelVertex{size, -size * 0.5f, 0, 0, 0, -1, 1, 0};
        item.vertices[2] = ModelVertex{0, size, 0, 0, 0, -1, 0.5f, 1};
        item.indices[0] = 0;
        item.indices[1] = uint16_t(i % 2 ? 1 : 2);  // both windings
        item.indices[2] = uint16_t(i % 2 ? 2 : 1);
        items.push_back(item);
    }
    items[17].world.m[3][2] = 0.5f;  // reaches through the near plane
    items[17].vertices[2].z = -3.0f;
    items[23].indices[2] = 3;         // past its three vertices: skipped
    items[23].world.m[3][2] = 2.0f;   // in front of the others
    items[24].world.m[3][0] = -2.0f;  // and the next one in front too, far from it, so that a corner
    items[24].world.m[3][1] = 1.5f;   // taken from it would show
    items[24].world.m[3][2] = 2.0f;
    items[31].noVertices = true;
    const auto drawScene = [&](int threads, bool together, Matrix4* world, int* boundTexture) {
        screen.Release();
        EXPECT_TRUE(screen.Init(kSize, kSize));
        device = screen.device;
        EXPECT_EQ(device->SetDrawingThreads(threads), threads);
        Matrix4 projection = GameProjection();
        device->SetTransform(TransformState::Projection, &projection);
        Surface* textures[3] = {nullptr, screen.MakeTexture(2, 2, warm), screen.MakeTexture(2, 2, cool)};
        Material m;
        m.diffuse = ColourValue{0.8f, 0.7f, 0.9f, 0.6f};
        m.emissive = ColourValue{0.2f, 0.1f, 0.1f, 0};
        device->SetMaterial(&m);
        const LightRecord sun = Directional(0.9f);
        device->SetLight(0, &sun);
        device->LightEnable(0, true);
        device->SetRenderState(RenderState::CullMode, CullNone);
        device->SetRenderState(RenderState::AlphaBlendEnable, 1);
        device->SetRenderState(RenderState::DestinationBlend, BlendInverseSourceAlpha);
        device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0x202020, 1.0f, 0);
        device->BeginScene();
        if (together) {
            std::vector<WorldTriangle> list;
            for (const Item& item : items) {
                list.push_back(WorldTriangle{&item.world, textures[item.texture], item.noVertices ? nullptr : item.vertices,
                                             item.indices});
            }
            EXPECT_EQ(device->DrawWorldTriangles(list.data(), uint32_t(list.size())), kInvalidParams);
        } else {
            for (const Item& item : items) {
                device->SetTransform(TransformState::World, &item.world);
                device->SetTexture(0, textures[item.texture]);
                device->DrawIndexedPrimitive(PrimitiveType::TriangleList, kFvfModelVertex,
                                             item.noVertices ? nullptr : item.vertices, 3, item.indices, 3, 0);
            }
        }
        device->EndScene();
        device->GetTransform(TransformState::World, world);
        Surface* bound = nullptr;
        device->GetTexture(0, &bound);
        *boundTexture = bound == textures[1] ? 1 : bound == textures[2] ? 2 : bound ? -1 : 0;
        if (bound) bound->Release();
        device->SetTexture(0, nullptr);
        for (Surface* texture : textures) {
            if (texture) texture->Release();
        }
        return std::vector<uint16_t>(screen.backBuffer->Pixels(), screen.backBuffer->Pixels() + kSize * kSize);
    };
    Matrix4 expectedWorld;
    int expectedTexture = -1;
    const std::vector<uint16_t> oneByOne = drawScene(1, false, &expectedWorld, &expectedTexture);
    EXPECT_GT(int(kSize * kSize) - int(std::count(oneByOne.begin(), oneByOne.end(), oneByOne[0])), kSize * kSize / 8);
    for (int threads : {1, 3}) {
        Matrix4 world;
        int texture = -1;
        EXPECT_TRUE(drawScene(threads, true, &world, &texture) == oneByOne) << threads << " threads";
        EXPECT_EQ(std::memcmp(&world, &expectedWorld, sizeof world), 0);
        EXPECT_EQ(texture, expectedTexture);
    }
    // Outside a scene nothing is drawn, as a draw of its own would not be.
    EXPECT_EQ(device->DrawWorldTriangles(nullptr, 0), kGraphicsOk);
    const WorldTriangle one{&items[0].world, nullptr, items[0].vertices, items[0].indices};
    EXPECT_EQ(device->DrawWorldTriangles(&one, 1), kSceneNotInScene);
}

// Recorded draws keep what they need: a texture released by its owner mid-scene still draws, and
// a lock of the target mid-scene sees every draw made before it.
TEST_F(DevicePictureTest, RecordedDrawsSurviveReleasesAndMeetLocks) {
    // More than one thread is needed here, because with one thread draws are made at once and no
    // record would hold the texture.
    ASSERT_EQ(device->SetDrawingThreads(2), 2);
    device->SetRenderState(RenderState::ZEnable, ZBufferOff);
    const uint16_t red[4] = {0xF800, 0xF800, 0xF800, 0xF800};
    Surface* texture = screen.MakeTexture(2, 2, red);
    device->SetTexture(0, texture);
    DrawQuad(0, 0, 32, 32, 0.5f, 0xFFFFFFFF);
    // Unbinding first leaves the recorded draw as the one other holder, which is why Release must
    // then report 1.
    device->SetTexture(0, nullptr);
    EXPECT_EQ(texture->Release(), 1u);   // the record holds the last reference
    SurfaceDesc desc;
    desc.size = sizeof desc;
    // No Flush comes before this on purpose: the lock itself has to bring the target up to date.
    ASSERT_EQ(screen.backBuffer->Lock(nullptr, &desc, kLockWait), kGraphicsOk);
    // Pixel (5, 5) lies inside the quad, where red times white stays red. Pixel (40, 40) lies
    // outside and must still hold the clear colour from SetUp.
    EXPECT_EQ(static_cast<uint16_t*>(desc.surface)[5 * kSize + 5], 0xF800);
    EXPECT_EQ(static_cast<uint16_t*>(desc.surface)[40 * kSize + 40], raster::PackColour(raster::PixelFormat::Rgb565, 0x202020));
    screen.backBuffer->Unlock(nullptr);
}

// --- Golden pictures -------------------------------------------------------------------------

// A flat square model facing the eye: four 0x112 vertices, two triangles, clockwise on screen.
void DrawModelSquare(RenderDevice* device, float cx, float cy, float z, float half, float u0 = 0, float u1 = 1) {
    const ModelVertex square[4] = {{cx - half, cy + half, z, 0, 0, -1, u0, 0}, {cx + half, cy + half, z, 0, 0, -1, u1, 0},
                                   {cx + half, cy - half, z, 0, 0, -1, u1, 1}, {cx - half, cy - half, z, 0, 0, -1, u0, 1}};
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, kFvfModelVertex, square, 4, indices, 6, 0),
              kGraphicsOk);
}

struct Scene {
    const char* name;
    // A plain function pointer, so a scene cannot capture anything and gets what it needs through
    // the parameters. A scene starts on a fresh device with the game's projection, an open scene
    // and a cleared target.
    void (*draw)(DevicePictureTest& test, RenderDevice* device, TestDisplay& screen);
};

const Scene kScenes[] = {
    {"lighting", [](DevicePictureTest&, RenderDevice* d, TestDisplay&) {
         // Top left: directional 1.5; top right: point light with attenuation; bottom left: beyond
         // the point light's range (emissive only); bottom right: the ambient state alone.
         Material m;
         // Ambient is set from the start but adds nothing until the ambient state is raised for
         // the last square.
         m.diffuse = ColourValue{0.4f, 0.6f, 0.2f, 1};
         m.ambient = ColourValue{1, 0.5f, 0.25f, 0};
         d->SetMaterial(&m);
         LightRecord sun = Directional(1.5f);
         sun.direction[0] = 0.5f;
         d->SetLight(0, &sun);
         d->LightEnable(0, true);
         DrawModelSquare(d, -1.2f, 1.2f, 6, 1);
         // Each light is switched off before the next square, so a square shows the one source it
         // is meant to test.
         d->LightEnable(0, false);
         LightRecord lamp = Point(1.0f, 9, 0.15f);
         lamp.position[0] = 3;
         lamp.position[1] = 3;
         lamp.position[2] = 3;
         d->SetLight(1, &lamp);
         d->LightEnable(1, true);
         DrawModelSquare(d, 1.2f, 1.2f, 6, 1);
         // The lamp is at z = 3 and the squares at z = 6, so no vertex is nearer than 3 and a
         // range of 2 reaches none. The light is already enabled, so this also tests that setting
         // it again takes effect.
         lamp.range = 2;
         d->SetLight(1, &lamp);
         m.emissive = ColourValue{0.1f, 0.1f, 0.3f, 0};
         d->SetMaterial(&m);
         DrawModelSquare(d, -1.2f, -1.2f, 6, 1);
         d->LightEnable(1, false);
         // Clears the emissive colour as well, so the last square gets only 0.4 times the
         // material's ambient: 0.4, 0.2 and 0.1.
         m.emissive = ColourValue{};
         d->SetMaterial(&m);
         d->SetRenderState(RenderState::Ambient, 0x66666666);
         DrawModelSquare(d, 1.2f, -1.2f, 6, 1);
     }},
    {"filtering_addressing", [](DevicePictureTest& t, RenderDevice* d, TestDisplay&) {
         // Quadrants: point+wrap, bilinear+wrap, point+clamp, bilinear+clamp; u and v run -0.5..1.5.
         auto& test = t;
         Surface* texture = test.Checker(4, 0xF800, 0x07FF);
         d->SetTexture(0, texture);
         d->SetRenderState(RenderState::ZEnable, ZBufferOff);
         d->SetRenderState(RenderState::DitherEnable, 0);
         const uint32_t filters[2] = {FilterPoint, FilterLinear};
         const uint32_t addresses[2] = {AddressWrap, AddressClamp};
         // The coordinates span two repeats of the 4-texel texture over 32 pixels, so a texel is 4
         // pixels wide. In the clamped row the outer 8 pixels on each side repeat the edge texels.
         // Both filter states are set together, so the choice between them does not matter.
         for (int row = 0; row < 2; ++row) {
             for (int column = 0; column < 2; ++column) {
                 d->SetTextureStageState(0, TextureStageState::MinFilter, filters[column]);
                 d->SetTextureStageState(0, TextureStageState::MagFilter, filters[column]);
                 d->SetTextureStageState(0, TextureStageState::Address, addresses[row]);
                 test.DrawQuad(column * 32.0f, row * 32.0f, column * 32.0f + 32, row * 32.0f + 32, 0.5f, 0xFFFFFFFF,
                               -0.5f, -0.5f, 1.5f, 1.5f);
             }
         }
         d->SetTexture(0, nullptr);
         // Released while its draws may still be waiting to be drawn. The recorded draws hold
         // their own reference, so the texture lasts until they are done.
         texture->Release();
     }},
    {"colour_key", [](DevicePictureTest& t, RenderDevice* d, TestDisplay&) {
         // Left: keyed (the background shows through the cyan ring); right: key off (cyan drawn).
         auto& test = t;
         uint16_t texels[8 * 8];
         for (int y = 0; y < 8; ++y)
             for (int x = 0; x < 8; ++x) {
                 // The border and the 2 by 2 block in the middle, x and y from 3 to 4, are cyan.
                 // The keyed quad must therefore have a hole as well as a missing rim.
                 const bool ring = x == 0 || y == 0 || x == 7 || y == 7 || (x > 2 && x < 5 && y > 2 && y < 5);
                 texels[y * 8 + x] = ring ? 0x07FF : 0xFFE0;
             }
         Surface* texture = test.screen.MakeTexture(8, 8, texels);
         d->SetTexture(0, texture);
         d->SetRenderState(RenderState::ZEnable, ZBufferOff);
         d->SetTextureStageState(0, TextureStageState::MinFilter, FilterPoint);
         d->SetTextureStageState(0, TextureStageState::MagFilter, FilterPoint);
         d->SetRenderState(RenderState::ColourKeyEnable, 1);
         test.DrawQuad(0, 16, 32, 48, 0.5f, 0xFFFFFFFF);
         d->SetTextureStageState(0, TextureStageState::MinFilter, FilterLinear);
         d->SetTextureStageState(0, TextureStageState::MagFilter, FilterLinear);
         test.DrawQuad(8, 50, 24, 64, 0.5f, 0xFFFFFFFF);   // bilinear keyed: no cyan either
         d->SetRenderState(RenderState::ColourKeyEnable, 0);
         // The filters are still linear from the small quad above, so the unkeyed square is drawn
         // with blended texel edges, unlike the keyed one beside it.
         test.DrawQuad(32, 16, 64, 48, 0.5f, 0xFFFFFFFF);
         d->SetTexture(0, nullptr);
         texture->Release();
     }},
    {"blending", [](DevicePictureTest& t, RenderDevice* d, TestDisplay&) {
         // A red bar under: opaque green, additive blue (ONE/ONE), and a half-black fade (SRCALPHA/INVSRCALPHA).
         auto& test = t;
         d->SetRenderState(RenderState::ZEnable, ZBufferOff);
         // Both colour and alpha come from the diffuse value, so the alpha of 0x80 in the last
         // quad reaches the blend.
         d->SetTextureStageState(0, TextureStageState::ColourOp, OpSelectArg2);
         d->SetTextureStageState(0, TextureStageState::AlphaOp, OpSelectArg2);
         // With the depth test off, the order of the draws alone decides what lies on top. The bar
         // goes first, and each later quad crosses it and also covers plain background, so each
         // blend shows over two colours.
         test.DrawQuad(0, 24, 64, 40, 0.5f, 0xFFC00000);
         test.DrawQuad(4, 4, 20, 60, 0.5f, 0xFF00C000);
         d->SetRenderState(RenderState::AlphaBlendEnable, 1);
         d->SetRenderState(RenderState::SourceBlend, BlendOne);
         d->SetRenderState(RenderState::DestinationBlend, BlendOne);
         // Over the bar the sum is 0xC00000 + 0x0000C0 = 0xC000C0. The last quad then switches to
         // alpha blending, where black at alpha 0x80 leaves about half of what is beneath.
         test.DrawQuad(24, 4, 40, 60, 0.5f, 0xFF0000C0);
         d->SetRenderState(RenderState::SourceBlend, BlendSourceAlpha);
         d->SetRenderState(RenderState::DestinationBlend, BlendInverseSourceAlpha);
         test.DrawQuad(44, 4, 60, 60, 0.5f, 0x80000000);
     }},
    {"depth", [](DevicePictureTest& t, RenderDevice* d, TestDisplay&) {
         // Near green first, then a far red over it (hidden where they overlap); a blue square drawn
         // without depth writes, then a yellow one behind it that still shows through it.
         auto& test = t;
         d->SetTextureStageState(0, TextureStageState::ColourOp, OpSelectArg2);
         test.DrawQuad(4, 4, 36, 36, 0.3f, 0xFF00FF00);
         test.DrawQuad(20, 20, 52, 52, 0.6f, 0xFFFF0000);
         test.DrawQuad(8, 44, 8 + 16, 60, 0.6f, 0xFFFF0000);
         test.DrawQuad(16, 40, 40, 62, 0.6f, 0xFF00FF00);   // equal depth passes LESSEQUAL
         d->SetRenderState(RenderState::ZWriteEnable, 0);
         // Blue at 0.2 leaves the stored depth as it was, so the yellow quad at 0.4 passes where
         // they overlap, x 48 to 60 and y 10 to 24. With depth writes on, it would be hidden
         // there.
         test.DrawQuad(40, 2, 62, 24, 0.2f, 0xFF0000FF);
         d->SetRenderState(RenderState::ZWriteEnable, 1);
         test.DrawQuad(48, 10, 60, 40, 0.4f, 0xFFFFFF00);
     }},
    {"culling", [](DevicePictureTest& t, RenderDevice* d, TestDisplay&) {
         // Top: counter-clockwise culling keeps the clockwise triangle (left) and drops the
         // counter-clockwise one (right). Bottom: no culling draws both.
         auto& test = t;
         d->SetRenderState(RenderState::ZEnable, ZBufferOff);
         d->SetTextureStageState(0, TextureStageState::ColourOp, OpSelectArg2);
         const uint32_t c = 0xFFFFFFFF;
         const ScreenVertex tris[6] = {{4, 4, 0, 1, c, 0, 0, 0}, {28, 4, 0, 1, c, 0, 0, 0}, {4, 28, 0, 1, c, 0, 0, 0},
                                       {36, 4, 0, 1, c, 0, 0, 0}, {36, 28, 0, 1, c, 0, 0, 0}, {60, 4, 0, 1, c, 0, 0, 0}};
         const uint16_t indices[6] = {0, 1, 2, 3, 4, 5};
         // No cull mode has been set at this point, so the upper half also pins the device's
         // default.
         test.DrawScreen(tris, 6, indices, 6);
         ScreenVertex lower[6];
         for (int i = 0; i < 6; ++i) {
             lower[i] = tris[i];
             // Moving the copies down leaves their winding unchanged, so the difference between
             // the halves comes from the cull mode alone.
             lower[i].y += 32;
             lower[i].diffuse = 0xFF80FF80;
         }
         d->SetRenderState(RenderState::CullMode, CullNone);
         test.DrawScreen(lower, 6, indices, 6);
     }},
    {"near_clipping", [](DevicePictureTest& t, RenderDevice* d, TestDisplay&) {
         // A textured floor from behind the eye to far ahead, through the near plane: clipped in
         // homogeneous space, perspective-correct checks, lit from above.
         auto& test = t;
         Surface* texture = test.Checker(8, 0xFFFF, 0x001F);
         d->SetTexture(0, texture);
         d->SetTextureStageState(0, TextureStageState::MinFilter, FilterPoint);
         d->SetTextureStageState(0, TextureStageState::MagFilter, FilterPoint);
         Material m;
         m.diffuse = ColourValue{1, 1, 1, 1};
         d->SetMaterial(&m);
         LightRecord sun = Directional(1);
         // Shining straight down onto normals that point straight up gives a cosine of 1, so the
         // checks appear at their full texture colours.
         sun.direction[1] = -1;
         sun.direction[2] = 0;
         d->SetLight(0, &sun);
         d->LightEnable(0, true);
         // The long edges run from z = -3 to z = 20 and meet the near plane z = 1 after 4/23 of
         // their length, where v is about 0.70. The clipper has to interpolate the texture
         // coordinates to that point as well as the position.
         const ModelVertex floor[4] = {{-4, -1, -3, 0, 1, 0, 0, 0}, {4, -1, -3, 0, 1, 0, 1, 0},
                                       {4, -1, 20, 0, 1, 0, 1, 4}, {-4, -1, 20, 0, 1, 0, 0, 4}};
         const uint16_t indices[6] = {0, 3, 2, 2, 1, 0};
         EXPECT_EQ(d->DrawIndexedPrimitive(PrimitiveType::TriangleList, kFvfModelVertex, floor, 4, indices, 6, 0),
                   kGraphicsOk);
         d->SetTexture(0, nullptr);
         texture->Release();
     }},
};

// Test listings show a scene by its name.
void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

class DeviceGoldenTest : public DevicePictureTest, public ::testing::WithParamInterface<Scene> {
protected:
    // The scene on a fresh display, drawn at once (1 thread) or recorded and drawn in row blocks on
    // that many threads.
    GoldenPicture Draw(int threads) {
        screen.Release();
        EXPECT_TRUE(screen.Init(kSize, kSize));
        device = screen.device;
        device->SetDrawingThreads(threads);
        Matrix4 projection = GameProjection();
        device->SetTransform(TransformState::Projection, &projection);
        device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0x202020, 1.0f, 0);
        device->BeginScene();
        GetParam().draw(*this, device, screen);
        device->EndScene();
        // The picture must hold its own copy of the pixels, because the next call releases the
        // display while the first picture is still needed for comparison.
        return PictureFrom16Bit(screen.backBuffer->Pixels(), kSize, kSize, screen.backBuffer->Pitch(), false);
    }
};

// Each scene is its own test, golden/<name>.png; drawn on 2, 3 or 8 threads it is the same picture.
TEST_P(DeviceGoldenTest, MatchesItsGoldenPicture) {
    const GoldenPicture once = Draw(1);
    // An empty string means a match. Otherwise the text explains the difference and appears in the
    // failure message.
    EXPECT_EQ(CompareWithGolden(std::string("platform/graphics/tests/golden/") + GetParam().name + ".png", once), "");
    for (int threads : {2, 3, 8}) {
        const GoldenPicture blocks = Draw(threads);
        // The threaded runs are compared with the picture just drawn rather than with the file, so
        // this check still has meaning when the golden picture itself is out of date.
        EXPECT_TRUE(blocks.pixels == once.pixels) << threads << " threads draw another picture than one";
    }
}

// A new entry in kScenes becomes a test of its own here and needs a golden picture under its name.
INSTANTIATE_TEST_SUITE_P(Scenes, DeviceGoldenTest, ::testing::ValuesIn(kScenes), GoldenCaseName());

}  // namespace
