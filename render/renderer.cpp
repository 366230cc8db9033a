/*
 * Brings the display up, shows finished frames and takes it all down again, with the shared state
 * in GlobalRenderer and the screen values. Set-up runs from display to surfaces to depth buffer to
 * device, since each step uses what the earlier ones made, and it returns at the first checked
 * failure. After that a frame is cleared, drawn and shown. Window mode copies a separate back
 * buffer to the desktop, while full screen flips a chain, and that choice decides how the surfaces
 * are created.
 */
#include "render/renderer.h"

#include <cmath>

#include "math/matrix4.h"
#include "platform/graphics/display_device.h"
#include "platform/graphics/graphics_constants.h"
#include "platform/window/window.h"
#include "render/render_globals.h"
#include "scene/setup_file.h"

Renderer GlobalRenderer;
float ScreenLeft = 0.0f, ScreenTop = 0.0f;
float ScreenWidth = 0.0f, ScreenHeight = 0.0f;
float ScreenCentreX = 0.0f, ScreenCentreY = 0.0f;
float ScreenScale = 1.0f;

namespace {
constexpr uint32_t kDefaultClearColour = 0x55555555;  // grey: every channel 0x55

SurfaceDesc Describe(uint32_t flags, uint32_t caps) {
    SurfaceDesc desc;
    desc.size = sizeof desc;
    desc.flags = flags;
    desc.caps = caps;
    return desc;
}

uint8_t DeviceKindOf(const Guid& deviceGuid) {
    if (deviceGuid == kHalDeviceGuid) return Hardware;
    if (deviceGuid == kTnLHalDeviceGuid) return HardwareTnL;
    return Software;  // the software identifier, and any identifier the renderer does not know
}
}  // namespace

Matrix4 RenderProjection() {
    // Half of the 1 radian field of view goes into the tangent: 1 / tan(0.5) is about 1.830, and
    // 0.75 of it, about 1.373, scales x to suit a 4:3 picture. The third column and the -1 give
    // depth (z - 1) / z: 0 at z = 1, 0.5 at z = 2, and closer and closer to 1 beyond.
    const double cot = 1.0 / std::tan(0.5);
    Matrix4 projection;
    projection.m[0][0] = static_cast<float>(0.75 * cot);
    projection.m[1][1] = static_cast<float>(cot);
    projection.m[2][2] = 1.0f;
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = -1.0f;
    return projection;
}

int32_t FindZBufferFormat(PixelFormatDesc* format, void* context) {
    // Compares the whole flag word instead of testing one bit, because a format with stencil bits
    // carries the depth flag too and has to be passed over.
    if (format->flags != kPixelFormatZBuffer) return kEnumContinue;
    *static_cast<PixelFormatDesc*>(context) = *format;
    return kEnumStop;
}

