#include "content/check/model_sheet.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "platform/graphics/display_device.h"
#include "platform/graphics/graphics_constants.h"
#include "platform/graphics/headless/headless_display.h"
#include "render/billboard.h"
#include "render/camera.h"
#include "render/camera_registry.h"
#include "render/light.h"
#include "render/model_instance.h"
#include "render/render_globals.h"
#include "render/screen_image.h"
#include "render/ship_shield.h"
#include "render/texture.h"
#include "scene/model.h"

namespace {

// How a cell shows its model.
enum class Look : uint8_t {
    Lit,        // lit by the scene light with the model's own material
    SelfLit,    // the shots: the fully self-lit material the play frame gives them
    Ship,       // with the ambient light the play frame turns up for the ship alone
    Shield,     // the ship inside its shield, which is drawn blended and emissive only
    Scenery,    // at its place in the world, seen from the play camera's start-up place
    Billboard,  // blended, facing the camera, after `steps` animation updates
};

struct Cell {
    const char* path;
    Look look;
    float rotation[3];   // the model's turn: the play frame's, or one that shows its shape
    float zoom;          // > 1 comes closer than the framing that fits the whole model
    int steps;           // billboard updates before drawing
};

constexpr float kHalfTurn = 3.141f;   // the turn that faces aliens and alien shots to the player

const Cell kCells[kSheetColumns * kSheetRows] = {
    {"Data/models\\ship.vlf", Look::Ship, {0.0f, 0.0f, 0.0f}, 1.35f, 0},
    {"Data/models\\shipshield.vlf", Look::Shield, {0.0f, 0.0f, 0.0f}, 1.1f, 0},
    {"Data/models\\Laser.vlf", Look::SelfLit, {0.0f, 0.0f, 0.0f}, 1.0f, 0},
    {"Data/models\\Laser2.vlf", Look::SelfLit, {0.0f, kHalfTurn, 0.0f}, 1.0f, 0},
    {"Data/models\\SuperPlasma.vlf", Look::SelfLit, {0.0f, 0.0f, 0.0f}, 1.0f, 0},
    {"Data/models\\squid.vlf", Look::Lit, {0.0f, kHalfTurn, 0.0f}, 1.0f, 0},
    {"Data/models\\face.vlf", Look::Lit, {0.0f, kHalfTurn, 0.0f}, 1.0f, 0},
    {"Data/models\\legs.vlf", Look::Lit, {0.0f, kHalfTurn, 0.0f}, 1.0f, 0},
    {"Data/models\\scorpion.vlf", Look::Lit, {0.0f, kHalfTurn, 0.0f}, 1.0f, 0},
    {"Data/models\\octo.vlf", Look::Lit, {0.0f, kHalfTurn, 0.0f}, 1.0f, 0},
    {"Data/Models\\ExtraShipCap.vlf", Look::Lit, {0.3f, 0.5f, 0.2f}, 1.0f, 0},
    {"Data/Models\\PowerMeterCap.vlf", Look::Lit, {0.3f, 0.5f, 0.2f}, 1.0f, 0},
    {"Data/Models\\ShieldCap.vlf", Look::Lit, {0.3f, 0.5f, 0.2f}, 1.0f, 0},
    {"Data/Models\\GenericCap.vlf", Look::Lit, {0.3f, 0.5f, 0.2f}, 1.0f, 0},
    {"Data/models\\Shield.vlf", Look::Lit, {0.0f, 0.0f, 0.0f}, 1.0f, 0},
    {"Data/models\\Earth.vlf", Look::Lit, {-0.3f, 0.0f, -0.07f}, 0.95f, 0},
    {"Data/models\\Backdrop.vlf", Look::Scenery, {0.77f, 0.0f, 0.0f}, 1.0f, 0},
    {"Data/billboards\\Explosion1.vlf", Look::Billboard, {0.0f, 0.0f, 0.0f}, 1.9f, 6},
    {"Data/billboards\\Explosion1.vlf", Look::Billboard, {0.0f, 0.0f, 0.0f}, 1.9f, 16},
    {"Data/billboards\\particle01.vlf", Look::Billboard, {0.0f, 0.0f, 0.0f}, 1.4f, 0},
};

// The play camera: above and behind the field, looking down into it.
constexpr float kCameraPitch = -0.8f;
constexpr float kCameraStart[3] = {0.0f, 75.0f, -30.0f};
constexpr float kBackdropPlace[3] = {0.0f, -100.0f, 125.0f};
constexpr uint32_t kBackground = 0x000B0E1A;
constexpr uint32_t kShipAmbient = 0x66666666;
constexpr float kLabelScale = 1.0f;
const char kFontPath[] = "Data/fonts\\font1.bmp";
constexpr int kGlyphs = 95;
constexpr int kGlyphCell = 32;

// The cell's name: the model file's base name.
std::string Label(const Cell& cell) {
    std::string name = cell.path;
    name = name.substr(name.find_last_of("/\\") + 1);
    return name.substr(0, name.find('.'));
}

// The game's font cut into glyphs, drawn the way the game's text is: additive and smooth.
struct Lettering {
    ScreenImage glyphs[kGlyphs];

