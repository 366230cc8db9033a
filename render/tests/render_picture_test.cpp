// Golden pictures drawn headless through the real device: one table of {name, size, scene}, each
// row its own test comparing with golden/<name>.png. Record with QUORVIK_RECORD_GOLDEN=1.
#include <string>

#include "math/material_list.h"
#include "render/billboard.h"
#include "render/camera.h"
#include "render/light.h"
#include "render/model_instance.h"
#include "render/screen_image.h"
#include "render/tests/render_fixture.h"
#include "scene/lens_flare.h"

namespace {
// Helpers shared by the scenes below. They are public, and Frame is made public again, because the
// scenes are plain functions outside the class.
class RenderPictureTest : public RenderFixture {
public:
    using RenderFixture::Frame;

    // A cube of six two-coloured faces (palette 1 and 2 in a checker) around the origin.
    static void WriteCube(const char* path) {
        // Each face gets four vertices of its own, 24 in all, since a corner shared by three faces
        // needs different texture coordinates on each.
        std::vector<FixtureVertex> v;
        std::vector<FixtureFace> f;
        const float s = 1.0f;
        // Each face: four corners (counter-clockwise seen from outside in a left-handed frame).
        const float faces[6][4][3] = {
            {{-s, -s, -s}, {-s, s, -s}, {s, s, -s}, {s, -s, -s}},   // front (-z)
            {{s, -s, s}, {s, s, s}, {-s, s, s}, {-s, -s, s}},       // back
            {{-s, -s, s}, {-s, s, s}, {-s, s, -s}, {-s, -s, -s}},   // left
            {{s, -s, -s}, {s, s, -s}, {s, s, s}, {s, -s, s}},       // right
            {{-s, s, -s}, {-s, s, s}, {s, s, s}, {s, s, -s}},       // top
            {{-s, -s, s}, {-s, -s, -s}, {s, -s, -s}, {s, -s, s}},   // bottom
        };
        const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        for (int i = 0; i < 6; ++i) {
            // Index of this face's first vertex. For face 2 it is 8, giving triangles 8, 9, 10 and
            // 10, 11, 8.
            const int b = static_cast<int>(v.size());
            for (int k = 0; k < 4; ++k) v.push_back({faces[i][k][0], faces[i][k][1], faces[i][k][2], uv[k][0], uv[k][1]});
            f.push_back({b, b + 1, b + 2, 1});
            f.push_back({b + 2, b + 3, b, 1});
        }
        // The faces use entry 1, so a scene must write checker.bmp with WriteChecker before it
        // loads the cube.
        WriteModelFile(path, v, f, {"none", "checker.bmp"});
    }
    static void WriteChecker(const char* path, uint32_t a, uint32_t b) {
        // One palette index per pixel. Halving x and y makes cells of 2 x 2 pixels: the cell at
        // (0, 0) gets index 2, colour b, and the one at (2, 0) gets index 1, colour a.
        std::vector<uint8_t> pixels(64);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) pixels[static_cast<size_t>(y * 8 + x)] = ((x / 2 + y / 2) & 1) ? 1 : 2;
        WriteBytes(path, BmpBytes(8, 8, pixels, {0, a, b}));
    }
    // MakeCurrent has to come before Update, because only the current camera's update sends the
    // view to the device.
    void LookFrom(float x, float y, float z, float pitch) {
        camera.Init();
        camera.MakeCurrent();
        camera.SetPosition(x, y, z);
        camera.SetRotation(pitch, 0, 0);
        camera.Update();
    }
    // A member instead of a local, so the current camera outlives LookFrom.
    Camera camera;
};

// The name labels the test and also picks its golden file. The scene is a plain function pointer,
// so its lambda can capture nothing and reaches the fixture through its argument.
struct Case {
    const char* name;
    int width, height;
    void (*scene)(RenderPictureTest& test);
};

