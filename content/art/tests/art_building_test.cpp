// The building blocks of the art: the 8-bit picture writer and the mesh builder.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "content/art/data_folders.h"
#include "content/art/indexed_picture.h"
#include "content/art/mesh_builder.h"
#include "content/art/tests/picture_probe.h"
#include "scene/scene_file.h"
#include "tests/support/temp_game_folder.h"

namespace {

// Six times the volume a closed mesh encloses, positive when every face's normal
// (b - a) x (c - a) points outward.
double SignedVolume(const MeshBuilder& mesh) {
    double sum = 0.0;
    for (const MeshBuilder::Face& f : mesh.Faces()) {
        const auto& a = mesh.Vertices()[static_cast<size_t>(f.a)];
        const auto& b = mesh.Vertices()[static_cast<size_t>(f.b)];
        const auto& c = mesh.Vertices()[static_cast<size_t>(f.c)];
        const ArtVec pa{a.x, a.y, a.z}, pb{b.x, b.y, b.z}, pc{c.x, c.y, c.z};
        // Each term is six times the signed volume of the tetrahedron from the origin to the face;
        // on a closed mesh the parts outside it cancel, wherever the origin lies. For a = (1,0,0),
        // b = (0,1,0), c = (0,0,1) the cross product is (1,1,1) and the term is 1, six times 1/6.
        sum += Dot(pa, Cross(pb - pa, pc - pa));
    }
    return sum;
}

}  // namespace

using ArtBuildingTest = TempGameFolder;

TEST_F(ArtBuildingTest, PictureKeepsColoursRowsAndPaddingAndReservesCyanForTransparency) {
    // 3 pixels wide: every stored row carries one byte of padding.
    RgbImage image(3, 2);
    image.At(0, 0) = HexRgb(0xFF0000);
    image.At(1, 0) = HexRgb(0x00FF00);
    image.At(2, 0) = HexRgb(0x0000FF);
    image.At(0, 1) = HexRgb(0x00FFFF);  // painted cyan is not transparency
    image.At(1, 1) = HexRgb(0x808080);
    image.MarkTransparent(2, 1);
    ASSERT_TRUE(MakeDataFolder("Data/Textures"));
    // Written with backslashes and a lower-case folder but read back with the other spelling, so
    // the test also relies on data paths ignoring both.
    ASSERT_TRUE(WritePicture("Data\\textures\\small.bmp", image));
    BmpImage read;
    read.Init();
    ASSERT_TRUE(read.Load("Data/Textures/small.bmp"));
    ASSERT_EQ(read.width, 3);
    ASSERT_EQ(read.height, 2);
    EXPECT_EQ(RgbAt(read, 0, 0), 0xFF0000u);
    EXPECT_EQ(RgbAt(read, 1, 0), 0x00FF00u);
    EXPECT_EQ(RgbAt(read, 2, 0), 0x0000FFu);
    EXPECT_EQ(RgbAt(read, 1, 1), 0x808080u);
    EXPECT_TRUE(IsKeyCyan(read, 2, 1));
    EXPECT_FALSE(IsKeyCyan(read, 0, 1));
    // The painted cyan comes back one step of blue lower, which keeps it apart from the key
    // colour.
    EXPECT_EQ(RgbAt(read, 0, 1), 0x00FFFEu);
    int cyanEntries = 0;
    for (uint32_t i = 0; i < BmpImage::kPaletteSize; ++i) {
        const PaletteEntry& entry = read.palette[i];
        cyanEntries += entry.red == 0 && entry.green == 255 && entry.blue == 255;
    }
    EXPECT_EQ(cyanEntries, 1);
    EXPECT_EQ(PlainLayoutProblem(read, static_cast<long>(ReadFile("Data/Textures/small.bmp").size())), "");
    read.Release();
}

