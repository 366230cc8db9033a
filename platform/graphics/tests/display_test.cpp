// The display side: set-up as the renderer does it in both modes, presenting, surfaces and their
// locks, depth formats, forced failures and bad requests; which display a driver GUID opens, and
// the hidden game window that full screen shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "platform/display/display_driver.h"
#include "platform/display/headless/headless_displays.h"
#include "platform/graphics/picture_fit.h"
#include "platform/graphics/tests/test_display.h"
#include "platform/window/headless/headless_events.h"
#include "platform/window/window.h"
#include "tests/support/golden_image.h"

namespace {

// These tests drive the display layer from opening a display to showing a frame, and read the
// outcome from result codes, surface memory and the last frame the headless display received. Most
// start from a ready TestDisplay, while the full-screen and enumeration tests make the calls one
// by one because their order is under test. Pixel format, forced failures, the display list and
// window events are settings outside the fixture, so they are reset around each test. Objects are
// reference counted, and many checks depend on who still holds a reference.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessResetDisplay();
        HeadlessDisplays::Reset();
    }
    void TearDown() override {
        // The display objects go first, while the headless settings and the window system they
        // were made under still stand.
        screen.Release();
        HeadlessResetDisplay();
        HeadlessDisplays::Reset();
        ReleaseWindowSystem();
        HeadlessEvents::Reset();
    }
    TestDisplay screen;
};

WindowHandle FakeWindow() {
    // Only the address matters: it is not null and stays the same for the whole run. No window is
    // registered behind it, so it suits calls that just need a handle.
    static int window;
    return reinterpret_cast<WindowHandle>(&window);
}

TEST_F(DisplayTest, WindowModeBlitsTheBackBufferToTheWindow) {
    ASSERT_TRUE(screen.Init(64, 48));
    ASSERT_EQ(screen.device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0x55555555, 1.0f, 0), kGraphicsOk);

    ASSERT_EQ(screen.primary->GetBltStatus(kBltStatusIsBltDone), kGraphicsOk);
    // The rectangle is 164 - 100 = 64 wide and 248 - 200 = 48 high, the size of the back buffer,
    // so the blit does not scale.
    PixelRect onDesktop{100, 200, 164, 248};
    ASSERT_EQ(screen.primary->Blt(&onDesktop, screen.backBuffer, nullptr, kBltWait), kGraphicsOk);

    HeadlessFrame frame = HeadlessLastFrame();
    ASSERT_NE(frame.pixels, nullptr);
    // Clear alone presents nothing; the one frame counted is the blit.
    EXPECT_EQ(frame.count, 1u);
    EXPECT_EQ(frame.width, 64);
    EXPECT_EQ(frame.height, 48);
    EXPECT_FALSE(frame.fullScreen);
    EXPECT_EQ(frame.destination.left, 100);
    EXPECT_EQ(frame.destination.bottom, 248);
    // The top byte of the clear colour is dropped. Each remaining 0x55 becomes 10 in five bits or
    // 21 in six, which makes 0x52AA.
    EXPECT_EQ(frame.pixels[0], raster::PackColour(raster::PixelFormat::Rgb565, 0x555555));
    // Index 47 * 64 + 63 is the bottom right pixel, so the clear and the blit both reached the far
    // corner.
    EXPECT_EQ(frame.pixels[47 * 64 + 63], frame.pixels[0]);

    // The presented frame can be kept as a PNG.
    const char* path = "headless_frame_test.png";
    ASSERT_TRUE(HeadlessWriteFramePng(path));
    GoldenPicture written;
    ASSERT_TRUE(ReadPng(path, written));
    std::remove(path);
    EXPECT_EQ(written.width, 64);
    EXPECT_EQ(written.height, 48);
    // The picture went through 16 bits, so it is compared with the unpacked pixel and not with the
    // original 0x555555. The mask removes the top byte, which the picture does not carry.
    EXPECT_EQ(written.pixels[0], raster::UnpackColour(raster::PixelFormat::Rgb565, frame.pixels[0]) & 0xFFFFFF);

    // The window's primary has no pixels of its own.
    SurfaceDesc desc;
    // The record has to state its own size before a call that fills it in, so the refusal below is
    // not about a bad record.
    desc.size = sizeof desc;
    EXPECT_LT(screen.primary->Lock(nullptr, &desc, kLockWait), 0);
}

