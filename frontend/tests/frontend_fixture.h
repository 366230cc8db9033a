#pragma once
// The front end's tests: a game folder (and, for the tests that draw, a headless renderer), a
// font whose cell size is set by hand for the tests that only place text, and the front end's
// globals put back to their start-up values around every test.

#include "frontend/frontend_globals.h"
#include "input/input_globals.h"
#include "render/tests/render_fixture.h"

class FrontEndFixture : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        keptWidth_ = ScreenWidth;
        keptHeight_ = ScreenHeight;
        keptScale_ = ScreenScale;
        ResetGlobals();
    }
    void TearDown() override {
        ResetGlobals();
        RenderFixture::TearDown();
        ScreenWidth = keptWidth_;
        ScreenHeight = keptHeight_;
        ScreenScale = keptScale_;
    }
    static void ResetGlobals() {
        FrontEndScreen = FirstLogo;
        NameEntrySlot = -1;
        NameEntryText.Release();
        GlobalKeyboard.Release();
        TextBox::blinkCounter = 0;
        TextBox::cursorVisible = 1;
    }
    // A font that was never loaded: its glyphs draw nothing, but text boxes still place them.
    static void HandMadeFont(BitmapFont& font, float cellWidth, float cellHeight) {
        font.cellWidth = cellWidth;
        font.cellHeight = cellHeight;
        GlobalCharacterMap.Build();
    }
    static void SetScreen(float width, float height) {
        ScreenWidth = width;
        ScreenHeight = height;
        ScreenScale = width / 640.0f;
    }

private:
    float keptWidth_ = 0, keptHeight_ = 0, keptScale_ = 1;
};