TEST_F(ArtBuildingTest, PictureWithManyColoursStaysClose) {
    // A smooth two-way gradient needs far more than 256 colours; the reduction keeps each pixel
    // within a few steps of what was painted.
    RgbImage image(200, 100);
    for (int y = 0; y < 100; ++y) {
        // Dividing by 199 and 99 makes the last column and row reach exactly 1.0. The 200 x 100
        // pixels all differ in colour, 20,000 in all.
        for (int x = 0; x < 200; ++x) image.At(x, y) = Rgb{x / 199.0f, y / 99.0f, 0.5f};
    }
    ASSERT_TRUE(MakeDataFolder("Data/Textures"));
    ASSERT_TRUE(WritePicture("Data/Textures/gradient.bmp", image));
    BmpImage read;
    read.Init();
    ASSERT_TRUE(read.Load("Data/Textures/gradient.bmp"));
    int worst = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            const uint32_t c = RgbAt(read, x, y);
            // Red is compared with the painted value rounded to 8 bits: at x = 100 that is 100 /
            // 199 * 255 = 128.1, so 128. Green follows on the next line; blue is not checked.
            worst = std::max(worst, std::abs(static_cast<int>(c >> 16) - static_cast<int>(std::lround(x / 199.0 * 255))));
            worst = std::max(worst, std::abs(static_cast<int>((c >> 8) & 255) - static_cast<int>(std::lround(y / 99.0 * 255))));
        }
    }
    EXPECT_LE(worst, 24);
    read.Release();
}

TEST_F(ArtBuildingTest, WritingIntoAMissingOrBlockedFolderFails) {
    RgbImage image(4, 4);
    EXPECT_FALSE(WritePicture("Data/nowhere/x.bmp", image));
    // With a plain file named Data in the way, no folder can be made below it.
    WriteFile("Data", "a file where a folder should be");
    EXPECT_FALSE(MakeDataFolder("Data/Textures"));
    EXPECT_FALSE(MakeDataFolder("../outside"));
}

// One part to build and the exact number of triangles it must produce. build is a plain function
// pointer, so the lambdas in the table cannot capture anything.
struct PartCase {
    const char* name;
    void (*build)(MeshBuilder&);
    int faces;
};

// The first number is 0 at both ends, so the profile meets the axis there and the turned part
// closes without caps.
const LathePoint kPill[] = {{0.0f, -1.0f, 0.0f}, {1.0f, -0.5f, 0.3f}, {1.0f, 0.5f, 0.7f}, {0.0f, 1.0f, 1.0f}};
const float kTriangle[][2] = {{0.0f, 0.0f}, {2.0f, 0.0f}, {1.0f, 1.5f}};

// Face counts follow from the shape. The four-point lathe with 8 sides has a fan of 8 triangles at
// each end and 8 quads between, 8 + 16 + 8 = 32; with 6 sides it is 6 + 12 + 6 = 24. The extruded
// triangle has two caps and three two-triangle sides, 8. Mirrored frames reverse the winding,
// which the builder has to undo.
const PartCase kParts[] = {
    {"lathe", [](MeshBuilder& m) { m.AddLathe(kPill, 4, 8, 1, PartFrame()); }, 8 + 16 + 8},
    {"lathe laid along z", [](MeshBuilder& m) { m.AddLathe(kPill, 4, 6, 1, PartFrame().Turned(1.5708f, 0, 0)); }, 24},
    {"flat lathe", [](MeshBuilder& m) { m.SetFlat(true), m.AddLathe(kPill, 4, 8, 1, PartFrame()); }, 32},
    {"squashed sphere", [](MeshBuilder& m) { m.AddSphere(5, 8, 1, PartFrame::At({1, 2, 3}, {3, 0.5f, 1})); }, 64},
    {"mirrored sphere", [](MeshBuilder& m) { m.AddSphere(3, 6, 1, PartFrame::At({}, {-1, 1, 1})); }, 24},
    {"sphere in bands", [](MeshBuilder& m) { m.AddSphere(4, 8, 1, PartFrame(), {}, nullptr, 4); }, 48},
    {"box", [](MeshBuilder& m) { m.AddBox({1, 2, 3}, 1, PartFrame().Turned(0.3f, 0.2f, 0.1f)); }, 12},
    {"extrusion", [](MeshBuilder& m) { m.AddExtrusion(kTriangle, 3, 0.5f, 1, PartFrame()); }, 8},
    {"mirrored extrusion", [](MeshBuilder& m) { m.AddExtrusion(kTriangle, 3, 0.5f, 1, PartFrame::At({}, {-1, 1, 1})); }, 8},
};