TEST_F(DisplayTest, FullScreenFlipsAChainOfTheModesSize) {
    ASSERT_EQ(CreateDisplayDevice(nullptr, &screen.display), kGraphicsOk);
    ASSERT_EQ(screen.display->QueryGraphics3D(&screen.graphics), kGraphicsOk);
    // The mode can change only after the exclusive level is set. The same call with the same
    // arguments succeeds two lines further on.
    EXPECT_EQ(screen.display->SetDisplayMode(320, 240, 16, 0, 0), kNoExclusiveMode);
    ASSERT_EQ(screen.display->SetCooperativeLevel(FakeWindow(), kCoopExclusive | kCoopFullScreen), kGraphicsOk);
    ASSERT_EQ(screen.display->SetDisplayMode(320, 240, 16, 0, 0), kGraphicsOk);

    // No width or height is given: a flipping primary takes its size from the display mode, here
    // 320 by 240.
    SurfaceDesc desc = TestDisplay::Describe(kDescCaps | kDescBackBufferCount,
                                             kCapsPrimarySurface | kCapsFlip | kCapsComplex | kCaps3DDevice);
    // The four caps combine into a value with four bits set, so this pins the numbers behind the
    // constants as well as their use.
    EXPECT_EQ(desc.caps, 0x2218u);
    desc.backBufferCount = 1;
    ASSERT_EQ(screen.display->CreateSurface(&desc, &screen.primary), kGraphicsOk);
    // The back buffer was created along with the primary as part of the chain, so it is fetched
    // here and not created by itself.
    ASSERT_EQ(screen.primary->GetAttachedSurface(kCapsBackBuffer, &screen.backBuffer), kGraphicsOk);
    EXPECT_EQ(screen.backBuffer->Width(), 320);
    EXPECT_EQ(screen.backBuffer->Height(), 240);
    ASSERT_EQ(screen.graphics->CreateDevice(kTnLHalDeviceGuid, screen.backBuffer, &screen.device), kGraphicsOk);
    ASSERT_EQ(screen.device->Clear(0, nullptr, kClearTarget, 0xFF0000, 1.0f, 0), kGraphicsOk);
    // Depth clears need a z-buffer.
    EXPECT_EQ(screen.device->Clear(0, nullptr, kClearZBuffer, 0, 1.0f, 0), kNoZBuffer);

    // The clear went to the back buffer, so the frame can only be red if the flip brought that
    // buffer to the front. Full red in the 5-6-5 format is 0xF800.
    ASSERT_EQ(screen.primary->Flip(nullptr, 0), kGraphicsOk);
    HeadlessFrame frame = HeadlessLastFrame();
    EXPECT_TRUE(frame.fullScreen);
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.height, 240);
    EXPECT_EQ(frame.pixels[0], 0xF800);
    // A flip has to be asked of the primary; the back buffer refuses although it belongs to the
    // same chain.
    EXPECT_EQ(screen.backBuffer->Flip(nullptr, 0), kNotFlippable);
}

int32_t CollectFlags(PixelFormatDesc* format, void* context) {
    static_cast<std::vector<uint32_t>*>(context)->push_back(format->flags);
    // Returning kEnumContinue keeps the enumeration going, so the vector ends up with every
    // offered format in order.
    return kEnumContinue;
}

