/*
 * Keeps one opacity running between clear and black and paints it over the frame as a blended
 * quad. Run is the way in: it notes the current phase, lets Advance move the opacity and Draw
 * paint it, so the phase it returns may already be idle on the step that ends a fade. Init has to
 * come first, since Draw uses the corners it stores.
 */
#include "shell/screen_fade.h"

#include "platform/graphics/display_device.h"
#include "platform/graphics/graphics_constants.h"
#include "render/render_globals.h"

void ScreenFade::Init() {
    const float x[4] = {ScreenLeft, ScreenWidth, ScreenWidth, ScreenLeft};
    const float y[4] = {ScreenTop, ScreenTop, ScreenHeight, ScreenHeight};
    for (int i = 0; i < 4; ++i) {
        quad[i] = ScreenVertex{};
        quad[i].x = x[i];
        quad[i].y = y[i];
        quad[i].z = 0.5f;
        quad[i].rhw = 0.5f;
    }
    colour[0] = colour[1] = colour[2] = 0.0f;
}

uint8_t ScreenFade::Run(uint8_t mode, uint8_t flags) {
    // Noted before Advance can end the fade, so LastFadePhase still holds FadingOut once FadePhase
    // has gone idle.
    if (FadePhase != FadeIdle) LastFadePhase = FadePhase;
    if (mode == FadeInStart || mode == FadeOutStart) {
        const bool in = mode == FadeInStart;
        if (!(flags & FadeKeepAlpha)) FadeAlpha = in ? 1.0f : 0.0f;
        FadePhase = in ? FadingIn : FadingOut;
        FadeHalfway = 0;
        Run(FadeStep, 0);
    }
    Advance();
    Draw();
    return FadePhase;
}

void ScreenFade::Advance() {
    // Steps are taken in double precision and stored as float: the step counts (101 in, 67 out)
    // follow from exactly this rounding.
    if (FadePhase == FadingIn) {
        FadeAlpha = static_cast<float>(static_cast<double>(FadeAlpha) - 0.01);
        if (FadeAlpha <= 0.5f) FadeHalfway = 1;
        if (FadeAlpha <= 0.0f) {
            FadeAlpha = 0.0f;
            FadePhase = FadeIdle;
        }
    } else if (FadePhase == FadingOut) {
        FadeAlpha = static_cast<float>(static_cast<double>(FadeAlpha) + 0.015);
        if (FadeAlpha >= 0.5f) FadeHalfway = 1;
        if (FadeAlpha >= 1.0f) {
            // Without this clamp the last step, about 0.99 + 0.015 = 1.005, would become 256 in
            // Draw, and 256 << 24 leaves no alpha bits: full black would turn clear.
            FadeAlpha = 1.0f;
            FadePhase = FadeIdle;
        }
    }
}

void ScreenFade::Draw() {
    RenderDevice* d = GlobalRenderer.device;
    if (!(FadeAlpha > 0.0f) || !d) return;
    // Alpha takes the top byte, then red, green and blue: opacity 0.5 with black gives 127, hence
    // 0x7F000000.
    const uint32_t diffuse = (static_cast<uint32_t>(FadeAlpha * 255.0f) << 24) |
                             (static_cast<uint32_t>(colour[0] * 255.0f) << 16) |
                             (static_cast<uint32_t>(colour[1] * 255.0f) << 8) | static_cast<uint32_t>(colour[2] * 255.0f);
    for (ScreenVertex& vertex : quad) vertex.diffuse = diffuse;
    d->SetRenderState(RenderState::ZEnable, ZBufferOff);
    d->SetRenderState(RenderState::ZWriteEnable, 0);
    d->SetRenderState(RenderState::AlphaBlendEnable, 1);
    d->SetTextureStageState(0, TextureStageState::ColourOp, OpSelectArg2);
    d->SetTextureStageState(0, TextureStageState::AlphaOp, OpSelectArg2);
    d->SetRenderState(RenderState::SourceBlend, BlendSourceAlpha);
    d->SetRenderState(RenderState::DestinationBlend, BlendInverseSourceAlpha);
    d->DrawIndexedPrimitive(PrimitiveType::TriangleList, kFvfScreenVertex, quad, 4, indices, 6, 0);
    // These are fixed values, not the ones found on entry: later drawing starts with both blend
    // factors at one, blending off and depth on.
    d->SetRenderState(RenderState::SourceBlend, BlendOne);
    d->SetRenderState(RenderState::DestinationBlend, BlendOne);
    d->SetTextureStageState(0, TextureStageState::ColourOp, OpModulate);
    d->SetTextureStageState(0, TextureStageState::AlphaOp, OpDisable);
    d->SetRenderState(RenderState::AlphaBlendEnable, 0);
    d->SetRenderState(RenderState::ZEnable, ZBufferOn);
    d->SetRenderState(RenderState::ZWriteEnable, 1);
}
