// The display side: set-up as the renderer does it in both modes, presenting, surfaces and their
// locks, depth formats, forced failures and bad requests.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "platform/graphics/picture_fit.h"
#include "platform/graphics/tests/test_display.h"
#include "tests/support/golden_image.h"

namespace {

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { HeadlessResetDisplay(); }
    void TearDown() override {
        screen.Release();
        HeadlessResetDisplay();
    }
    TestDisplay screen;
};

WindowHandle FakeWindow() {
    static int window;
    return reinterpret_cast<WindowHandle>(&window);
}

TEST_F(DisplayTest, WindowModeBlitsTheBackBufferToTheWindow) {
    ASSERT_TRUE(screen.Init(64, 48));
    ASSERT_EQ(screen.device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0x55555555, 1.0f, 0), kGraphicsOk);

    ASSERT_EQ(screen.primary->GetBltStatus(kBltStatusIsBltDone), kGraphicsOk);
    PixelRect onDesktop{100, 200, 164, 248};
    ASSERT_EQ(screen.primary->Blt(&onDesktop, screen.backBuffer, nullptr, kBltWait), kGraphicsOk);

    HeadlessFrame frame = HeadlessLastFrame();
    ASSERT_NE(frame.pixels, nullptr);
    EXPECT_EQ(frame.count, 1u);
    EXPECT_EQ(frame.width, 64);
    EXPECT_EQ(frame.height, 48);
    EXPECT_FALSE(frame.fullScreen);
    EXPECT_EQ(frame.destination.left, 100);
    EXPECT_EQ(frame.destination.bottom, 248);
    EXPECT_EQ(frame.pixels[0], raster::PackColour(raster::PixelFormat::Rgb565, 0x555555));
    EXPECT_EQ(frame.pixels[47 * 64 + 63], frame.pixels[0]);

    // The presented frame can be kept as a PNG.
    const char* path = "headless_frame_test.png";
    ASSERT_TRUE(HeadlessWriteFramePng(path));
    GoldenPicture written;
    ASSERT_TRUE(ReadPng(path, written));
    std::remove(path);
    EXPECT_EQ(written.width, 64);
    EXPECT_EQ(written.height, 48);
    EXPECT_EQ(written.pixels[0], raster::UnpackColour(raster::PixelFormat::Rgb565, frame.pixels[0]) & 0xFFFFFF);

    // The window's primary has no pixels of its own.
    SurfaceDesc desc;
    desc.size = sizeof desc;
    EXPECT_LT(screen.primary->Lock(nullptr, &desc, kLockWait), 0);
}

TEST_F(DisplayTest, FullScreenFlipsAChainOfTheModesSize) {
    ASSERT_EQ(CreateDisplayDevice(nullptr, &screen.display), kGraphicsOk);
    ASSERT_EQ(screen.display->QueryGraphics3D(&screen.graphics), kGraphicsOk);
    EXPECT_EQ(screen.display->SetDisplayMode(320, 240, 16, 0, 0), kNoExclusiveMode);
    ASSERT_EQ(screen.display->SetCooperativeLevel(FakeWindow(), kCoopExclusive | kCoopFullScreen), kGraphicsOk);
    ASSERT_EQ(screen.display->SetDisplayMode(320, 240, 16, 0, 0), kGraphicsOk);

    SurfaceDesc desc = TestDisplay::Describe(kDescCaps | kDescBackBufferCount,
                                             kCapsPrimarySurface | kCapsFlip | kCapsComplex | kCaps3DDevice);
    EXPECT_EQ(desc.caps, 0x2218u);
    desc.backBufferCount = 1;
    ASSERT_EQ(screen.display->CreateSurface(&desc, &screen.primary), kGraphicsOk);
    ASSERT_EQ(screen.primary->GetAttachedSurface(kCapsBackBuffer, &screen.backBuffer), kGraphicsOk);
    EXPECT_EQ(screen.backBuffer->Width(), 320);
    EXPECT_EQ(screen.backBuffer->Height(), 240);
    ASSERT_EQ(screen.graphics->CreateDevice(kTnLHalDeviceGuid, screen.backBuffer, &screen.device), kGraphicsOk);
    ASSERT_EQ(screen.device->Clear(0, nullptr, kClearTarget, 0xFF0000, 1.0f, 0), kGraphicsOk);
    // Depth clears need a z-buffer.
    EXPECT_EQ(screen.device->Clear(0, nullptr, kClearZBuffer, 0, 1.0f, 0), kNoZBuffer);

    ASSERT_EQ(screen.primary->Flip(nullptr, 0), kGraphicsOk);
    HeadlessFrame frame = HeadlessLastFrame();
    EXPECT_TRUE(frame.fullScreen);
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.height, 240);
    EXPECT_EQ(frame.pixels[0], 0xF800);
    EXPECT_EQ(screen.backBuffer->Flip(nullptr, 0), kNotFlippable);
}