TEST_F(DisplayTest, DepthFormatsOfferTheStencilOneFirst) {
    ASSERT_TRUE(screen.Init(8, 8));
    std::vector<uint32_t> offered;
    ASSERT_EQ(screen.graphics->EnumZBufferFormats(kRgbDeviceGuid, CollectFlags, &offered), kGraphicsOk);
    // The comparison covers order as well as content, so a caller that takes the first match
    // depends on this sequence.
    EXPECT_EQ(offered, (std::vector<uint32_t>{kPixelFormatZBuffer | kPixelFormatStencil, kPixelFormatZBuffer}));

    HeadlessOfferPlainZBuffer(false);
    PixelFormatDesc taken;
    ASSERT_EQ(screen.graphics->EnumZBufferFormats(kRgbDeviceGuid, TestDisplay::TakePlainDepth, &taken), kGraphicsOk);
    // TakePlainDepth writes to the record only on a match. With just the stencil format offered,
    // the size stays unset, although the enumeration itself reports success.
    EXPECT_NE(taken.size, 32u);  // the game's filter finds nothing
}

TEST_F(DisplayTest, LockGivesPointerPitchAndMasks) {
    struct Case {
        raster::PixelFormat format;
        uint32_t red, green, blue;
    };
    for (const Case& c : {Case{raster::PixelFormat::Rgb565, 0xF800, 0x07E0, 0x001F},
                          Case{raster::PixelFormat::Rgb555, 0x7C00, 0x03E0, 0x001F}}) {
        // The format has to be chosen before Init, because the surfaces made from there on take
        // it.
        HeadlessUsePixelFormat(c.format);
        ASSERT_TRUE(screen.Init(16, 8));
        uint16_t texels[100 * 30] = {};
        Surface* texture = screen.MakeTexture(100, 30, texels);
        ASSERT_NE(texture, nullptr);

        SurfaceDesc desc;
        desc.size = sizeof desc;
        ASSERT_EQ(texture->Lock(nullptr, &desc, kLockWait), kGraphicsOk);
        // 100 texels of 2 bytes give a pitch of 200 with no padding at the end of a row.
        EXPECT_EQ(desc.pitch, 200);
        EXPECT_EQ(desc.width, 100u);
        EXPECT_EQ(desc.height, 30u);
        EXPECT_EQ(desc.pixelFormat.bitCount, 16u);
        EXPECT_EQ(desc.pixelFormat.redMask, c.red);
        EXPECT_EQ(desc.pixelFormat.greenMask, c.green);
        EXPECT_EQ(desc.pixelFormat.blueMask, c.blue);
        // MakeTexture sets cyan as the colour key, stored in the surface's own format: 0x07FF for
        // 5-6-5 and 0x03FF for 5-5-5.
        EXPECT_EQ(desc.sourceColourKey.low, raster::PackColour(c.format, 0x00FFFF));
        // Kept for the partial lock below, which relies on the texture's memory staying in place
        // between locks.
        uint8_t* first = static_cast<uint8_t*>(desc.surface);

        SurfaceDesc again;
        again.size = sizeof again;
        // A surface holds one lock at a time. The refused call does not disturb the first lock, so
        // the Unlock that follows still succeeds.
        EXPECT_EQ(texture->Lock(nullptr, &again, kLockWait), kSurfaceBusy);
        ASSERT_EQ(texture->Unlock(nullptr), kGraphicsOk);
        EXPECT_EQ(texture->Unlock(nullptr), kNotLocked);

        PixelRect part{3, 2, 10, 5};
        ASSERT_EQ(texture->Lock(&part, &again, kLockWait), kGraphicsOk);
        // A partial lock points at the rectangle's top left texel: two rows of 200 bytes plus
        // three texels of 2 bytes is 406 bytes in.
        EXPECT_EQ(static_cast<uint8_t*>(again.surface), first + 2 * 200 + 3 * 2);
        texture->Unlock(nullptr);
        // The right edge of 101 is one past the 100 texel width. The rectangle is refused as a
        // whole and not cut to fit.
        PixelRect outside{90, 0, 101, 5};
        EXPECT_EQ(texture->Lock(&outside, &again, kLockWait), kInvalidParams);
        texture->Release();
        // The display is released inside the loop so that the next pass can call Init again with
        // the other format.
        screen.Release();
    }
}