TEST(MeshBuilderTest, EveryPartIsClosedWithItsFacesTurnedOutward) {
    for (const PartCase& part : kParts) {
        MeshBuilder mesh;
        part.build(mesh);
        EXPECT_EQ(mesh.FaceCount(), part.faces) << part.name;
        EXPECT_GT(SignedVolume(mesh), 0.0) << part.name;
        // Every face, turned outward, points away from the part's middle.
        ArtVec middle;
        // The average of the vertices lies inside the part because these parts are all convex; for
        // a hollow or bent part the test below would not hold.
        for (const auto& v : mesh.Vertices()) middle = middle + ArtVec{v.x, v.y, v.z} * (1.0f / mesh.Vertices().size());
        for (const MeshBuilder::Face& f : mesh.Faces()) {
            const auto& a = mesh.Vertices()[static_cast<size_t>(f.a)];
            const auto& b = mesh.Vertices()[static_cast<size_t>(f.b)];
            const auto& c = mesh.Vertices()[static_cast<size_t>(f.c)];
            const ArtVec pa{a.x, a.y, a.z}, pb{b.x, b.y, b.z}, pc{c.x, c.y, c.z};
            const ArtVec centre = (pa + pb + pc) * (1.0f / 3.0f);
            // The total volume could stay positive with one face reversed, so each face is tested
            // alone. The strict comparison also rejects a face without area.
            EXPECT_GT(Dot(Cross(pb - pa, pc - pa), centre - middle), 0.0f) << part.name;
        }
    }
}

TEST(MeshBuilderTest, FlatPartsShareNoPositionBetweenFaces) {
    MeshBuilder mesh;
    mesh.SetFlat(true);
    mesh.AddSphere(4, 6, 1, PartFrame::At({}, {2, 2, 2}));
    std::set<std::tuple<float, float, float>> positions;
    for (const MeshBuilder::Face& f : mesh.Faces()) {
        for (int index : {f.a, f.b, f.c}) {
            const auto& v = mesh.Vertices()[static_cast<size_t>(index)];
            // Compared as the file stores them: six decimals.
            const auto key = std::make_tuple(std::round(v.x * 1e6f), std::round(v.y * 1e6f), std::round(v.z * 1e6f));
            // insert reports false for a key already present, so a corner at the same place in two
            // faces fails even when each face has its own vertex entry.
            EXPECT_TRUE(positions.insert(key).second);
        }
    }
}

TEST_F(ArtBuildingTest, WrittenModelDropsUnusedVerticesAndNamesItsTextures) {
    MeshBuilder mesh;
    const int first = mesh.Texture("one.bmp");
    EXPECT_EQ(mesh.Texture("two.bmp"), first + 1);
    EXPECT_EQ(mesh.Texture("one.bmp"), first);
    mesh.AddVertex({9, 9, 9}, 0, 0);  // used by no face
    const int a = mesh.AddVertex({0, 0, 0}, 0, 0), b = mesh.AddVertex({1, 0, 0}, 1, 0), c = mesh.AddVertex({0, 1, 0}, 0, 1);
    // As listed, a, b, c give a normal of +z, but the last argument asks for -z, so the builder
    // has to reverse the order.
    mesh.AddTriangle(a, b, c, first + 1, {0, 0, -1});
    mesh.AddTriangle(a, b, b, first, {0, 0, 1});  // no area: dropped
    ASSERT_TRUE(MakeDataFolder("Data/Models"));
    ASSERT_TRUE(mesh.Write("Data/models\\tiny.vlf"));
    SceneFile file;
    file.Init();
    ASSERT_TRUE(file.Read("Data/Models/tiny.vlf"));
    ASSERT_EQ(file.chunkCount, 1u);
    const ModelPayload& model = file.chunks[0].model;
    EXPECT_STREQ(file.chunks[0].keyword, "model");
    EXPECT_EQ(model.vertexCount, 3u);
    ASSERT_EQ(model.faceCount, 1u);
    // Slot 0 holds "none", so one.bmp is 1 and two.bmp is 2. one.bmp keeps its slot although its
    // only face was dropped.
    EXPECT_EQ(model.faces[0].texture, 2);
    ASSERT_EQ(model.textureCount, 3u);
    EXPECT_STREQ(model.textureNames.Name(0), "none");
    EXPECT_STREQ(model.textureNames.Name(2), "two.bmp");
    // Turned toward -z: the normal (b - a) x (c - a) has a negative z.
    const ChunkVertex* v[3] = {&model.vertices[model.faces[0].vertex[0]], &model.vertices[model.faces[0].vertex[1]],
                               &model.vertices[model.faces[0].vertex[2]]};
    const ArtVec n = Cross(ArtVec{v[1]->x - v[0]->x, v[1]->y - v[0]->y, v[1]->z - v[0]->z},
                           ArtVec{v[2]->x - v[0]->x, v[2]->y - v[0]->y, v[2]->z - v[0]->z});
    EXPECT_LT(n.z, 0.0f);
    file.Release();
}