int32_t CollectFlags(PixelFormatDesc* format, void* context) {
    static_cast<std::vector<uint32_t>*>(context)->push_back(format->flags);
    return kEnumContinue;
}

TEST_F(DisplayTest, DepthFormatsOfferTheStencilOneFirst) {
    ASSERT_TRUE(screen.Init(8, 8));
    std::vector<uint32_t> offered;
    ASSERT_EQ(screen.graphics->EnumZBufferFormats(kRgbDeviceGuid, CollectFlags, &offered), kGraphicsOk);
    EXPECT_EQ(offered, (std::vector<uint32_t>{kPixelFormatZBuffer | kPixelFormatStencil, kPixelFormatZBuffer}));

    HeadlessOfferPlainZBuffer(false);
    PixelFormatDesc taken;
    ASSERT_EQ(screen.graphics->EnumZBufferFormats(kRgbDeviceGuid, TestDisplay::TakePlainDepth, &taken), kGraphicsOk);
    EXPECT_NE(taken.size, 32u);  // the game's filter finds nothing
}

TEST_F(DisplayTest, LockGivesPointerPitchAndMasks) {
    struct Case {
        raster::PixelFormat format;
        uint32_t red, green, blue;
    };
    for (const Case& c : {Case{raster::PixelFormat::Rgb565, 0xF800, 0x07E0, 0x001F},
                          Case{raster::PixelFormat::Rgb555, 0x7C00, 0x03E0, 0x001F}}) {
        HeadlessUsePixelFormat(c.format);
        ASSERT_TRUE(screen.Init(16, 8));
        uint16_t texels[100 * 30] = {};
        Surface* texture = screen.MakeTexture(100, 30, texels);
        ASSERT_NE(texture, nullptr);

        SurfaceDesc desc;
        desc.size = sizeof desc;
        ASSERT_EQ(texture->Lock(nullptr, &desc, kLockWait), kGraphicsOk);
        EXPECT_EQ(desc.pitch, 200);
        EXPECT_EQ(desc.width, 100u);
        EXPECT_EQ(desc.height, 30u);
        EXPECT_EQ(desc.pixelFormat.bitCount, 16u);
        EXPECT_EQ(desc.pixelFormat.redMask, c.red);
        EXPECT_EQ(desc.pixelFormat.greenMask, c.green);
        EXPECT_EQ(desc.pixelFormat.blueMask, c.blue);
        EXPECT_EQ(desc.sourceColourKey.low, raster::PackColour(c.format, 0x00FFFF));
        uint8_t* first = static_cast<uint8_t*>(desc.surface);

        SurfaceDesc again;
        again.size = sizeof again;
        EXPECT_EQ(texture->Lock(nullptr, &again, kLockWait), kSurfaceBusy);
        ASSERT_EQ(texture->Unlock(nullptr), kGraphicsOk);
        EXPECT_EQ(texture->Unlock(nullptr), kNotLocked);

        PixelRect part{3, 2, 10, 5};
        ASSERT_EQ(texture->Lock(&part, &again, kLockWait), kGraphicsOk);
        EXPECT_EQ(static_cast<uint8_t*>(again.surface), first + 2 * 200 + 3 * 2);
        texture->Unlock(nullptr);
        PixelRect outside{90, 0, 101, 5};
        EXPECT_EQ(texture->Lock(&outside, &again, kLockWait), kInvalidParams);
        texture->Release();
        screen.Release();
    }
}