TEST_F(DisplayTest, BadSurfaceRequestsAreRefused) {
    ASSERT_TRUE(screen.Init(8, 8));
    struct Case {
        const char* name;
        // Each change is applied to a description that is otherwise a valid 16 by 16 texture, so
        // the refusal can be put down to that change.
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
             // The caps change together with the format, so the request is a consistent depth
             // surface and only its 32 bits are at issue.
             d.caps = kCapsZBuffer;
             d.pixelFormat.flags = kPixelFormatZBuffer;
             d.pixelFormat.bitCount = 32;
         }, kInvalidPixelFormat},
    };
    for (const Case& c : cases) {
        SurfaceDesc desc = TestDisplay::Describe(kDescCaps | kDescWidth | kDescHeight, kCapsTexture, 16, 16);
        c.change(desc);
        // A pointer that is not null and is never followed. It shows that a refused call writes
        // null to the output instead of leaving it alone.
        Surface* surface = reinterpret_cast<Surface*>(1);
        EXPECT_EQ(screen.display->CreateSurface(&desc, &surface), c.expected) << c.name;
        EXPECT_EQ(surface, nullptr) << c.name;
    }
    EXPECT_EQ(screen.display->CreateSurface(nullptr, &screen.primary), kInvalidParams);

    // A z-buffer smaller than its surface, or a colour surface as z-buffer, is not attached.
    SurfaceDesc small = TestDisplay::Describe(kDescCaps | kDescWidth | kDescHeight, kCapsZBuffer, 4, 4);
    Surface* smallDepth = nullptr;
    // The small depth surface is valid in itself. Its size matters only when it is attached to the
    // 8 by 8 surface.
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
        // Runs the call once against a ready display and returns its result. It is used twice,
        // first with the failure armed and then without, so it has to clean up after a success and
        // also get through a failure.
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
             // These two results are not looked at, because only the attach call is armed to fail.
             // Both surfaces are 8 by 8, which satisfies the size rule for a z-buffer.
             s.display->CreateSurface(&d, &back);
             s.display->CreateSurface(&z, &depth);
             GraphicsResult r = back->AddAttachedSurface(depth);
             // The lambda drops its own reference to each surface. After a successful attach the
             // order does not matter, as depth is still held by the reference released next.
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
             // Exactly the size of the 8 by 8 target, so nothing but the forced failure can refuse
             // it.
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
             // One vertex is enough; a count of 0 would be refused for its own sake.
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
        // The lambdas may overwrite pointers in the copy, while screen keeps the originals for its
        // Release at the end of the pass.
        TestDisplay fresh = screen;  // the operations below create into the same display
        // Armed only after Init, which makes set-up calls of its own and could otherwise use up
        // the failure.
        HeadlessFailCall(c.call);
        // Opening a display goes through a local pointer, so the second display opened below can
        // be released without losing the one in screen.
        if (c.call == GraphicsCall::CreateDisplayDevice) {
            DisplayDevice* none = nullptr;
            EXPECT_LT(CreateDisplayDevice(nullptr, &none), 0);
            EXPECT_EQ(none, nullptr);
        } else {
            EXPECT_LT(c.run(fresh), 0);
            if (c.call == GraphicsCall::QueryGraphics3D) {
                EXPECT_EQ(fresh.graphics, nullptr);
                // The failed query set the copy's pointer to null, so the working one is put back.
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
            // Success is tested as not negative, the counterpart of the failure check above.
            EXPECT_GE(c.run(fresh), 0);
        }
        screen.Release();
    }
}

