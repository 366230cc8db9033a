// The play frame until the rules of play arrive: the score and the wave banner over a cleared
// screen, the fade, and the hand-back to the front end when a game ends (Escape).
#include "gameplay/play_frame.h"

#include <cstdio>
#include <cstring>

#include "audio/sound_globals.h"
#include "frontend/frontend_globals.h"
#include "gameplay/alien_wave.h"
#include "gameplay/play_state.h"
#include "input/input_globals.h"
#include "platform/graphics/render_device.h"
#include "render/render_globals.h"
#include "shell/shell_globals.h"

AlienWave GlobalWave;

namespace {
void DrawCentred(TextBox& box, const char* text) {
    box.Clear();
    box.Append(text);
    if (!box.font) return;
    box.x = static_cast<int16_t>((ScreenWidth - static_cast<float>(std::strlen(text)) * box.font->cellWidth) / 2);
    box.y = static_cast<int16_t>((ScreenHeight - box.font->cellHeight) / 2);
    box.Draw();
}
}  // namespace

void BeginWave(bool newGame) {
    if (newGame) {
        score = 0;
        lives = 2;
        waveNumber = 0;
    }
    waveNumber += 1;
    WaveBanner.showing = 1;
    WaveBanner.counter = 0;
    GlobalWave.phase = Formed;
    SoundBegin.Play();
    GlobalScreenFade.Run(FadeInStart, 0);
}

void PlayFrame() {
    GlobalMouse.Read();
    ClearScreen();
    RenderDevice* device = GlobalRenderer.device;
    if (device) device->BeginScene();

    PowerMeterPictures[powerLevel < kPowerMeterLevels ? powerLevel : 0].Build();
    PowerMeterPictures[powerLevel < kPowerMeterLevels ? powerLevel : 0].Draw();
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", score);
    ScoreText.Clear();
    ScoreText.Append(digits);
    ScoreText.Draw();

    GlobalScreenFade.Run(FadeStep, 0);

    const bool finishedOut =
        GlobalScreenFade.FadePhase == FadeIdle && GlobalScreenFade.LastFadePhase == FadingOut;
    const bool finishedIn =
        GlobalScreenFade.FadePhase == FadeIdle && GlobalScreenFade.LastFadePhase == FadingIn;
    if (PlayMode == Stopped && finishedOut && !VictoryMessage.showing) {
        GlobalScreenFade.Run(FadeInStart, 0);
        InPlay = 0;
        GlobalHighScoreTable.Insert(score, waveNumber);
    }
    if (WaveBanner.showing) {
        WaveBanner.counter += 1;
        if (WaveBanner.counter >= 80) WaveBanner.showing = 0;
        char banner[24];
        std::snprintf(banner, sizeof banner, "Wave %u", waveNumber);
        DrawCentred(MessageText, banner);
    }
    if (PlayMode == Paused) {
        if (finishedIn) PlayMode = Running;
        DrawCentred(MessageText, "PAUSED");
    }

    if (device) device->EndScene();
    ShowFrame();
}
