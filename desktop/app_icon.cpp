// Draws the game's icon with its own renderer: an octo alien from the Data folder, on the headless
// display, in every size the desktop's icon theme looks for.
//
//   quorvik_icon GAME_FOLDER OUTPUT_FOLDER NAME
//
// writes OUTPUT_FOLDER/<n>x<n>/apps/NAME.png for each size. The renderer takes its display choice
// from "Data/Setup.vlf", which belongs to the player, so the icon's own choice lies in a scratch
// folder that serves as the player's root while the game folder is only read.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files/data_path.h"
#include "platform/graphics/display_device.h"
#include "platform/graphics/graphics_constants.h"
#include "platform/graphics/headless/headless_display.h"
#include "platform/graphics/png_file.h"
#include "platform/window/window.h"
#include "render/camera.h"
#include "render/light.h"
#include "render/model_instance.h"
#include "render/render_globals.h"
#include "render/renderer.h"
#include "scene/model.h"
#include "scene/setup_file.h"
#include "scene/scene_services.h"

namespace {
constexpr int kFrameWidth = 1024;   // drawn large and scaled down, so every size is smooth
constexpr int kFrameHeight = 768;
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
const char kModelPath[] = "Data/models\\octo.vlf";
constexpr float kFacePlayer = 3.141f;  // the turn that faces an alien to the player
constexpr float kPitch = -0.35f;       // seen a little from above
constexpr uint32_t kBlack = 0x00000000;
constexpr uint32_t kWhite = 0x00FFFFFF;

// Premultiplied red, green, blue and opacity, each 0..1, row by row.
using Rgba = std::vector<float>;

bool WriteIconSetup() {
    if (!MakeDataFolders("Data")) return false;
    char why[128];
    const SetupRecord record = SetupRecord::ForMode(kHalDeviceGuid, 1, kFrameWidth, kFrameHeight);
    if (WriteSetupFile(record, kSetupFilePath, why, sizeof why)) return true;
    std::fprintf(stderr, "quorvik_icon: %s could not be written: %s\n", kSetupFilePath, why);
    return false;
}

MessageResult IconProcedure(WindowHandle window, uint32_t message, MessageWord wParam, MessageLong lParam) {
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

// The camera at the icon's angle, far enough for the model's bounding sphere to fill the frame's
// height (the vertical field of view is 1 radian).
void Frame(Camera& camera, const ModelInstance& alien) {
    const Model* model = alien.model;
    float centre[3] = {};
    for (uint32_t f = 0; f < model->faceCount; ++f) {
        for (int k = 0; k < 3; ++k) centre[k] += model->faces[f].centre[k] / static_cast<float>(model->faceCount);
    }
    float reach = 0.0f;
    for (uint32_t f = 0; f < model->faceCount; ++f) {
        const float* c = model->faces[f].centre;
        const float d = std::hypot(c[0] - centre[0], c[1] - centre[1], c[2] - centre[2]);
        reach = std::max(reach, d + model->faces[f].radius);
    }
    // The sphere is loose around the alien: a little closer fills the icon better without cutting it.
    const float distance = reach / std::sin(0.5f) * 0.93f;
    camera.SetPosition(centre[0], centre[1] - std::sin(kPitch) * distance, centre[2] - std::cos(kPitch) * distance);
    camera.SetRotation(kPitch, 0.0f, 0.0f);
    camera.Update();
}

// One frame of the alien over `background`, its centre square as colours 0..1.
std::vector<float> Draw(ModelInstance& alien, uint32_t background) {
    RenderDevice* device = GlobalRenderer.device;
    device->Clear(1, &GlobalRenderer.clearRect, kClearTarget | kClearZBuffer, background, 1.0f, 0);
    device->BeginScene();
    alien.Draw();
    device->EndScene();
    ShowFrame();
    const HeadlessFrame frame = HeadlessLastFrame();
    std::vector<float> square;
    if (!frame.pixels || frame.height < kFrameHeight || frame.width < kFrameWidth) return square;
    const bool rgb555 = frame.format == raster::PixelFormat::Rgb555;
    const int left = (kFrameWidth - kFrameHeight) / 2;
    square.reserve(static_cast<size_t>(kFrameHeight) * kFrameHeight * 3);
    for (int y = 0; y < kFrameHeight; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(frame.pixels) + static_cast<size_t>(y) * frame.pitch;
        for (int x = left; x < left + kFrameHeight; ++x) {
            const uint16_t p = reinterpret_cast<const uint16_t*>(row)[x];
            const int greenBits = rgb555 ? 5 : 6;
            const int red = rgb555 ? (p >> 10) & 31 : p >> 11;
            const int green = (p >> 5) & ((1 << greenBits) - 1);
            square.push_back(static_cast<float>(red) / 31.0f);
            square.push_back(static_cast<float>(green) / static_cast<float>((1 << greenBits) - 1));
            square.push_back(static_cast<float>(p & 31) / 31.0f);
        }
    }
    return square;
}

// Opacity from the difference between the frames over black and over white: the model covers a
// pixel where both agree. Over black, the colour is already multiplied by its opacity.
Rgba Combine(const std::vector<float>& overBlack, const std::vector<float>& overWhite) {
    Rgba picture;
    picture.reserve(overBlack.size() / 3 * 4);
    for (size_t i = 0; i + 2 < overBlack.size(); i += 3) {
        float seen = 0.0f;
        for (int c = 0; c < 3; ++c) seen += overWhite[i + c] - overBlack[i + c];
        const float opacity = std::clamp(1.0f - seen / 3.0f, 0.0f, 1.0f);
        for (int c = 0; c < 3; ++c) picture.push_back(std::min(overBlack[i + c], opacity));
        picture.push_back(opacity);
    }
    return picture;
}

// Scales a square of `from` pixels a side to `to` (not larger): each new pixel is the average of
// the area of the old ones it covers, along rows and then along columns.
Rgba Shrink(const Rgba& picture, int from, int to) {
    const double step = static_cast<double>(from) / to;
    auto pass = [&](const Rgba& source, int width, int height, bool alongRows) {
        const int outWidth = alongRows ? to : width, outHeight = alongRows ? height : to;
        Rgba out(static_cast<size_t>(outWidth) * outHeight * 4, 0.0f);
        for (int line = 0; line < (alongRows ? height : width); ++line) {
            for (int i = 0; i < to; ++i) {
                const double start = i * step, end = start + step;
                for (int j = static_cast<int>(start); j < from && j < end; ++j) {
                    const double weight = (std::min<double>(end, j + 1) - std::max<double>(start, j)) / step;
                    const size_t in = alongRows ? (static_cast<size_t>(line) * width + j) : (static_cast<size_t>(j) * width + line);
                    const size_t at = alongRows ? (static_cast<size_t>(line) * outWidth + i) : (static_cast<size_t>(i) * outWidth + line);
                    for (int c = 0; c < 4; ++c) out[at * 4 + c] += static_cast<float>(weight) * source[in * 4 + c];
                }
            }
        }
        return out;
    };
    return pass(pass(picture, from, from, true), to, from, false);
}

bool WriteIcon(const Rgba& picture, int size, const std::string& path) {
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0; i + 3 < picture.size(); i += 4) {
        const float opacity = picture[i + 3];
        for (int c = 0; c < 3; ++c) {
            const float colour = opacity > 0.0f ? std::min(picture[i + c] / opacity, 1.0f) : 0.0f;
            bytes.push_back(static_cast<uint8_t>(std::lround(colour * 255.0f)));
        }
        bytes.push_back(static_cast<uint8_t>(std::lround(opacity * 255.0f)));
    }
    return WritePngFileRgba(path.c_str(), bytes.data(), size, size);
}

// Draws the alien twice and writes every size; false, said on stderr, on any failure.
bool DrawIcons(const std::string& output, const std::string& name) {
    HeadlessResetDisplay();
    WindowClass windowClass;
    windowClass.procedure = IconProcedure;
    windowClass.className = "Quorvik Icon";
    if (RegisterWindowClass(windowClass) == 0) return false;
    WindowHandle window = CreateAppWindow(0, windowClass.className, "Quorvik", kWindowStylePopup | kWindowStyleVisible,
                                          0, 0, kFrameWidth, kFrameHeight, nullptr, nullptr, nullptr);
    const int32_t code = window ? CreateRender(window) : -1;
    bool ok = code == kRenderOk;
    if (!ok) std::fprintf(stderr, "quorvik_icon: the renderer did not start (code %d)\n", code);
    if (ok) {
        SetUpSceneServices();
        Camera camera;
        camera.Init();
        camera.MakeCurrent();
        // The play frame's scene light.
        Light sun;
        sun.Create(3, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 1.0f, 1.5f, 1.5f, 1.5f, 1.0f, 1.0f, 1.0f, 0.0f,
                   std::sqrt(FLT_MAX));
        sun.Enable();
        ModelInstance alien;
        alien.Init();
        alien.object.SetRotation(0.0f, kFacePlayer, 0.0f);
        ok = alien.Load(kModelPath) && alien.model && alien.model->faceCount > 0;
        if (!ok) std::fprintf(stderr, "quorvik_icon: cannot load %s\n", kModelPath);
        if (ok) {
            alien.Update();
            Frame(camera, alien);
            const std::vector<float> overBlack = Draw(alien, kBlack), overWhite = Draw(alien, kWhite);
            ok = !overBlack.empty() && overBlack.size() == overWhite.size();
            const Rgba picture = ok ? Combine(overBlack, overWhite) : Rgba();
            for (int size : kSizes) {
                if (!ok) break;
                const std::string folder = output + "/" + std::to_string(size) + "x" + std::to_string(size);
                mkdir(output.c_str(), 0755);
                mkdir(folder.c_str(), 0755);
                mkdir((folder + "/apps").c_str(), 0755);
                const std::string path = folder + "/apps/" + name + ".png";
                ok = WriteIcon(Shrink(picture, kFrameHeight, size), size, path);
                if (!ok) std::fprintf(stderr, "quorvik_icon: cannot write %s\n", path.c_str());
            }
        }
        alien.Release();
        sun.Disable();
    }
    ReleaseSceneServices();
    ReleaseRender();
    ReleaseWindowSystem();
    return ok;
}

std::string Absolute(const char* path) {
    if (path[0] == '/') return path;
    char here[4096];
    return getcwd(here, sizeof here) ? std::string(here) + "/" + path : std::string(path);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s GAME_FOLDER OUTPUT_FOLDER NAME\n", argv[0]);
        return 2;
    }
    const std::string game = Absolute(argv[1]), output = Absolute(argv[2]);
    char pattern[] = "/tmp/quorvik-icon-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("quorvik_icon: scratch folder");
        return 1;
    }
    const bool ok = SetDataRoots(game.c_str(), pattern) && WriteIconSetup() && DrawIcons(output, argv[3]);
    char setup[kMaxDataPath];
    if (ResolveDataPath(kSetupFilePath, setup, sizeof setup)) unlink(setup);
    rmdir((std::string(pattern) + "/Data").c_str());
    rmdir(pattern);
    return ok ? 0 : 1;
}