TEST_F(DisplayTest, FailuresCanWaitForEarlierSuccessesAndGetBltStatusCanStayBusy) {
    HeadlessFailCall(GraphicsCall::CreateSurface, 1);  // primary succeeds, back buffer fails
    // A separate display object, so that what a failed Init leaves behind can be examined and
    // released before screen is set up.
    TestDisplay partial;
    EXPECT_FALSE(partial.Init(8, 8));
    EXPECT_NE(partial.primary, nullptr);
    EXPECT_EQ(partial.backBuffer, nullptr);
    partial.Release();

    ASSERT_TRUE(screen.Init(8, 8));
    // No successes come first, then three busy answers. The loop counts those three and stops at
    // the fourth call, which reports the blit as done.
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
    // Release returns the number of references left. The creator and the primary held one each, so
    // one remains.
    EXPECT_EQ(clipper->Release(), 1u);  // the primary keeps it

    // A texture bound to the device outlives its owner's release until it is unbound.
    uint16_t texels[4] = {1, 2, 3, 4};
    Surface* texture = screen.MakeTexture(2, 2, texels);
    ASSERT_EQ(screen.device->SetTexture(0, texture), kGraphicsOk);
    // The device took its own reference in SetTexture, so the pointer stays usable after the owner
    // lets go.
    EXPECT_EQ(texture->Release(), 1u);
    Surface* bound = nullptr;
    ASSERT_EQ(screen.device->GetTexture(0, &bound), kGraphicsOk);
    EXPECT_EQ(bound, texture);
    // GetTexture hands out a further reference, which the caller has to release. The binding still
    // holds the texture afterwards.
    bound->Release();

    // Objects never released (vertex buffers of models, a texture) go with the display.
    VertexBufferDesc desc{sizeof(VertexBufferDesc), kVertexBufferSystemMemory, kFvfModelVertex, 10};
    VertexBuffer* leftOver = nullptr;
    ASSERT_EQ(screen.graphics->CreateVertexBuffer(&desc, &leftOver, 0), kGraphicsOk);
    Surface* forgotten = screen.MakeTexture(2, 2, texels);
    (void)forgotten;
    // Nothing is checked after this. The point is that the release gets through with a bound
    // texture, an unreleased texture and a vertex buffer still around.
    screen.Release();
}

TEST_F(DisplayTest, VertexBufferRequestsAreChecked) {
    ASSERT_TRUE(screen.Init(8, 8));
    VertexBuffer* buffer = reinterpret_cast<VertexBuffer*>(1);
    VertexBufferDesc none{sizeof(VertexBufferDesc), 0, kFvfModelVertex, 0};
    EXPECT_EQ(screen.graphics->CreateVertexBuffer(&none, &buffer, 0), kInvalidParams);
    EXPECT_EQ(buffer, nullptr);
    // The count of 4 is acceptable here, so the refusal is about the vertex format, which has its
    // own result code.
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
    // Four model vertices of 32 bytes each.
    EXPECT_EQ(size, 128u);
    EXPECT_EQ(from->Lock(kLockWait, &data, &size), kVertexBufferLocked);
    const uint32_t ops = kVertexOpTransform | kVertexOpClip | kVertexOpExtents | kVertexOpLighting;
    EXPECT_EQ(ops, 0x40Du);
    // The destination is not locked. The source's open lock is enough to refuse the work, so
    // callers have to unlock before processing.
    EXPECT_EQ(to->ProcessVertices(ops, 0, 4, from, 0, screen.device, 0), kVertexBufferLocked);
    from->Unlock();
    // Starting at destination vertex 1, four vertices would end at 5, past the 4 the buffer holds.
    EXPECT_EQ(to->ProcessVertices(ops, 1, 4, from, 0, screen.device, 0), kInvalidParams);
    // The source here is the buffer of screen vertices, which are not accepted as input for the
    // transform.
    EXPECT_EQ(to->ProcessVertices(ops, 0, 4, to, 0, screen.device, 0), kInvalidVertexFormat);
    EXPECT_EQ(to->ProcessVertices(ops, 0, 4, from, 0, screen.device, 0), kGraphicsOk);
    from->Release();
    to->Release();
}