TEST_F(DisplayTest, BadSurfaceRequestsAreRefused) {
    ASSERT_TRUE(screen.Init(8, 8));
    struct Case {
        const char* name;
        std::function<void(SurfaceDesc&)> change;
        GraphicsResult expected;
    };
    const Case cases[] = {
        {"zero width", [](SurfaceDesc& d) { d.width = 0; }, kInvalidParams},
        {"zero height", [](SurfaceDesc& d) { d.height = 0; }, kInvalidParams},
        {"huge", [](SurfaceDesc& d) { d.width = 100000; }, kInvalidParams},
        {"no size flags", [](SurfaceDesc& d) { d.flags = kDescCaps; }, kInvalidParams},
        {"wrong record size", [](SurfaceDesc& d) { d.size = 124; }, kInvalidParams},
        {"24-bit colour", [](SurfaceDesc& d) {
             d.flags |= kDescPixelFormat;
             d.pixelFormat.flags = kPixelFormatRgb;
             d.pixelFormat.bitCount = 24;
         }, kInvalidPixelFormat},
        {"32-bit depth", [](SurfaceDesc& d) {
             d.flags |= kDescPixelFormat;
             d.caps = kCapsZBuffer;
             d.pixelFormat.flags = kPixelFormatZBuffer;
             d.pixelFormat.bitCount = 32;
         }, kInvalidPixelFormat},
    };
    for (const Case& c : cases) {
        SurfaceDesc desc = TestDisplay::Describe(kDescCaps | kDescWidth | kDescHeight, kCapsTexture, 16, 16);
        c.change(desc);
        Surface* surface = reinterpret_cast<Surface*>(1);
        EXPECT_EQ(screen.display->CreateSurface(&desc, &surface), c.expected) << c.name;
        EXPECT_EQ(surface, nullptr) << c.name;
    }
    EXPECT_EQ(screen.display->CreateSurface(nullptr, &screen.primary), kInvalidParams);

    // A z-buffer smaller than its surface, or a colour surface as z-buffer, is not attached.
    SurfaceDesc small = TestDisplay::Describe(kDescCaps | kDescWidth | kDescHeight, kCapsZBuffer, 4, 4);
    Surface* smallDepth = nullptr;
    ASSERT_EQ(screen.display->CreateSurface(&small, &smallDepth), kGraphicsOk);
    SurfaceDesc other = TestDisplay::Describe(kDescCaps | kDescWidth | kDescHeight, kCapsOffscreenPlain, 8, 8);
    Surface* plain = nullptr;
    ASSERT_EQ(screen.display->CreateSurface(&other, &plain), kGraphicsOk);
    EXPECT_EQ(plain->AddAttachedSurface(smallDepth), kInvalidParams);
    EXPECT_EQ(plain->AddAttachedSurface(plain), kInvalidParams);
    EXPECT_EQ(screen.backBuffer->AddAttachedSurface(screen.zBuffer), kInvalidParams);  // already has one
    smallDepth->Release();
    plain->Release();
}