    void Load() {
        for (int k = 0; k < kGlyphs; ++k) {
            ScreenImage& glyph = glyphs[k];
            glyph.colour[0] = 0.70f;
            glyph.colour[1] = 0.78f;
            glyph.colour[2] = 0.92f;
            glyph.colour[3] = 1.0f;
            glyph.Init(kLabelScale, Additive | Smooth);
            const SourceRect rect{static_cast<float>(k * (kGlyphCell + 1)), 0.0f, kGlyphCell, kGlyphCell};
            glyph.Load(kFontPath, &rect);
        }
    }
    // Closer than the game's text boxes set their cells: a label is a caption, not a line of text.
    float Advance() const { return kGlyphCell * kLabelScale * ScreenScale * 0.62f; }
    float Height() const { return kGlyphCell * kLabelScale * ScreenScale; }
    // `text` centred on x, its cells' tops at y.
    void Draw(const std::string& text, float centreX, float top) {
        float x = std::floor(centreX - Advance() * static_cast<float>(text.size()) / 2.0f);
        for (char c : text) {
            const int code = static_cast<unsigned char>(c);
            ScreenImage& glyph = glyphs[code >= 34 && code <= 126 ? code - 32 : 0];
            glyph.left = x;
            glyph.top = top;
            glyph.Build();
            glyph.Draw();
            x += Advance();
        }
    }
    void Release() {
        for (ScreenImage& glyph : glyphs) glyph.Release();
    }
};

// A point of model space through a world matrix (points are row vectors).
void ToWorld(const Matrix4& m, const float p[3], float out[3]) {
    for (int c = 0; c < 3; ++c) out[c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + m.m[3][c];
}

// Places the camera at the play camera's angle so that the whole model (every face's bounding
// sphere, through `world`) fits the frame, a little above the label line.
void FrameModel(Camera& camera, const Model* model, const Matrix4& world, float zoom) {
    if (!model || model->faceCount == 0) return;
    float low[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, high[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (uint32_t f = 0; f < model->faceCount; ++f) {
        float c[3];
        ToWorld(world, model->faces[f].centre, c);
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], c[k] - model->faces[f].radius);
            high[k] = std::max(high[k], c[k] + model->faces[f].radius);
        }
    }
    const float aim[3] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    float reach = 0.0f;
    for (uint32_t f = 0; f < model->faceCount; ++f) {
        float c[3];
        ToWorld(world, model->faces[f].centre, c);
        const float d = std::sqrt((c[0] - aim[0]) * (c[0] - aim[0]) + (c[1] - aim[1]) * (c[1] - aim[1]) +
                                  (c[2] - aim[2]) * (c[2] - aim[2]));
        reach = std::max(reach, d + model->faces[f].radius);
    }
    // The vertical field of view is 1 radian: a sphere of radius r fills it from r / sin(0.5).
    const float distance = reach / std::sin(0.5f) * 1.05f / zoom;
    const float forward[3] = {0.0f, std::sin(kCameraPitch), std::cos(kCameraPitch)};
    const float up[3] = {0.0f, std::cos(kCameraPitch), -std::sin(kCameraPitch)};
    const float lift = -0.06f * distance;   // the model sits a little high, clear of its label
    camera.SetPosition(aim[0] - forward[0] * distance + up[0] * lift, aim[1] - forward[1] * distance + up[1] * lift,
                       aim[2] - forward[2] * distance + up[2] * lift);
    camera.SetRotation(kCameraPitch, 0.0f, 0.0f);
}

// Draws the cell's model and returns its label.
std::string DrawCell(const Cell& cell, Camera& camera) {
    RenderDevice* device = GlobalRenderer.device;
    camera.SetPosition(kCameraStart[0], kCameraStart[1], kCameraStart[2]);
    camera.SetRotation(kCameraPitch, 0.0f, 0.0f);
    if (cell.look == Look::Billboard) {
        Billboard board;
        board.Init(BillboardBlended);
        board.Load(cell.path);
        board.active = 1;
        // The billboard faces the camera's angles, which framing does not change.
        board.Update();
        FrameModel(camera, board.model, board.object.matrix, cell.zoom);
        camera.Update();
        for (int i = 0; i < cell.steps; ++i) board.Update();
        board.Draw();
        std::string label = Label(cell);
        if ((board.flags & BillboardAnimated) && board.frame) {
            // Which frame of how many the animation shows now.
            int shown = 1;
            const Texture* first = board.frame;
            for (; first->previousFrame; first = first->previousFrame) ++shown;
            label += " " + std::to_string(shown) + "/" + std::to_string(first->frameCount);
        }
        board.Release();
        return label;
    }
    ShipShield shield;
    shield.Init();
    ModelInstance instance;
    instance.Init();
    if (cell.look == Look::Scenery) {
        instance.object.SetPosition(kBackdropPlace[0], kBackdropPlace[1], kBackdropPlace[2]);
    }
    instance.object.SetRotation(cell.rotation[0], cell.rotation[1], cell.rotation[2]);
    instance.Load(cell.look == Look::Shield ? "Data/models\\ship.vlf" : cell.path);
    instance.Update();
    if (instance.model && (cell.look == Look::SelfLit || cell.look == Look::Scenery)) instance.model->materialIndex = 1;
    if (cell.look == Look::Shield) {
        shield.Load(cell.path);
        shield.state = ShieldShown;
        shield.instance.object.SetRotation(cell.rotation[0], cell.rotation[1], cell.rotation[2]);
        shield.instance.Update();
        FrameModel(camera, shield.instance.model, shield.instance.object.matrix, cell.zoom);
    } else if (cell.look != Look::Scenery) {
        FrameModel(camera, instance.model, instance.object.matrix, cell.zoom);
    }
    camera.Update();
    const bool shipLight = cell.look == Look::Ship || cell.look == Look::Shield;
    if (shipLight) device->SetRenderState(RenderState::Ambient, kShipAmbient);
    instance.Draw();
    if (shipLight) device->SetRenderState(RenderState::Ambient, 0);
    shield.Draw();
    shield.Release();
    instance.Release();
    return Label(cell);
}

}  // namespace

