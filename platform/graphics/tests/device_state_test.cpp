// The state contract: a new device's defaults, states kept until set again, the scene bracket.
#include <gtest/gtest.h>

#include "platform/graphics/tests/test_display.h"

namespace {

// Each test gets its own 16 by 16 display and questions its render device through getters and
// result codes. Init has to succeed before a test body runs, since the bodies use the device and
// back buffer without checking them for null. The tests read what a new device holds, read values
// back after a scene and a clear, and pass arguments outside the accepted ranges. The last one
// also looks at a back buffer pixel, because a refused draw must leave no trace there.
class DeviceStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessResetDisplay();
        // A fatal failure here makes the test framework skip the test body but still call
        // TearDown, so Release also has to cope with a display that Init left half built.
        ASSERT_TRUE(screen.Init(16, 16));
    }
    void TearDown() override { screen.Release(); }
    TestDisplay screen;
};

TEST_F(DeviceStateTest, ANewDeviceStartsFromThePlatformDefaults) {
    struct Case {
        RenderState state;
        uint32_t value;
    };
    const Case renderDefaults[] = {
        {RenderState::Lighting, 1},           {RenderState::CullMode, CullCounterClockwise},
        {RenderState::ZEnable, ZBufferOn},    {RenderState::ZWriteEnable, 1},
        {RenderState::ZFunction, CompareLessEqual}, {RenderState::DitherEnable, 1},
        {RenderState::AlphaBlendEnable, 0},   {RenderState::SourceBlend, BlendOne},
        {RenderState::DestinationBlend, BlendZero}, {RenderState::ColourKeyEnable, 0},
        {RenderState::Ambient, 0},            {RenderState::SpecularEnable, 0},
        {RenderState::NormalizeNormals, 0},   {RenderState::Clipping, 1},
        {RenderState::AlphaTestEnable, 0},    {RenderState::FogEnable, 0},
    };
    for (const Case& c : renderDefaults) {
        // Several defaults are 0, so starting from another number shows that the getter really
        // wrote its result.
        uint32_t value = 12345;
        ASSERT_EQ(screen.device->GetRenderState(c.state, &value), kGraphicsOk) << static_cast<int>(c.state);
        EXPECT_EQ(value, c.value) << static_cast<int>(c.state);
    }
    struct StageCase {
        uint32_t stage;
        TextureStageState state;
        uint32_t value;
    };
    // Stage 0 takes its colour from the texture and the current colour, while later stages start
    // disabled. Stage 7 is the last one, as stage 8 is refused in
    // UnknownStatesAndIndicesAreRefused.
    const StageCase stageDefaults[] = {
        {0, TextureStageState::ColourOp, OpModulate},   {0, TextureStageState::ColourArg1, ArgTexture},
        {0, TextureStageState::ColourArg2, ArgCurrent}, {0, TextureStageState::AlphaOp, OpSelectArg1},
        {0, TextureStageState::AlphaArg1, ArgTexture},  {0, TextureStageState::MinFilter, FilterPoint},
        {0, TextureStageState::MagFilter, FilterPoint}, {0, TextureStageState::Address, AddressWrap},
        {1, TextureStageState::ColourOp, OpDisable},    {1, TextureStageState::AlphaOp, OpDisable},
        {7, TextureStageState::ColourOp, OpDisable},
    };
    for (const StageCase& c : stageDefaults) {
        uint32_t value = 12345;
        ASSERT_EQ(screen.device->GetTextureStageState(c.stage, c.state, &value), kGraphicsOk);
        EXPECT_EQ(value, c.value) << c.stage << " " << static_cast<int>(c.state);
    }
    Matrix4 world;
    ASSERT_EQ(screen.device->GetTransform(TransformState::World, &world), kGraphicsOk);
    EXPECT_EQ(world.m[0][0], 1.0f);
    EXPECT_EQ(world.m[3][3], 1.0f);
    // Starts as true so that the expected false can only come from the call.
    bool enabled = true;
    ASSERT_EQ(screen.device->GetLightEnable(0, &enabled), kGraphicsOk);
    EXPECT_FALSE(enabled);
}