TEST_F(DisplayTest, EachSetUpCallCanBeMadeToFail) {
    struct Case {
        GraphicsCall call;
        std::function<GraphicsResult(TestDisplay&)> run;
    };
    const Case cases[] = {
        {GraphicsCall::CreateDisplayDevice, [](TestDisplay& s) { return CreateDisplayDevice(nullptr, &s.display); }},
        {GraphicsCall::QueryGraphics3D, [](TestDisplay& s) { return s.display->QueryGraphics3D(&s.graphics); }},
        {GraphicsCall::SetCooperativeLevel, [](TestDisplay& s) { return s.display->SetCooperativeLevel(nullptr, kCoopNormal); }},
        {GraphicsCall::CreateSurface, [](TestDisplay& s) {
             SurfaceDesc d = TestDisplay::Describe(kDescCaps | kDescWidth | kDescHeight, kCapsTexture, 4, 4);
             Surface* t = nullptr;
             GraphicsResult r = s.display->CreateSurface(&d, &t);
             if (t) t->Release();
             return r;
         }},
        {GraphicsCall::EnumZBufferFormats, [](TestDisplay& s) {
             PixelFormatDesc f;
             return s.graphics->EnumZBufferFormats(kHalDeviceGuid, TestDisplay::TakePlainDepth, &f);
         }},
        {GraphicsCall::CreateClipper, [](TestDisplay& s) {
             Clipper* c = nullptr;
             GraphicsResult r = s.display->CreateClipper(0, &c);
             if (c) c->Release();
             return r;
         }},
        {GraphicsCall::AddAttachedSurface, [](TestDisplay& s) {
             SurfaceDesc d = TestDisplay::Describe(kDescCaps | kDescWidth | kDescHeight, kCapsOffscreenPlain | kCaps3DDevice, 8, 8);
             SurfaceDesc z = TestDisplay::Describe(kDescCaps | kDescWidth | kDescHeight, kCapsZBuffer, 8, 8);
             Surface *back = nullptr, *depth = nullptr;
             s.display->CreateSurface(&d, &back);
             s.display->CreateSurface(&z, &depth);
             GraphicsResult r = back->AddAttachedSurface(depth);
             back->Release();
             depth->Release();
             return r;
         }},
        {GraphicsCall::CreateDevice, [](TestDisplay& s) {
             RenderDevice* d = nullptr;
             GraphicsResult r = s.graphics->CreateDevice(kHalDeviceGuid, s.backBuffer, &d);
             if (d) d->Release();
             return r;
         }},
        {GraphicsCall::SetViewport, [](TestDisplay& s) {
             Viewport v{0, 0, 8, 8, 0.0f, 1.0f};
             return s.device->SetViewport(&v);
         }},
        {GraphicsCall::SetTransform, [](TestDisplay& s) {
             Matrix4 m;
             SetIdentity(m);
             return s.device->SetTransform(TransformState::Projection, &m);
         }},
        {GraphicsCall::SetRenderState, [](TestDisplay& s) { return s.device->SetRenderState(RenderState::Ambient, 0); }},
        {GraphicsCall::CreateVertexBuffer, [](TestDisplay& s) {
             VertexBufferDesc d{sizeof(VertexBufferDesc), kVertexBufferSystemMemory, kFvfModelVertex, 1};
             VertexBuffer* b = nullptr;
             GraphicsResult r = s.graphics->CreateVertexBuffer(&d, &b, 0);
             if (b) b->Release();
             return r;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.call));
        ASSERT_TRUE(screen.Init(8, 8));
        TestDisplay fresh = screen;  // the operations below create into the same display
        HeadlessFailCall(c.call);
        if (c.call == GraphicsCall::CreateDisplayDevice) {
            DisplayDevice* none = nullptr;
            EXPECT_LT(CreateDisplayDevice(nullptr, &none), 0);
            EXPECT_EQ(none, nullptr);
        } else {
            EXPECT_LT(c.run(fresh), 0);
            if (c.call == GraphicsCall::QueryGraphics3D) {
                EXPECT_EQ(fresh.graphics, nullptr);
                fresh.graphics = screen.graphics;
            }
        }
        // One failure only: the next call succeeds.
        if (c.call == GraphicsCall::CreateDisplayDevice) {
            DisplayDevice* second = nullptr;
            EXPECT_EQ(CreateDisplayDevice(nullptr, &second), kGraphicsOk);
            second->Release();
        } else if (c.call == GraphicsCall::QueryGraphics3D) {
            Graphics3D* second = nullptr;
            EXPECT_EQ(screen.display->QueryGraphics3D(&second), kGraphicsOk);
            second->Release();
        } else {
            EXPECT_GE(c.run(fresh), 0);
        }
        screen.Release();
    }
}