GoldenPicture DrawModelSheet() {
    GoldenPicture sheet;
    sheet.width = kSheetCellWidth * kSheetColumns;
    sheet.height = kSheetCellHeight * kSheetRows;
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, 0);
    RenderDevice* device = GlobalRenderer.device;
    if (!device) return sheet;

    Camera* const previousCamera = CurrentCamera;
    Camera camera;
    camera.Init();
    camera.MakeCurrent();
    // The play frame's scene light; its two point lights only ever light up around shots.
    Light sun;
    sun.Create(3, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 1.0f, 1.5f, 1.5f, 1.5f, 1.0f, 1.0f, 1.0f, 0.0f, std::sqrt(FLT_MAX));
    sun.Enable();
    Lettering lettering;
    lettering.Load();

    for (int i = 0; i < kSheetColumns * kSheetRows; ++i) {
        const Cell& cell = kCells[i];
        device->Clear(1, &GlobalRenderer.clearRect, kClearTarget | kClearZBuffer, kBackground, 1.0f, 0);
        device->BeginScene();
        const std::string label = DrawCell(cell, camera);
        lettering.Draw(label, ScreenWidth / 2.0f, ScreenHeight - lettering.Height() - 3.0f);
        device->EndScene();
        ShowFrame();
        const HeadlessFrame frame = HeadlessLastFrame();
        if (!frame.pixels) continue;
        const GoldenPicture picture = PictureFrom16Bit(frame.pixels, frame.width, frame.height, frame.pitch,
                                                       frame.format == raster::PixelFormat::Rgb555);
        const int left = (i % kSheetColumns) * kSheetCellWidth, top = (i / kSheetColumns) * kSheetCellHeight;
        for (int y = 0; y < std::min(picture.height, kSheetCellHeight); ++y) {
            for (int x = 0; x < std::min(picture.width, kSheetCellWidth); ++x) {
                sheet.pixels[static_cast<size_t>(top + y) * sheet.width + left + x] =
                    picture.pixels[static_cast<size_t>(y) * picture.width + x];
            }
        }
    }

    lettering.Release();
    sun.Disable();
    if (previousCamera) {
        previousCamera->MakeCurrent();
    } else {
        CameraRegistry::Init();
    }
    return sheet;
}
