#pragma once
// The black, translucent full-screen quad drawn over everything, and the game's transition clock:
// the front end and the play frame act on a transition only when no fade runs and the last one was
// a fade-out; the menu takes input once the latest fade has passed half opacity.

#include <cstdint>

#include "platform/graphics/screen_vertex.h"

enum FadePhaseValue : uint8_t { FadeIdle = 0, FadingIn = 3, FadingOut = 4 };
enum FadeMode : uint8_t { FadeStep = 0, FadeInStart = 1, FadeOutStart = 2 };
enum FadeFlags : uint8_t { FadeKeepAlpha = 2 };

struct ScreenFade {
    float FadeAlpha = 0.0f;               // 0 clear .. 1 black
    float colour[3] = {0.0f, 0.0f, 0.0f};
    uint8_t FadePhase = FadeIdle;
    uint8_t LastFadePhase = FadeIdle;     // the phase of the most recent fade, kept after it ends
    uint8_t FadeHalfway = 0;              // bit 1: the running fade has reached half opacity
    ScreenVertex quad[4] = {};
    uint16_t indices[6] = {0, 1, 2, 2, 3, 0};

    // Lays the quad over the whole picture (the renderer's screen values); colour black.
    void Init();
    // FadeStep advances the running fade one step and draws; FadeInStart / FadeOutStart start a
    // fade from black / from clear (from the current opacity with FadeKeepAlpha), then advance and
    // draw twice (the start makes two steps). Returns FadePhase.
    uint8_t Run(uint8_t mode, uint8_t flags);

private:
    void Advance();
    void Draw();
};