TEST_F(DeviceStateTest, StatesKeepTheirValuesAcrossDrawsScenesAndClears) {
    ASSERT_EQ(screen.device->SetRenderState(RenderState::Ambient, 0x66666666), kGraphicsOk);
    ASSERT_EQ(screen.device->SetRenderState(RenderState::CullMode, CullNone), kGraphicsOk);
    ASSERT_EQ(screen.device->SetTextureStageState(0, TextureStageState::Address, AddressClamp), kGraphicsOk);
    ASSERT_EQ(screen.device->SetTextureStageState(0, TextureStageState::MinFilter, FilterLinear), kGraphicsOk);
    Material material;
    material.diffuse = ColourValue{0.25f, 0.5f, 0.75f, 1.0f};
    ASSERT_EQ(screen.device->SetMaterial(&material), kGraphicsOk);

    ScreenVertex quad[3] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0}, {8, 0, 0.5f, 1, 0xFFFFFFFF, 0, 1, 0},
                            {0, 8, 0.5f, 1, 0xFFFFFFFF, 0, 0, 1}};
    const uint16_t indices[3] = {0, 1, 2};
    ASSERT_EQ(screen.device->BeginScene(), kGraphicsOk);
    ASSERT_EQ(screen.device->DrawIndexedPrimitive(PrimitiveType::TriangleList, kFvfScreenVertex, quad, 3, indices, 3, 0),
              kGraphicsOk);
    ASSERT_EQ(screen.device->EndScene(), kGraphicsOk);
    // Clear is accepted after EndScene, whereas a draw needs an open scene.
    ASSERT_EQ(screen.device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0, 1.0f, 0), kGraphicsOk);

    uint32_t value = 0;
    screen.device->GetRenderState(RenderState::Ambient, &value);
    EXPECT_EQ(value, 0x66666666u);
    screen.device->GetRenderState(RenderState::CullMode, &value);
    EXPECT_EQ(value, static_cast<uint32_t>(CullNone));
    screen.device->GetTextureStageState(0, TextureStageState::AddressU, &value);
    EXPECT_EQ(value, static_cast<uint32_t>(AddressClamp));  // ADDRESS sets u and v together
    screen.device->GetTextureStageState(0, TextureStageState::AddressV, &value);
    EXPECT_EQ(value, static_cast<uint32_t>(AddressClamp));
    screen.device->GetTextureStageState(0, TextureStageState::MinFilter, &value);
    EXPECT_EQ(value, static_cast<uint32_t>(FilterLinear));
    Material kept;
    screen.device->GetMaterial(&kept);
    // 0.75 has an exact binary form, so comparing the floats for equality is sound.
    EXPECT_EQ(kept.diffuse.b, 0.75f);
}

TEST_F(DeviceStateTest, UnknownStatesAndIndicesAreRefused) {
    EXPECT_EQ(screen.device->SetRenderState(static_cast<RenderState>(200), 1), kInvalidParams);
    EXPECT_EQ(screen.device->SetRenderState(static_cast<RenderState>(100000), 1), kInvalidParams);
    EXPECT_EQ(screen.device->SetTextureStageState(8, TextureStageState::ColourOp, OpDisable), kInvalidParams);
    EXPECT_EQ(screen.device->SetTextureStageState(0, static_cast<TextureStageState>(99), 1), kInvalidParams);
    LightRecord light;
    // kMaxLights is a count, so as an index it is the first one past the end. Light indices have
    // their own result code, while bad stages and states give kInvalidParams.
    EXPECT_EQ(screen.device->SetLight(RenderDevice::kMaxLights, &light), kLightIndexOutOfRange);
    EXPECT_EQ(screen.device->LightEnable(RenderDevice::kMaxLights, true), kLightIndexOutOfRange);
    // Index 0 is valid, so this refusal comes from the light's type alone.
    light.type = 7;
    EXPECT_EQ(screen.device->SetLight(0, &light), kInvalidParams);
    // The target is 16 pixels wide, so a viewport from 0 to 17 overshoots it by one column.
    Viewport tooBig{0, 0, 17, 16, 0.0f, 1.0f};
    EXPECT_EQ(screen.device->SetViewport(&tooBig), kInvalidParams);
    Viewport empty{0, 0, 0, 16, 0.0f, 1.0f};
    EXPECT_EQ(screen.device->SetViewport(&empty), kInvalidParams);
}

TEST_F(DeviceStateTest, DrawsOutsideTheSceneAreRefusedAndLeaveThePictureAlone) {
    ASSERT_EQ(screen.device->Clear(0, nullptr, kClearTarget, 0x000000, 1.0f, 0), kGraphicsOk);
    ScreenVertex fade[4] = {{0, 0, 0.5f, 0.5f, 0xFF000000, 0, 0, 0}, {16, 0, 0.5f, 0.5f, 0xFF000000, 0, 0, 0},
                            {16, 16, 0.5f, 0.5f, 0xFF000000, 0, 0, 0}, {0, 16, 0.5f, 0.5f, 0xFF000000, 0, 0, 0}};
    // The corners start out black, which could not be told from the black clear. White makes a
    // draw visible in the pixel checks below.
    for (auto& v : fade) v.diffuse = 0xFFFFFFFF;
    // The two triangles share the diagonal from corner 0 to corner 2 and run the same way round,
    // so the default culling treats both alike.
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    EXPECT_EQ(screen.device->DrawIndexedPrimitive(PrimitiveType::TriangleList, kFvfScreenVertex, fade, 4, indices, 6, 0),
              kSceneNotInScene);
    // Row 8, column 8 of a 16 pixel wide buffer is index 136, a point well inside the quad.
    EXPECT_EQ(screen.backBuffer->Pixels()[8 * 16 + 8], 0);
    EXPECT_EQ(screen.device->EndScene(), kSceneNotInScene);
    ASSERT_EQ(screen.device->BeginScene(), kGraphicsOk);
    // The refused second BeginScene leaves the first scene open, which is why the next draw
    // succeeds.
    EXPECT_EQ(screen.device->BeginScene(), kSceneInScene);
    EXPECT_EQ(screen.device->DrawIndexedPrimitive(PrimitiveType::TriangleList, kFvfScreenVertex, fade, 4, indices, 6, 0),
              kGraphicsOk);
    EXPECT_EQ(screen.device->EndScene(), kGraphicsOk);
    EXPECT_EQ(screen.backBuffer->Pixels()[8 * 16 + 8], 0xFFFF);
}

}  // namespace