// The display enumeration's GUIDs in list order (nullptr for the primary, which has none).
int32_t CollectDriverGuids(const Guid* guid, const char*, const char*, void* context) {
    // A display without a GUID is stored as all zeros, so it still takes a place in the list and
    // positions match display indices.
    static_cast<std::vector<Guid>*>(context)->push_back(guid ? *guid : Guid{});
    return kDisplayListContinue;
}

// Opens a display for full screen and flips once: the primary's size without a mode is that
// display's desktop, and the frame is shown on it.
void ExpectFullScreenOn(DisplayDevice* display, int width, int height, int index) {
    // A failed assertion in this helper returns from the helper only; the calling test carries on
    // with its next statement.
    ASSERT_EQ(display->SetCooperativeLevel(FakeWindow(), kCoopExclusive | kCoopFullScreen), kGraphicsOk);
    SurfaceDesc desc = TestDisplay::Describe(kDescCaps | kDescBackBufferCount,
                                             kCapsPrimarySurface | kCapsFlip | kCapsComplex | kCaps3DDevice);
    desc.backBufferCount = 1;
    Surface* primary = nullptr;
    ASSERT_EQ(display->CreateSurface(&desc, &primary), kGraphicsOk);
    EXPECT_EQ(primary->Width(), width);
    EXPECT_EQ(primary->Height(), height);
    ASSERT_EQ(primary->Flip(nullptr, 0), kGraphicsOk);
    EXPECT_EQ(HeadlessLastFrame().displayIndex, index);
    // Only the primary is released. The display stays with the caller, which opened it.
    primary->Release();
}

