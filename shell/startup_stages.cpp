/*
 * Fills the game's global objects in stages and empties them in one go. StartDevices needs
 * MainInstance and MainWindow already set, because it hands them to the input and sound devices.
 * LoadEverything then loads sounds, pictures and fonts before the text boxes, which are given
 * pointers to those fonts and in part placed by their cell sizes. ReleaseEverything lets go of the
 * boxes before the fonts and of the input devices before the input system that was created ahead
 * of them.
 */
#include "shell/startup_stages.h"

#include "audio/sound_globals.h"
#include "frontend/credits_text.h"
#include "frontend/frontend_globals.h"
#include "gameplay/play_objects.h"
#include "gameplay/play_state.h"
#include "input/input_globals.h"
#include "render/render_globals.h"
#include "render/source_rect.h"
#include "scene/scene_globals.h"
#include "scene/scene_services.h"
#include "shell/shell_globals.h"

namespace {
constexpr uint32_t kFontFlags = 5;  // Additive | Smooth: glyphs grow with the screen

// Broken by hand to fit VictoryText's box of 20 columns and 10 rows: ten lines, the longest
// exactly 20 characters. Count again after any change of wording.
const char kVictoryText[] =
    "Congratulations.\nYou have defeated\nall 49 waves of\nalien attack despite\nthe incredible odds\n"
    "against you. You\nhave saved the Earth\nfrom the threat of\nmass invasion...\nfor now.";

void LoadPicture(ScreenImage& picture, const char* path, uint32_t flags, const SourceRect* rect) {
    picture.colour[0] = picture.colour[1] = picture.colour[2] = picture.colour[3] = 1.0f;
    picture.Init(1.0f, flags);
    picture.Load(path, rect);
}

void LoadFont(BitmapFont& font, float scale, const char* path) {
    font.scale = scale;
    font.Load(path, 32, 32, kFontFlags);
}

// Cuts one picture per level out of a single bitmap, in rows 32 pixels high: level 3 starts at y =
// 96. The left edge centres the scaled width, so a 640-wide screen at scale 1 gives (640 - 256) /
// 2 = 192.
void PreparePowerMeter() {
    for (int level = 0; level < kPowerMeterLevels; ++level) {
        SourceRect rect;
        rect.x = 0;
        rect.y = static_cast<float>(32 * level);
        rect.width = 256;
        rect.height = 32;
        LoadPicture(PowerMeterPictures[level], "Data\\Textures\\PowerUp.bmp", Additive | Smooth, &rect);
        PowerMeterPictures[level].left = (ScreenWidth - 256.0f * ScreenScale) / 2.0f;
        PowerMeterPictures[level].top = 8.0f;
    }
    powerLevel = 0;
}
}  // namespace

void StartDevices() {
    GlobalInputSystem.Create(MainInstance);
    // The window procedure's acquired flag starts from what the mouse really got: an acquisition
    // refused while the window is not yet in front is retried when it comes to the front.
    MouseAcquired = GlobalMouse.Create(MainWindow) >= 0 ? 1 : 0;
    GlobalKeyboard.Create(MainWindow);
    GlobalGamepad.Create(MainWindow);
    GlobalSoundDevice.Create(MainWindow);
    SetUpSceneServices();
    GlobalScreenFade.Init();
}

void LoadAssets() {
    LoadPlayObjects();
    LoadPicture(FirstSplashPicture, "Data\\Textures\\Halvenor.bmp", Smooth, nullptr);
    LoadPicture(SecondSplashPicture, "Data\\Textures\\Tesselkin.bmp", Smooth, nullptr);
    LoadPicture(TitlePicture, "Data\\Textures\\TitleScreen.bmp", Smooth, nullptr);
    LoadPicture(ExtraShipIcon, "Data\\Textures\\ExtraShip.bmp", Additive | Smooth, nullptr);
}

void LoadEverything() {
    LoadAllSounds();
    LoadAssets();

    LoadFont(CreditsFont, 0.65f, "Data/fonts\\font1.bmp");
    LoadFont(MenuFont, 1.0f, "Data/fonts\\font2.bmp");
    LoadFont(TableFont, 0.75f, "Data/fonts\\font1.bmp");

    GlobalMenu.Init(&MenuFont);
    // The order of these calls numbers the items from 0, New Game, to 3, Quit; whatever reads
    // GlobalMenu.selected depends on it.
    GlobalMenu.AddItem("New Game");
    GlobalMenu.AddItem("Scores");
    GlobalMenu.AddItem("Credits");
    GlobalMenu.AddItem("Quit");

    // The casts drop the fraction: at a scale of 1.6 the left edge 12.8 becomes 12.
    ScoreText.Init(static_cast<int16_t>(8 * ScreenScale), static_cast<int16_t>(48 * ScreenScale), 16, 1,
                   &MenuFont);
    MessageText.Init(100, 200, 8, 1, &MenuFont);
    PreparePowerMeter();
    NameEntryText.Init(0, 0, 7, 1, &TableFont);
    // Read only now, after CreditsFont has loaded, because the centring below depends on them: 16
    // cells of 20 pixels on a 640-wide screen start at (640 - 320) / 2 = 160.
    const float cellWidth = CreditsFont.cellWidth;
    const float cellHeight = CreditsFont.cellHeight;
    CreditsText.Init(static_cast<int16_t>((ScreenWidth - 16 * cellWidth) / 2),
                     static_cast<int16_t>((ScreenHeight - 20 * cellHeight) / 2), kCreditsColumns, kCreditsRows,
                     &CreditsFont);
    CreditsText.Append(kCreditsText);
    VictoryText.Init(static_cast<int16_t>((ScreenWidth - 16 * cellWidth) / 2),
                     static_cast<int16_t>((ScreenHeight - 10 * cellHeight) / 2), 20, 10, &CreditsFont);
    VictoryText.Append(kVictoryText);

    GlobalHighScoreTable.Load(&TableFont);
}

void ReleaseEverything() {
    for (ScreenImage& picture : PowerMeterPictures) picture.Release();
    ScoreText.Release();
    MessageText.Release();
    CreditsText.Release();
    NameEntryText.Release();
    VictoryText.Release();
    CreditsFont.Release();
    MenuFont.Release();
    TableFont.Release();
    ReleaseAllSounds();
    ReleasePlayObjects();
    FirstSplashPicture.Release();
    SecondSplashPicture.Release();
    TitlePicture.Release();
    ExtraShipIcon.Release();
    GlobalMenu.Release();
    ParticleSprite.Release();
    ReleaseSceneServices();
    GlobalSoundDevice.Release();
    GlobalGamepad.Release();
    GlobalKeyboard.Release();
    GlobalMouse.Release();
    GlobalInputSystem.Release();
    ReleaseRender();
}
