// Device set-up step by step with its codes, the published screen values, the frame bracket and
// the release after success, after each failure, and a second time.
#include "math/matrix4.h"
#include "render/tests/render_fixture.h"

namespace {
// Adds no members to RenderFixture. The tests write a set-up file, open a window, call
// CreateRender against a headless display and then read GlobalRenderer and the Screen values.
class RendererTest : public RenderFixture {};

// Makes one graphics call fail per case and expects CreateRender to answer with the code of the
// step that could not be finished, then checks that the partial set-up can be released.
TEST_F(RendererTest, EachFailingSetUpStepReturnsItsCodeAndReleasesCleanly) {
    struct Case {
        const char* name;
        bool windowed;
        GraphicsCall call;
        // Calls of the same kind that still succeed before the failing one, which tells apart
        // steps that share a call. In window mode CreateSurface makes the primary, the back buffer
        // and the z-buffer in turn, so 0, 1 and 2 give codes 5, 6 and 9; in full screen the back
        // buffer comes from GetAttachedSurface, so 1 already reaches the z-buffer.
        int successesFirst;
        int32_t code;
    };
    const Case kCases[] = {
        {"display device", true, GraphicsCall::CreateDisplayDevice, 0, 1},
        {"3D object", true, GraphicsCall::QueryGraphics3D, 0, 3},
        {"cooperative level, window", true, GraphicsCall::SetCooperativeLevel, 0, 4},
        {"cooperative level, full screen", false, GraphicsCall::SetCooperativeLevel, 0, 4},
        {"primary surface", true, GraphicsCall::CreateSurface, 0, 5},
        {"back buffer, window", true, GraphicsCall::CreateSurface, 1, 6},
        {"back buffer, full screen", false, GraphicsCall::GetAttachedSurface, 0, 6},
        {"depth formats", true, GraphicsCall::EnumZBufferFormats, 0, 7},
        {"z-buffer, window", true, GraphicsCall::CreateSurface, 2, 9},
        {"z-buffer, full screen", false, GraphicsCall::CreateSurface, 1, 9},
        {"z-buffer attachment", true, GraphicsCall::AddAttachedSurface, 0, 10},
        {"clipper", true, GraphicsCall::CreateClipper, 0, 11},
        {"device", true, GraphicsCall::CreateDevice, 0, 12},
        {"viewport", true, GraphicsCall::SetViewport, 0, 15},
        {"projection", true, GraphicsCall::SetTransform, 0, 19},
        {"ambient state", true, GraphicsCall::SetRenderState, 0, 22},
        // A refused mode leaves the flipping primary at the desktop size, which the client-sized
        // z-buffer cannot serve.
        {"refused display mode", false, GraphicsCall::SetDisplayMode, 0, 10},
    };
    WriteSetupFile(kHalDeviceGuid, true, 64, 48);
    OpenWindow(64, 48);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HeadlessResetDisplay();
        WriteSetupFile(kHalDeviceGuid, c.windowed, 64, 48);
        HeadlessFailCall(c.call, c.successesFirst, 1);
        EXPECT_EQ(CreateRender(window), c.code);
        // The point projector is never created without the 3D object.
        GlobalPointProjector.Create();
        EXPECT_EQ(GlobalPointProjector.source != nullptr, GlobalRenderer.graphics3D != nullptr);
        GlobalPointProjector.Release();
        // The first release meets whatever the failed step left behind, the second an already
        // released renderer; both must report 0.
        EXPECT_EQ(ReleaseRender(), 0);
        EXPECT_EQ(ReleaseRender(), 0);
        EXPECT_EQ(GlobalRenderer.displayDevice, nullptr);
        EXPECT_EQ(GlobalRenderer.device, nullptr);
    }
}

// The enumeration itself succeeds here, unlike the case with code 7, but it offers no depth format
// without stencil, so no format can be chosen.
TEST_F(RendererTest, OnlyStencilDepthFormatsGiveCode8) {
    WriteSetupFile(kHalDeviceGuid, true, 64, 48);
    OpenWindow(64, 48);
    HeadlessOfferPlainZBuffer(false);
    EXPECT_EQ(CreateRender(window), 8);
}

TEST_F(RendererTest, DeviceKindDecidesSurfacePlacement) {
    struct Case {
        const char* name;
        Guid guid;
        uint8_t kind;
    };
    const Guid unknown{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    const Case kCases[] = {
        {"hardware", kHalDeviceGuid, Hardware},
        {"hardware transform and lighting", kTnLHalDeviceGuid, HardwareTnL},
        {"software", kRgbDeviceGuid, Software},
        {"unknown identifier behaves as software", unknown, Software},
    };
    OpenWindow(64, 48);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteSetupFile(c.guid, true, 64, 48);
        ASSERT_EQ(CreateRender(window), 0);
        EXPECT_EQ(GlobalRenderer.deviceKind, c.kind);
        // Expected for software alone; comparing with a bool also fails a hardware device whose
        // surfaces land in system memory.
        const bool systemMemory = c.kind == Software;
        EXPECT_EQ((GlobalRenderer.primary->Caps() & kCapsSystemMemory) != 0, systemMemory);
        EXPECT_EQ((GlobalRenderer.backBuffer->Caps() & kCapsSystemMemory) != 0, systemMemory);
        EXPECT_EQ((GlobalRenderer.zBuffer->Caps() & kCapsSystemMemory) != 0, systemMemory);
        ReleaseRender();
    }
}