TEST_F(DisplayTest, EveryDisplayTheEnumerationListsOpensOnItsOwnDisplay) {
    std::vector<Guid> listed;
    ASSERT_EQ(ListDisplayDrivers(CollectDriverGuids, &listed, kListAttachedSecondaryDisplays), kDisplayOk);
    // This has to stop the test if it fails, since both entries are used below. The cases keep
    // pointers into the vector, so it must not grow after this.
    ASSERT_EQ(listed.size(), 2u);  // the headless primary (1920 x 1080) and side display (1024 x 768)
    const Guid zero{};
    const Guid unknown{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    struct Case {
        const char* name;
        const Guid* guid;
        GraphicsResult result;
        int index, width, height;
    };
    const Case cases[] = {
        {"no GUID: the primary", nullptr, kGraphicsOk, 0, 1920, 1080},
        {"all-zero GUID: the primary", &zero, kGraphicsOk, 0, 1920, 1080},
        {"the primary as listed", &listed[0], kGraphicsOk, 0, 1920, 1080},
        {"the side display's GUID", &listed[1], kGraphicsOk, 1, 1024, 768},
        {"a GUID no display has", &unknown, kGraphicsFailed, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayDevice* display = nullptr;
        ASSERT_EQ(CreateDisplayDevice(c.guid, &display), c.result);
        // The failing row has no display to examine, so its index and sizes are placeholders that
        // are never compared.
        if (c.result != kGraphicsOk) {
            EXPECT_EQ(display, nullptr);
            continue;
        }
        EXPECT_EQ(display->DisplayIndex(), c.index);
        ExpectFullScreenOn(display, c.width, c.height, c.index);
        display->Release();
    }
    EXPECT_EQ(CreateDisplayDevice(&listed[1], nullptr), kInvalidParams);

    // The side display unplugged after the setup tool stored its GUID: the game cannot open it;
    // the primary still opens.
    const HeadlessDisplay primaryOnly[] = {{"Headless Display", 1920, 1080}};
    // The GUID in the list was read before the change, so it now names a display that is no longer
    // present.
    HeadlessDisplays::Set(primaryOnly, 1);
    DisplayDevice* display = nullptr;
    // A GUID without a display is an error; the call does not fall back to the primary.
    EXPECT_EQ(CreateDisplayDevice(&listed[1], &display), kGraphicsFailed);
    EXPECT_EQ(display, nullptr);
    ASSERT_EQ(CreateDisplayDevice(nullptr, &display), kGraphicsOk);
    display->Release();
}

// The window procedure is a plain function with no context argument, so what it sees is collected
// in a global that each case clears.
std::vector<WindowMessage> gDispatched;

MessageResult RecordingProcedure(WindowHandle window, uint32_t message, MessageWord wParam, MessageLong lParam) {
    WindowMessage seen;
    seen.window = window;
    seen.message = message;
    seen.wParam = wParam;
    gDispatched.push_back(seen);
    // The message is recorded first and then handled as usual, so watching does not change how the
    // window behaves.
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

// The game creates its window hidden; only the full-screen take-over shows it. Window mode leaves
// showing it to the game.
TEST_F(DisplayTest, FullScreenShowsAndActivatesTheHiddenGameWindow) {
    struct Case {
        const char* name;
        uint32_t flags;
        bool shown;
    };
    const Case cases[] = {
        {"full screen shows and activates it", kCoopExclusive | kCoopFullScreen, true},
        {"window mode leaves it hidden", kCoopNormal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases register the same class name and expect no active window at the start, so
        // each begins with an empty window system.
        ReleaseWindowSystem();
        HeadlessEvents::Reset();
        gDispatched.clear();
        WindowClass windowClass;
        windowClass.procedure = RecordingProcedure;
        windowClass.className = "Game Window";
        ASSERT_NE(RegisterWindowClass(windowClass), 0);
        // The style has no visible flag, which is what makes the window start hidden.
        const WindowHandle window = CreateAppWindow(0, "Game Window", "Quorvik", kWindowStylePopup, 0, 0, 640, 480,
                                                    nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Rules out a window that creation already made active, so the check after
        // SetCooperativeLevel measures that call alone.
        ASSERT_EQ(GetActiveAppWindow(), nullptr);

        ASSERT_EQ(CreateDisplayDevice(nullptr, &screen.display), kGraphicsOk);
        ASSERT_EQ(screen.display->SetCooperativeLevel(window, c.flags), kGraphicsOk);
        EXPECT_EQ(GetActiveAppWindow(), c.shown ? window : nullptr);
        // Emptying the queue delivers messages that were posted and not sent directly, so either
        // kind reaches the recording. Removing each one is what lets the loop end.
        WindowMessage message;
        while (PeekWindowMessage(&message, nullptr, 0, 0, kPeekRemove)) DispatchWindowMessage(&message);
        bool activated = false;
        for (const WindowMessage& seen : gDispatched) {
            // The activation state is in the low word of wParam, so the high word is left out of
            // the comparison.
            if (seen.message == kMsgActivate && seen.window == window && LowWord(seen.wParam) == kActivateActive) {
                activated = true;
            }
        }
        EXPECT_EQ(activated, c.shown);
        // This call shows the window itself, so it has to come after the other checks.
        EXPECT_EQ(ShowAppWindow(window, kShowNoActivate), c.shown);  // whether it was visible
        screen.Release();
    }
}

TEST(PictureFitTest, FullScreenKeepsTheFourToThreeShapeWithBlackBars) {
    struct Case {
        const char* name;
        int outputWidth, outputHeight, width, height;
        PixelRect expected;
    };
    // In the wide case 1080 lines allow a width of 1080 * 640 / 480 = 1440, and the 480 spare
    // columns split into 240 on each side. In the tall case 1000 columns allow 750 lines, leaving
    // 125 above and below. An output with no width gives an all-zero rectangle, even though its
    // height is 1080.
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