TEST_F(DisplayTest, FailuresCanWaitForEarlierSuccessesAndGetBltStatusCanStayBusy) {
    HeadlessFailCall(GraphicsCall::CreateSurface, 1);  // primary succeeds, back buffer fails
    TestDisplay partial;
    EXPECT_FALSE(partial.Init(8, 8));
    EXPECT_NE(partial.primary, nullptr);
    EXPECT_EQ(partial.backBuffer, nullptr);
    partial.Release();

    ASSERT_TRUE(screen.Init(8, 8));
    HeadlessFailCall(GraphicsCall::GetBltStatus, 0, 3);
    int busy = 0;
    while (screen.primary->GetBltStatus(kBltStatusIsBltDone) == kWasStillDrawing) ++busy;
    EXPECT_EQ(busy, 3);
}

TEST_F(DisplayTest, ReferencesKeepSharedObjectsAliveAndTheDisplayFreesTheRest) {
    ASSERT_TRUE(screen.Init(8, 8));
    Clipper* clipper = nullptr;
    ASSERT_EQ(screen.display->CreateClipper(0, &clipper), kGraphicsOk);
    ASSERT_EQ(clipper->SetWindow(0, FakeWindow()), kGraphicsOk);
    ASSERT_EQ(screen.primary->SetClipper(clipper), kGraphicsOk);
    EXPECT_EQ(clipper->Release(), 1u);  // the primary keeps it

    // A texture bound to the device outlives its owner's release until it is unbound.
    uint16_t texels[4] = {1, 2, 3, 4};
    Surface* texture = screen.MakeTexture(2, 2, texels);
    ASSERT_EQ(screen.device->SetTexture(0, texture), kGraphicsOk);
    EXPECT_EQ(texture->Release(), 1u);
    Surface* bound = nullptr;
    ASSERT_EQ(screen.device->GetTexture(0, &bound), kGraphicsOk);
    EXPECT_EQ(bound, texture);
    bound->Release();

    // Objects never released (vertex buffers of models, a texture) go with the display.
    VertexBufferDesc desc{sizeof(VertexBufferDesc), kVertexBufferSystemMemory, kFvfModelVertex, 10};
    VertexBuffer* leftOver = nullptr;
    ASSERT_EQ(screen.graphics->CreateVertexBuffer(&desc, &leftOver, 0), kGraphicsOk);
    Surface* forgotten = screen.MakeTexture(2, 2, texels);
    (void)forgotten;
    screen.Release();
}

TEST_F(DisplayTest, VertexBufferRequestsAreChecked) {
    ASSERT_TRUE(screen.Init(8, 8));
    VertexBuffer* buffer = reinterpret_cast<VertexBuffer*>(1);
    VertexBufferDesc none{sizeof(VertexBufferDesc), 0, kFvfModelVertex, 0};
    EXPECT_EQ(screen.graphics->CreateVertexBuffer(&none, &buffer, 0), kInvalidParams);
    EXPECT_EQ(buffer, nullptr);
    VertexBufferDesc odd{sizeof(VertexBufferDesc), 0, 0x142, 4};
    EXPECT_EQ(screen.graphics->CreateVertexBuffer(&odd, &buffer, 0), kInvalidVertexFormat);

    VertexBufferDesc source{sizeof(VertexBufferDesc), 0, kFvfModelVertex, 4};
    VertexBufferDesc screenDesc{sizeof(VertexBufferDesc), 0, kFvfScreenVertex, 4};
    VertexBuffer *from = nullptr, *to = nullptr;
    ASSERT_EQ(screen.graphics->CreateVertexBuffer(&source, &from, 0), kGraphicsOk);
    ASSERT_EQ(screen.graphics->CreateVertexBuffer(&screenDesc, &to, 0), kGraphicsOk);
    void* data = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(from->Lock(kLockWait, &data, &size), kGraphicsOk);
    EXPECT_EQ(size, 128u);
    EXPECT_EQ(from->Lock(kLockWait, &data, &size), kVertexBufferLocked);
    const uint32_t ops = kVertexOpTransform | kVertexOpClip | kVertexOpExtents | kVertexOpLighting;
    EXPECT_EQ(ops, 0x40Du);
    EXPECT_EQ(to->ProcessVertices(ops, 0, 4, from, 0, screen.device, 0), kVertexBufferLocked);
    from->Unlock();
    EXPECT_EQ(to->ProcessVertices(ops, 1, 4, from, 0, screen.device, 0), kInvalidParams);
    EXPECT_EQ(to->ProcessVertices(ops, 0, 4, to, 0, screen.device, 0), kInvalidVertexFormat);
    EXPECT_EQ(to->ProcessVertices(ops, 0, 4, from, 0, screen.device, 0), kGraphicsOk);
    from->Release();
    to->Release();
}