TEST_F(RendererTest, ScreenValuesFollowTheClientArea) {
    struct Case {
        int width, height;
        float scale;
    };
    // The expected scale equals the width over 640: 800 / 640 = 1.25 and 1024 / 640 = 1.6. These
    // sizes are all 4 : 3, so the height over 480 gives the same figure and the table does not
    // tell the two apart.
    const Case kCases[] = {{640, 480, 1.0f}, {800, 600, 1.25f}, {1024, 768, 1.6f}, {1280, 960, 2.0f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.width);
        WriteSetupFile(kHalDeviceGuid, true, c.width, c.height);
        OpenWindow(c.width, c.height, 30, 40);
        ASSERT_EQ(CreateRender(window), 0);
        EXPECT_FLOAT_EQ(ScreenWidth, static_cast<float>(c.width));
        EXPECT_FLOAT_EQ(ScreenHeight, static_cast<float>(c.height));
        EXPECT_FLOAT_EQ(ScreenCentreX, c.width / 2.0f);
        EXPECT_FLOAT_EQ(ScreenCentreY, c.height / 2.0f);
        EXPECT_FLOAT_EQ(ScreenScale, c.scale);
        EXPECT_EQ(ScreenLeft, 0.0f);
        EXPECT_EQ(GlobalRenderer.screenRect.left, 30);   // window mode: desktop coordinates
        // The client area starts at (30, 40), so a height of 480 ends at 40 + 480 = 520 on the
        // desktop, while clearRect keeps the plain client width.
        EXPECT_EQ(GlobalRenderer.screenRect.bottom, 40 + c.height);
        EXPECT_EQ(GlobalRenderer.clearRect.right, c.width);
        ReleaseRender();
        DestroyAppWindow(window);
    }
}

TEST_F(RendererTest, SetUpLeavesProjectionViewportAndDefaultStates) {
    ASSERT_EQ(StartRenderer(64, 48), 0);
    Matrix4 projection;
    GlobalRenderer.device->GetTransform(TransformState::Projection, &projection);
    // 1.8304877 is 1 / tan(0.5), a vertical field of view of one radian, and 1.3728658 is that
    // times 48 / 64, which keeps pixels square.
    EXPECT_NEAR(projection.m[0][0], 1.3728658f, 1e-6f);
    EXPECT_NEAR(projection.m[1][1], 1.8304877f, 1e-6f);
    // With w = z these entries give a depth of 1 - 1 / z: 0 at z = 1, 0.5 at z = 2, and nearing 1
    // far away.
    EXPECT_EQ(projection.m[2][2], 1.0f);
    EXPECT_EQ(projection.m[2][3], 1.0f);
    EXPECT_EQ(projection.m[3][2], -1.0f);
    EXPECT_EQ(projection.m[3][3], 0.0f);
    Viewport viewport;
    GlobalRenderer.device->GetViewport(&viewport);
    EXPECT_EQ(viewport.width, 64u);
    EXPECT_EQ(viewport.height, 48u);
    ExpectDefaultStates("set-up");
    EXPECT_EQ(State(RenderState::Lighting), 1u);  // left at the device's default
}

TEST_F(RendererTest, FrameIsClearedGreyAndFollowsTheWindow) {
    ASSERT_EQ(StartRenderer(64, 48), 0);
    Frame([] {});
    HeadlessFrame shown = HeadlessLastFrame();
    ASSERT_NE(shown.pixels, nullptr);
    // Five bits keep 0x55 as 10, which widens back to 0x52; six bits keep it as 21, which widens
    // to 0x55, hence the uneven grey.
    EXPECT_EQ(Picture().pixels[0], 0x525552u);  // 0x55 grey in 5-6-5
    EXPECT_EQ(shown.destination.left, 100);
    EXPECT_EQ(shown.destination.top, 50);

    // The window moves without a new set-up. The next frame must land at the new place with its
    // size kept: -20 + 64 = 44 and 300 + 48 = 348.
    MoveScreen(-20, 300);
    Frame([] {});
    shown = HeadlessLastFrame();
    EXPECT_EQ(shown.destination.left, -20);
    EXPECT_EQ(shown.destination.top, 300);
    EXPECT_EQ(shown.destination.right, 44);
    EXPECT_EQ(shown.destination.bottom, 348);
    EXPECT_EQ(ScreenWidth, 64.0f);
}

TEST_F(RendererTest, ShowFrameWaitsWhileABlitIsInProgress) {
    ASSERT_EQ(StartRenderer(64, 48), 0);
    // Three status calls report failure before one succeeds; ShowFrame has to keep asking and then
    // present exactly one frame.
    HeadlessFailCall(GraphicsCall::GetBltStatus, 0, 3);
    const uint32_t before = HeadlessLastFrame().count;
    ShowFrame();
    EXPECT_EQ(HeadlessLastFrame().count, before + 1);
}

TEST_F(RendererTest, FullScreenFlipsAndMissingSetupFileFallsBack) {
    WriteSetupFile(kHalDeviceGuid, false, 64, 48);
    OpenWindow(64, 48);
    ASSERT_EQ(CreateRender(window), 0);
    Frame([] {});
    EXPECT_TRUE(HeadlessLastFrame().fullScreen);
    ReleaseRender();

    std::remove("Data/Setup.vlf");
    // The file now exists but cannot be read as a scene, so windowed reads as 0 and the device
    // kind falls back as it does for an unknown identifier.
    WriteFile("Data/Setup.vlf", "not a scene file");
    EXPECT_EQ(CreateRender(window), 0);  // zero record: software device, full screen
    EXPECT_EQ(GlobalRenderer.deviceKind, Software);
    EXPECT_EQ(GlobalRenderer.windowed, 0);
}
}  // namespace