int32_t CreateRender(WindowHandle window) {
    Renderer& r = GlobalRenderer;
    // Start-up has read the same file; one that cannot be read as a setup record (gone or
    // damaged since) gives the all-zero record: the software device, full screen.
    SetupRecord setup;
    ReadSetupFile(kSetupFilePath, &setup);
    r.deviceKind = DeviceKindOf(setup.deviceGuid);
    r.windowed = static_cast<uint8_t>(setup.windowed & 0xFF);
    const uint32_t memory = r.deviceKind == Software ? kCapsSystemMemory : 0;

    if (CreateDisplayDevice(&setup.displayDriverGuid, &r.displayDevice) < 0) return kRenderNoDisplay;
    if (r.displayDevice->QueryGraphics3D(&r.graphics3D) < 0) return kRenderNo3D;

    WindowRect client;
    GetWindowClientRect(window, &client);
    r.screenRect = PixelRect{client.left, client.top, client.right, client.bottom};
    r.clearRect = r.screenRect;
    // Client coordinates start at the window's own corner, but a blit to the primary needs desktop
    // ones, so both corners are converted. A 640 x 480 client area with its corner at (100, 50)
    // gives (100, 50, 740, 530).
    if (r.windowed) {
        WindowPoint topLeft{r.screenRect.left, r.screenRect.top};
        WindowPoint bottomRight{r.screenRect.right, r.screenRect.bottom};
        ClientPointToScreen(window, &topLeft);
        ClientPointToScreen(window, &bottomRight);
        r.screenRect = PixelRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    const uint32_t width = static_cast<uint32_t>(client.right);
    const uint32_t height = static_cast<uint32_t>(client.bottom);

    if (r.windowed) {
        if (r.displayDevice->SetCooperativeLevel(window, kCoopNormal) < 0) return kRenderNoCooperativeLevel;
    } else {
        if (r.displayDevice->SetCooperativeLevel(window, kCoopExclusive | kCoopFullScreen) < 0) {
            return kRenderNoCooperativeLevel;
        }
        // Needs the exclusive level set just above, and comes before the primary is created so
        // that the surface takes on the new mode's size and depth.
        r.displayDevice->SetDisplayMode(width, height, 16, 0, 0);  // a refused mode shows at set-up's end
    }

    r.layoutRect = LayoutRect{};
    ScreenLeft = 0.0f;
    ScreenTop = 0.0f;
    ScreenWidth = static_cast<float>(r.screenRect.right - r.screenRect.left);
    ScreenHeight = static_cast<float>(r.screenRect.bottom - r.screenRect.top);
    ScreenCentreX = ScreenWidth / 2.0f;
    ScreenCentreY = ScreenHeight / 2.0f;
    // Width alone sets the scale: a picture 800 wide gives 1.25, whatever its height.
    ScreenScale = ScreenWidth / 640.0f;

    SurfaceDesc primaryDesc = r.windowed
        ? Describe(kDescCaps, kCapsPrimarySurface | memory)
        : Describe(kDescCaps | kDescBackBufferCount,
                   kCapsPrimarySurface | kCapsFlip | kCapsComplex | kCaps3DDevice | memory);
    // One back buffer beside the visible surface makes the two-surface chain that ShowFrame flips.
    if (!r.windowed) primaryDesc.backBufferCount = 1;
    if (r.displayDevice->CreateSurface(&primaryDesc, &r.primary) < 0) return kRenderNoPrimary;

    if (r.windowed) {
        SurfaceDesc backDesc = Describe(kDescCaps | kDescWidth | kDescHeight,
                                        kCapsOffscreenPlain | kCaps3DDevice | memory);
        backDesc.width = width;
        backDesc.height = height;
        if (r.displayDevice->CreateSurface(&backDesc, &r.backBuffer) < 0) return kRenderNoBackBuffer;
    } else {
        // The flip chain already contains the back buffer, so it is fetched here, not created. The
        // fetch adds a reference, which ReleaseRender gives back.
        if (r.primary->GetAttachedSurface(kCapsBackBuffer | memory, &r.backBuffer) < 0) return kRenderNoBackBuffer;
    }

    PixelFormatDesc depthFormat;
    if (r.graphics3D->EnumZBufferFormats(setup.deviceGuid, FindZBufferFormat, &depthFormat) < 0) {
        return kRenderNoDepthFormats;
    }
    // The callback copies a whole format, its size field included, so a matching size is the sign
    // that one was taken. An enumeration can succeed without offering a depth-only format.
    if (depthFormat.size != sizeof(PixelFormatDesc)) return kRenderNoPlainDepthFormat;

    SurfaceDesc depthDesc = Describe(kDescCaps | kDescWidth | kDescHeight | kDescPixelFormat, kCapsZBuffer | memory);
    depthDesc.width = width;
    depthDesc.height = height;
    depthDesc.pixelFormat = depthFormat;
    if (r.displayDevice->CreateSurface(&depthDesc, &r.zBuffer) < 0) return kRenderNoZBuffer;
    // Done before the device is created on this back buffer, so that the device finds its depth
    // buffer already attached.
    if (r.backBuffer->AddAttachedSurface(r.zBuffer) < 0) return kRenderZBufferNotAttached;

    if (r.windowed) {
        Clipper* clipper = nullptr;
        if (r.displayDevice->CreateClipper(0, &clipper) < 0) return kRenderNoClipper;
        // Ties blits on the primary to the visible part of the window, so a frame does not paint
        // over other windows lying on top of it.
        clipper->SetWindow(0, window);
        r.primary->SetClipper(clipper);
        clipper->Release();  // the primary keeps its own reference
    }

    if (r.graphics3D->CreateDevice(setup.deviceGuid, r.backBuffer, &r.device) < 0) return kRenderNoDevice;

    // Drawing happens in the back buffer, whose corner is (0, 0) wherever the window lies, so the
    // desktop position has no place in this rectangle.
    r.clearRect = PixelRect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    Viewport viewport{0, 0, width, height, 0.0f, 1.0f};
    if (r.device->SetViewport(&viewport) < 0) return kRenderNoViewport;

    const Matrix4 projection = RenderProjection();
    if (r.device->SetTransform(TransformState::Projection, &projection) < 0) return kRenderNoProjection;

    if (SetDefaultStates() < 0) return kRenderNoDefaultStates;
    return kRenderOk;
}

GraphicsResult SetDefaultStates() {
    RenderDevice* d = GlobalRenderer.device;
    if (!d) return kGraphicsFailed;
    const GraphicsResult ambient = d->SetRenderState(RenderState::Ambient, 0);
    if (ambient < 0) return ambient;
    d->SetRenderState(RenderState::CullMode, CullCounterClockwise);
    d->SetRenderState(RenderState::AlphaBlendEnable, 0);
    d->SetRenderState(RenderState::ZEnable, ZBufferOn);
    d->SetRenderState(RenderState::ZWriteEnable, 1);
    d->SetRenderState(RenderState::DitherEnable, 1);
    d->SetRenderState(RenderState::ColourKeyEnable, 0);
    // Texture colour is multiplied by the lit vertex colour, so a white vertex leaves the texture
    // unchanged and a black one blackens it. Disabling stage 1 below ends the chain after this
    // single texture.
    d->SetTextureStageState(0, TextureStageState::ColourOp, OpModulate);
    d->SetTextureStageState(0, TextureStageState::ColourArg1, ArgTexture);
    d->SetTextureStageState(0, TextureStageState::ColourArg2, ArgDiffuse);
    d->SetTextureStageState(0, TextureStageState::AlphaOp, OpDisable);
    d->SetTextureStageState(0, TextureStageState::AlphaArg1, ArgTexture);
    d->SetTextureStageState(0, TextureStageState::AlphaArg2, ArgDiffuse);
    d->SetTextureStageState(1, TextureStageState::ColourOp, OpDisable);
    d->SetTextureStageState(1, TextureStageState::AlphaOp, OpDisable);
    // Source and destination are added in full, so blended drawing can only brighten: 0.3 over 0.5
    // gives 0.8, and sums above 1 are cut to 1. The factors take effect while AlphaBlendEnable is
    // 1, which model instances and additive images switch on around their own draws.
    d->SetRenderState(RenderState::SourceBlend, BlendOne);
    d->SetRenderState(RenderState::DestinationBlend, BlendOne);
    d->SetTextureStageState(0, TextureStageState::MinFilter, FilterLinear);
    d->SetTextureStageState(0, TextureStageState::MagFilter, FilterLinear);
    return ambient;
}

void ClearScreen() {
    Renderer& r = GlobalRenderer;
    if (!r.device) return;
    // Depth 1.0 is the far end of the viewport's 0 to 1 range, so anything drawn nearer passes the
    // first depth test.
    r.device->Clear(1, &r.clearRect, kClearTarget | kClearZBuffer, kDefaultClearColour, 1.0f, 0);
}

void ShowFrame() {
    Renderer& r = GlobalRenderer;
    if (!r.primary || !r.backBuffer) return;
    while (r.primary->GetBltStatus(kBltStatusIsBltDone) == kWasStillDrawing) {
    }
    if (r.windowed) {
        // The null source rectangle means the whole back buffer. It has the client area's size at
        // set-up, so the copy is not stretched.
        r.primary->Blt(&r.screenRect, r.backBuffer, nullptr, kBltWait);
    } else {
        r.primary->Flip(nullptr, 0);
    }
}

void MoveScreen(int16_t x, int16_t y) {
    PixelRect& rect = GlobalRenderer.screenRect;
    // The size is taken before the corner is overwritten, or it would be measured from the new
    // corner. Moving (100, 100, 740, 580) to (20, 30) gives (20, 30, 660, 510).
    const int16_t width = static_cast<int16_t>(rect.right - rect.left);
    const int16_t height = static_cast<int16_t>(rect.bottom - rect.top);
    rect.left = x;
    rect.top = y;
    rect.right = x + width;
    rect.bottom = y + height;
}

int32_t ReleaseRender() {
    Renderer& r = GlobalRenderer;
    // Users go before what they use: the device before its back buffer, and the surfaces before
    // the display. Clearing each pointer also makes ClearScreen and ShowFrame return early
    // afterwards.
    if (r.zBuffer) r.zBuffer->Release();
    r.zBuffer = nullptr;
    if (r.device) r.device->Release();
    r.device = nullptr;
    if (r.backBuffer) r.backBuffer->Release();
    r.backBuffer = nullptr;
    if (r.primary) r.primary->Release();
    r.primary = nullptr;
    if (r.graphics3D) r.graphics3D->Release();
    r.graphics3D = nullptr;
    if (r.displayDevice) {
        // Needs the display object still alive, so it comes before the last release.
        r.displayDevice->RestoreDisplayMode();
        r.displayDevice->Release();
        r.displayDevice = nullptr;
    }
    return 0;
}