const Case kCases[] = {
    {"lit_textured_model", 96, 72, [](RenderPictureTest& t) {
         t.WriteChecker("Data/textures/checker.bmp", 0xE0C040, 0x3060C0);
         t.WriteCube("Data/models/cube.vlf");
         // From 2.5 up and 5 back the angle down to the origin is atan(2.5 / 5), about 0.46, so
         // this pitch aims almost at the cube's centre.
         t.LookFrom(0, 2.5f, -5, -0.45f);
         Light light;
         light.Create(3, 0, 0, 0, 0.5f, -1, 1, 1.2f, 1.2f, 1.2f, 0, 0, 0, 0, 0);
         light.Enable();
         // Gives faces turned away from the light a dim grey instead of black.
         GlobalRenderer.device->SetRenderState(RenderState::Ambient, 0x00202020);
         ModelInstance cube;
         cube.Init();
         cube.Load("Data/models/cube.vlf");
         cube.object.SetRotation(0, 0.6f, 0);
         // Rotation is set first so that this update builds it into the matrix.
         cube.Update();
         t.Frame([&] { cube.Draw(); });
         GlobalRenderer.device->SetRenderState(RenderState::Ambient, 0);   // the play frame sets it back too
         cube.Release();
     }},
    {"blended_billboard", 64, 48, [](RenderPictureTest& t) {
         t.WriteChecker("Data/textures/checker.bmp", 0x802000, 0x004080);
         t.WriteCube("Data/models/cube.vlf");   // behind: the billboard adds onto it
         t.LookFrom(0, 0, -6, 0);
         ModelInstance cube;
         cube.Init();
         cube.Load("Data/models/cube.vlf");
         cube.object.SetPosition(0.8f, 0, 2);
         cube.Update();
         Billboard board;
         board.Init(BillboardBlended);
         board.Load("Data/models/cube.vlf");   // its first face: a self-lit square facing the eye
         board.object.SetPosition(-0.6f, 0.3f, 0);
         board.Update();
         // The order matters: blending adds to what is already in the frame, so the cube has to be
         // drawn before the board.
         t.Frame([&] {
             cube.Draw();
             board.Draw();
         });
         cube.Release();
         board.Release();
     }},
    {"tiled_640x480_picture", 640, 480, [](RenderPictureTest& t) {
         // 640 is cut into 256, 256, 128 and 480 into 256, 128, 64, 32, so this picture exercises
         // 12 tiles of differing sizes, and a misplaced seam would show in the pattern.
         WritePatternBmp("Data/title.bmp", 640, 480);
         ScreenImage title;
         title.Init(1.0f, 0);
         title.Load("Data/title.bmp", nullptr);
         // Needs the layout corners that Load made; left and top keep their default of 0, the
         // screen's corner.
         title.Build();
         t.Frame([&] { title.Draw(); });
         title.Release();
     }},
    {"lens_flare_line", 320, 240, [](RenderPictureTest& t) {
         std::vector<uint8_t> ring(16 * 16, 0);
         for (int y = 0; y < 16; ++y)
             for (int x = 0; x < 16; ++x) {
                 // Distances are in half pixels from the centre at 7.5, which keeps them whole.
                 // Below 100 is within 5 pixels, below 225 within 7.5. In row 7, x = 0 gives 226
                 // and falls outside, while x = 1 gives 170 and lies in the ring.
                 const int dx = 2 * x - 15, dy = 2 * y - 15, d = dx * dx + dy * dy;
                 ring[static_cast<size_t>(y * 16 + x)] = d < 100 ? 2 : d < 225 ? 1 : 3;
             }
         WriteBytes("Data/flares/ring.bmp", BmpBytes(16, 16, ring, {0, 0x606060, 0xC0C0C0, 0x00FFFF}));
         WriteLensFlareFile("Data/Lens Flares/f.vlf", 4,
                            {{1.0f, 1.0f, 1.0f, 0.9f, 0.6f, 1.0f, "Data\\flares\\ring.bmp"},
                             {0.5f, 0.5f, 0.4f, 0.6f, 1.0f, 1.0f, "Data\\flares\\ring.bmp"},
                             {-0.3f, 0.8f, 0.8f, 0.4f, 1.0f, 0.8f, "Data\\flares\\ring.bmp"},
                             {-1.0f, 1.5f, 0.5f, 1.0f, 0.5f, 0.5f, "Data\\flares\\ring.bmp"}});
         t.LookFrom(0, 0, -10, 0);
         LensFlare flare;
         flare.Init();
         flare.Load("Data/Lens Flares\\f.vlf");
         flare.Update(-4.0f, 2.5f, 5.0f);
         t.Frame([&] { flare.Draw(); });
         flare.Release();
     }},
};

// Test listings show a case by its name.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The fixture already descends from the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second base.
class RenderGoldenTest : public RenderPictureTest, public ::testing::WithParamInterface<Case> {};

TEST_P(RenderGoldenTest, MatchesItsGoldenPicture) {
    const Case& c = GetParam();
    // The window takes the scene's size, so the back buffer matches the golden picture pixel for
    // pixel. A failed start stops the test before a scene can use the device.
    ASSERT_EQ(StartRenderer(c.width, c.height), 0);
    c.scene(*this);
    // Every scene doubles as a check that its drawing put the states back, including the ambient
    // light the first one changes.
    ExpectDefaultStates(c.name);
    // The scene has released its objects by now; the picture comes from the back buffer, which the
    // renderer still holds.
    EXPECT_EQ(CompareWithGolden(std::string("render/tests/golden/") + c.name + ".png", Picture()), "");
}

// Each row of kCases becomes a separate test, so one failing picture does not hide the others.
INSTANTIATE_TEST_SUITE_P(Scenes, RenderGoldenTest, ::testing::ValuesIn(kCases), GoldenCaseName());
}  // namespace