int32_t CollectGuids(const char*, const char*, const Guid& guid, void* context) {
    static_cast<std::vector<Guid>*>(context)->push_back(guid);
    return kEnumContinue;
}

int32_t CountDrivers(const Guid* guid, const char*, const char*, void* context) {
    EXPECT_EQ(guid, nullptr);
    ++*static_cast<int*>(context);
    return kEnumContinue;
}

int32_t CollectModes(const SurfaceDesc* mode, void* context) {
    static_cast<std::vector<uint32_t>*>(context)->push_back(mode->width * 10000 + mode->height);
    return kEnumContinue;
}

TEST_F(DisplayTest, SetupToolEnumerationsListOneDriverThreeDeviceTypesAndFourToThreeModes) {
    int drivers = 0;
    EnumerateDisplayDrivers(CountDrivers, &drivers, 7);
    EXPECT_EQ(drivers, 1);
    ASSERT_TRUE(screen.Init(8, 8));
    std::vector<Guid> devices;
    screen.graphics->EnumDevices(CollectGuids, &devices);
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_TRUE(devices[0] == kRgbDeviceGuid);
    EXPECT_TRUE(devices[1] == kHalDeviceGuid);
    EXPECT_TRUE(devices[2] == kTnLHalDeviceGuid);
    EXPECT_EQ(kTnLHalDeviceGuid.data1, 4110720632u);
    std::vector<uint32_t> modes;
    screen.display->EnumDisplayModes(0, nullptr, &modes, CollectModes);
    for (uint32_t mode : modes) EXPECT_EQ(mode / 10000 / 4 * 3, mode % 10000);
    DisplayCaps hardware{sizeof(DisplayCaps)}, emulation{sizeof(DisplayCaps)};
    ASSERT_EQ(screen.display->GetCaps(&hardware, &emulation), kGraphicsOk);
    EXPECT_TRUE(hardware.caps2 & kDisplayCaps2CanRenderWindowed);

    Guid other{1};
    DisplayDevice* none = nullptr;
    EXPECT_LT(CreateDisplayDevice(&other, &none), 0);
}

TEST(PictureFitTest, FullScreenKeepsTheFourToThreeShapeWithBlackBars) {
    struct Case {
        const char* name;
        int outputWidth, outputHeight, width, height;
        PixelRect expected;
    };
    const Case cases[] = {
        {"wide desktop: bars left and right", 1920, 1080, 640, 480, {240, 0, 1680, 1080}},
        {"tall output: bars above and below", 1000, 1000, 640, 480, {0, 125, 1000, 875}},
        {"same shape fills", 1280, 960, 640, 480, {0, 0, 1280, 960}},
        {"empty output", 0, 1080, 640, 480, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const PixelRect r = FitPictureKeepingShape(c.outputWidth, c.outputHeight, c.width, c.height);
        EXPECT_EQ(r.left, c.expected.left) << c.name;
        EXPECT_EQ(r.top, c.expected.top) << c.name;
        EXPECT_EQ(r.right, c.expected.right) << c.name;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.name;
    }
}

}  // namespace
