/*
 * Gives rendering tests a fresh process-wide display, window system and random sequence, and
 * clears them again afterwards. A test calls StartRenderer, draws through Frame, then looks at the
 * result through Picture, State or StageState. Those calls go through GlobalRenderer, so they need
 * a renderer that started successfully. Tests that only do arithmetic can leave StartRenderer out.
 */
#pragma once
// A game folder with a headless window and display, the renderer created through CreateRender and
// the scene services set up, as start-up leaves them; everything is released after the test.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "math/game_random.h"
#include "platform/graphics/display_device.h"
#include "platform/graphics/graphics_constants.h"
#include "platform/graphics/headless/headless_display.h"
#include "platform/window/headless/headless_events.h"
#include "platform/window/window.h"
#include "render/render_globals.h"
#include "tests/support/fixture_files.h"
#include "scene/scene_services.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_game_folder.h"

// The members are protected, which is enough for test bodies because they are compiled as derived
// classes; code outside the class needs them made public.
class RenderFixture : public TempGameFolder {
protected:
    static MessageResult Procedure(WindowHandle window, uint32_t message, MessageWord wParam, MessageLong lParam) {
        return DefaultWindowProcedure(window, message, wParam, lParam);
    }

    // Display and window state are global, so they are cleared here as well as in TearDown, in
    // case something else in the process left them in use.
    void SetUp() override {
        TempGameFolder::SetUp();
        HeadlessResetDisplay();
        ReleaseWindowSystem();
        HeadlessEvents::Reset();
        // A fixed seed makes anything random repeat exactly from run to run.
        GameRandom::Seed(0);
        WindowClass windowClass;
        windowClass.procedure = Procedure;
        windowClass.className = "Render Test";
        ASSERT_NE(RegisterWindowClass(windowClass), 0);
    }
    // Undoes start-up in reverse: scene services, renderer, windows, display, and the folder last.
    // Tests that never started the renderer pass through here too, so each release must cope with
    // nothing having been created.
    void TearDown() override {
        ReleaseSceneServices();
        ReleaseRender();
        ReleaseWindowSystem();
        HeadlessResetDisplay();
        TempGameFolder::TearDown();
    }

    // A pop-up window (its outer size is its client size) at (x, y).
    WindowHandle OpenWindow(int width, int height, int x = 100, int y = 50) {
        window = CreateAppWindow(0, "Render Test", "Quorvik", kWindowStylePopup | kWindowStyleVisible, x, y, width,
                                 height, nullptr, nullptr, nullptr);
        // The fatal ASSERT form needs a function returning void, so this one records the failure
        // and carries on.
        EXPECT_NE(window, nullptr);
        return window;
    }

    // Setup file, window, CreateRender and the scene services; returns CreateRender's code.
    int32_t StartRenderer(int width = 64, int height = 48, bool windowed = true, const Guid& device = kHalDeviceGuid) {
        // Written before CreateRender runs, so the chosen device, mode and size are already on
        // disk.
        WriteSetupFile(device, windowed, width, height);
        OpenWindow(width, height);
        // The code is returned instead of checked here, so that each test can decide which result
        // it expects; the scene services are set up whatever it is.
        const int32_t code = CreateRender(window);
        SetUpSceneServices();
        return code;
    }

    // ClearScreen, BeginScene, `draw`, EndScene, ShowFrame.
    void Frame(const std::function<void()>& draw) {
        // Tests call Picture after this returns, so they rely on the back buffer keeping its
        // contents through ShowFrame.
        ClearScreen();
        GlobalRenderer.device->BeginScene();
        draw();
        GlobalRenderer.device->EndScene();
        ShowFrame();
    }

    GoldenPicture Picture() const {
        const Surface* back = GlobalRenderer.backBuffer;
        // The pitch is passed separately because a surface row may be longer than its visible
        // pixels.
        return PictureFrom16Bit(back->Pixels(), back->Width(), back->Height(), back->Pitch(), false);
    }

    uint32_t State(RenderState state) const {
        uint32_t value = 0;
        GlobalRenderer.device->GetRenderState(state, &value);
        return value;
    }
    uint32_t StageState(uint32_t stage, TextureStageState state) const {
        uint32_t value = 0;
        GlobalRenderer.device->GetTextureStageState(stage, state, &value);
        return value;
    }
    // Every state the renderer sets by default (and the texture address) holds its default value.
    void ExpectDefaultStates(const char* after) const {
        // Adds the caller's label to each failure below, and the EXPECT form lets one run list all
        // the states that differ.
        SCOPED_TRACE(after);
        EXPECT_EQ(State(RenderState::Ambient), 0u);
        EXPECT_EQ(State(RenderState::CullMode), CullCounterClockwise);
        EXPECT_EQ(State(RenderState::AlphaBlendEnable), 0u);
        EXPECT_EQ(State(RenderState::ZEnable), ZBufferOn);
        EXPECT_EQ(State(RenderState::ZWriteEnable), 1u);
        EXPECT_EQ(State(RenderState::DitherEnable), 1u);
        EXPECT_EQ(State(RenderState::ColourKeyEnable), 0u);
        EXPECT_EQ(State(RenderState::SourceBlend), BlendOne);
        EXPECT_EQ(State(RenderState::DestinationBlend), BlendOne);
        EXPECT_EQ(StageState(0, TextureStageState::ColourOp), OpModulate);
        EXPECT_EQ(StageState(0, TextureStageState::ColourArg1), ArgTexture);
        EXPECT_EQ(StageState(0, TextureStageState::ColourArg2), ArgDiffuse);
        EXPECT_EQ(StageState(0, TextureStageState::AlphaOp), OpDisable);
        EXPECT_EQ(StageState(1, TextureStageState::ColourOp), OpDisable);
        EXPECT_EQ(StageState(0, TextureStageState::MinFilter), FilterLinear);
        EXPECT_EQ(StageState(0, TextureStageState::MagFilter), FilterLinear);
        EXPECT_EQ(StageState(0, TextureStageState::Address), AddressWrap);
    }

    // Filled by OpenWindow and handed to CreateRender by StartRenderer.
    WindowHandle window = nullptr;
};
