// The generated art read back file by file with the game's own readers (scene files and .bmp
// pictures): every file present and well formed, and the limits the game's loaders and gameplay
// rely on kept. content/check/ goes on to build the game's resources from them.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/art/art_vec.h"
#include "content/art/model_set.h"
#include "content/art/tests/picture_probe.h"
#include "content/generators.h"
#include "platform/files/data_path.h"
#include "scene/scene_file.h"
#include "tests/support/temp_game_folder.h"

namespace {

// Runs the four generators in the current working folder. Their results are stored before they are
// combined, so a failure in one does not keep the others from running.
bool GenerateArt() {
    mkdir("Data", 0755);
    const bool models = GenerateModels(), pictures = GeneratePictures(), fonts = GenerateFonts(),
               flares = GenerateLensFlares();
    return models && pictures && fonts && flares;
}

// False both for a path that cannot be resolved and for one with nothing on the disk.
bool Exists(const std::string& dataPath) {
    char host[kMaxDataPath];
    struct stat info;
    return ResolveDataPath(dataPath.c_str(), host, sizeof host) && stat(host, &info) == 0;
}

// The companion animation file the texture registry looks for beside a picture.
std::string CompanionOf(const std::string& picture) { return picture.substr(0, picture.size() - 6) + ".vlf"; }

// Gives -1 when the file cannot be opened, which no real length equals.
long FileLength(const std::string& dataPath) {
    FILE* file = OpenDataFile(dataPath.c_str(), "rb");
    if (!file) return -1;
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fclose(file);
    return length;
}

// Loads a picture of the Data folder through the game's reader and checks its plain layout.
void LoadPicture(const std::string& path, BmpImage& picture) {
    picture.Init();
    // A fatal assertion leaves just this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well. The caller also releases the picture.
    ASSERT_TRUE(picture.Load(path.c_str())) << path;
    EXPECT_EQ(PlainLayoutProblem(picture, FileLength(path)), "") << path;
}

// Checks a picture a model or flare names: a plain .bmp of at most 256 × 256.
void ExpectTexture(const std::string& path, const std::string& owner) {
    SCOPED_TRACE(owner + " names " + path);
    BmpImage picture;
    ASSERT_NO_FATAL_FAILURE(LoadPicture(path, picture));
    EXPECT_LE(picture.width, 256) << path;
    EXPECT_LE(picture.height, 256) << path;
    picture.Release();
}

// How a model's winding is checked: a Closed one by its signed volume, a Sheet, which encloses
// nothing, by the direction of each face.
enum class Shape { Closed, Sheet };

// Limits for one generated model, both ends included. The width is the distance between the
// smallest and largest x of its vertices.
struct ModelRule {
    const char* path;
    int maxFaces;
    Shape shape;
    float minAcross, maxAcross;  // width along x, in world units (alien columns stand 10 apart)
};

const ModelRule kModels[] = {
    {"Data/models\\ship.vlf", kMaxBurstFaces, Shape::Closed, 7.0f, 9.5f},
    {"Data/models\\shipshield.vlf", kMaxShieldFaces, Shape::Closed, 10.0f, 13.0f},
    {"Data/models\\Laser.vlf", 1000, Shape::Closed, 0.3f, 2.0f},
    {"Data/models\\Laser2.vlf", 1000, Shape::Closed, 0.3f, 2.0f},
    {"Data/models\\SuperPlasma.vlf", 1000, Shape::Closed, 1.0f, 3.0f},
    {"Data/models\\Shield.vlf", kMaxBurstFaces, Shape::Closed, 8.0f, 14.0f},
    {"Data/models\\Backdrop.vlf", 1000, Shape::Sheet, 450.0f, 700.0f},
    {"Data/models\\Earth.vlf", 4000, Shape::Closed, 60.0f, 140.0f},
    {"Data/models\\squid.vlf", kMaxBurstFaces, Shape::Closed, 6.0f, 9.0f},
    {"Data/models\\face.vlf", kMaxBurstFaces, Shape::Closed, 6.0f, 9.0f},
    {"Data/models\\legs.vlf", kMaxBurstFaces, Shape::Closed, 6.0f, 9.0f},
    {"Data/models\\scorpion.vlf", kMaxBurstFaces, Shape::Closed, 6.0f, 9.0f},
    {"Data/models\\octo.vlf", kMaxBurstFaces, Shape::Closed, 6.0f, 9.0f},
    {"Data/Models\\ExtraShipCap.vlf", 1000, Shape::Closed, 2.5f, 5.0f},
    {"Data/Models\\PowerMeterCap.vlf", 1000, Shape::Closed, 2.5f, 5.0f},
    {"Data/Models\\ShieldCap.vlf", 1000, Shape::Closed, 2.5f, 5.0f},
    {"Data/Models\\GenericCap.vlf", 1000, Shape::Closed, 2.5f, 5.0f},
    {"Data/billboards\\Explosion1.vlf", 2, Shape::Sheet, 8.0f, 20.0f},
    {"Data/billboards\\particle01.vlf", 2, Shape::Sheet, 0.5f, 3.0f},
};

struct PictureRule {
    const char* path;
    int width, height;  // 0: any up to 256
};

// The font strips hold 95 cells of 32 pixels with 94 gaps of one pixel: 95 * 32 + 94 = 3134.
// PowerUp.bmp stacks six rows of 32 pixels, 192 in all.
const PictureRule kPictures[] = {
    {"Data\\Textures\\Halvenor.bmp", 640, 480},  {"Data\\Textures\\Tesselkin.bmp", 640, 480},
    {"Data\\Textures\\TitleScreen.bmp", 640, 480}, {"Data\\Textures\\ExtraShip.bmp", 32, 32},
    {"Data\\Textures\\PowerUp.bmp", 256, 192},   {"Data/fonts\\font1.bmp", 3134, 32},
    {"Data/fonts\\font2.bmp", 3134, 32},
};

// Every file below a host folder, by path, with its bytes.
void CollectFiles(const std::string& folder, std::map<std::string, std::string>& files) {
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened adds nothing, so the caller has to check that files were
    // found at all.
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Following these two entries would make the recursion run round in the same folders.
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        struct stat info;
        if (stat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            // All levels share one map. It is sorted by path, so the order in which readdir lists
            // entries does not matter.
            CollectFiles(path, files);
        } else {
            std::string bytes;
            if (FILE* f = std::fopen(path.c_str(), "rb")) {
                char buffer[65536];
                size_t n;
                while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
                std::fclose(f);
            }
            files[path] = bytes;
        }
    }
    closedir(dir);
}

}  // namespace

using GeneratedArtTest = TempGameFolder;

TEST_F(GeneratedArtTest, ModelsAreWellFormedAndKeepTheirLimits) {
    ASSERT_TRUE(GenerateArt());
    for (const ModelRule& rule : kModels) {
        SCOPED_TRACE(rule.path);
        SceneFile file;
        file.Init();
        ASSERT_TRUE(file.Read(rule.path));
        // chunks[0] is read below through its model member, so the count and the keyword are
        // asserted first.
        ASSERT_EQ(file.chunkCount, 1u);
        ASSERT_STREQ(file.chunks[0].keyword, "model");
        const ModelPayload& model = file.chunks[0].model;
        EXPECT_GT(model.faceCount, 0u);
        EXPECT_LE(model.faceCount, static_cast<uint32_t>(rule.maxFaces));
        // With 65536 vertices the largest index is 65535, the most that 16 bits can hold.
        EXPECT_LE(model.vertexCount, 65536u);
        // Entry 0 of the name table is no texture, so one real texture makes a count of 2, and the
        // limit below is compared with the count less one.
        ASSERT_GE(model.textureCount, 2u);
        EXPECT_LE(model.textureCount - 1, static_cast<uint32_t>(kMaxModelTextures));
        std::vector<bool> used(model.vertexCount, false);
        std::set<int> groups;
        double volume = 0.0;
        for (uint32_t f = 0; f < model.faceCount; ++f) {
            const ChunkFace& face = model.faces[f];
            ArtVec p[3];
            for (int k = 0; k < 3; ++k) {
                // These checks have to be fatal, because the index is used to reach into two
                // arrays right after them.
                ASSERT_GE(face.vertex[k], 0);
                ASSERT_LT(static_cast<uint32_t>(face.vertex[k]), model.vertexCount);
                used[static_cast<size_t>(face.vertex[k])] = true;
                const ChunkVertex& v = model.vertices[face.vertex[k]];
                p[k] = {v.x, v.y, v.z};
            }
            ASSERT_GE(face.texture, 1) << "every face is textured";
            ASSERT_LT(static_cast<uint32_t>(face.texture), model.textureCount);
            // Collects the textures that faces really use; the name table may list more.
            groups.insert(face.texture);
            // The order of the corners decides which way the normal points, and its length is
            // twice the face's area, so 0 means a face collapsed to a line or point.
            const ArtVec normal = Cross(p[1] - p[0], p[2] - p[0]);
            EXPECT_GT(normal.Length(), 0.0f) << "face " << f << " has no area";
            volume += Dot(p[0], normal);
            if (rule.shape == Shape::Sheet) {
                // Backdrop faces up (+y); billboards face the camera (-z in their own space).
                const bool backdrop = std::string(rule.path).find("Backdrop") != std::string::npos;
                EXPECT_GT(backdrop ? normal.y : -normal.z, 0.0f) << "face " << f;
            }
        }
        EXPECT_LE(groups.size(), static_cast<size_t>(kMaxModelTextures));
        for (uint32_t i = 0; i < model.vertexCount; ++i) EXPECT_TRUE(used[i]) << "vertex " << i << " unused";
        if (rule.shape == Shape::Closed) {
            EXPECT_GT(volume, 0.0) << "faces must turn outward";
        }
        float minX = 1e9f, maxX = -1e9f;
        for (uint32_t i = 0; i < model.vertexCount; ++i) {
            minX = std::min(minX, model.vertices[i].x);
            maxX = std::max(maxX, model.vertices[i].x);
        }
        EXPECT_GE(maxX - minX, rule.minAcross);
        EXPECT_LE(maxX - minX, rule.maxAcross);
        for (uint32_t t = 1; t < model.textureCount; ++t) {
            const std::string path = std::string("Data\\textures\\") + model.textureNames.Name(t);
            ExpectTexture(path, rule.path);
            // Only the explosion is animated; any other companion file would animate a texture.
            const bool animated = path == "Data\\textures\\Explosion01.bmp";
            // CompanionOf cuts the last six characters, two digits and .bmp, so Explosion01.bmp
            // leads to Explosion.vlf. The comparison works both ways: the animation must exist for
            // that picture and must not for the others.
            EXPECT_EQ(Exists(CompanionOf(path)), animated) << CompanionOf(path);
        }
        file.Release();
    }
}

TEST_F(GeneratedArtTest, ExplosionAnimationNamesEveryFrame) {
    ASSERT_TRUE(GenerateArt());
    SceneFile file;
    file.Init();
    ASSERT_TRUE(file.Read("Data\\textures\\Explosion.vlf"));
    ASSERT_EQ(file.chunkCount, 1u);
    ASSERT_STREQ(file.chunks[0].keyword, "texture");
    const TexturePayload& animation = file.chunks[0].texture;
    EXPECT_GE(animation.frameCount, 8);
    EXPECT_FLOAT_EQ(animation.frameTime, 1.0f);
    // The picture this animation is the companion of is also its first frame.
    EXPECT_STREQ(animation.frameNames.Name(0), "Data\\textures\\Explosion01.bmp");
    for (uint32_t i = 0; i < animation.frameCount; ++i) ExpectTexture(animation.frameNames.Name(i), "Explosion.vlf");
    // The last frame has burnt out: the billboard switches off after it without a visible pop.
    BmpImage last;
    ASSERT_NO_FATAL_FAILURE(LoadPicture(animation.frameNames.Name(animation.frameCount - 1u), last));
    uint32_t brightest = 0;
    for (int y = 0; y < last.height; ++y) {
        // Takes the red channel of each pixel as its brightness; the result has to stay below 96
        // of 255.
        for (int x = 0; x < last.width; ++x) brightest = std::max(brightest, (RgbAt(last, x, y) >> 16) & 255);
    }
    EXPECT_LT(brightest, 96u);
    last.Release();
    file.Release();
}

TEST_F(GeneratedArtTest, PicturesAndFontsHaveTheirSizesAndNoStrayKeyColour) {
    ASSERT_TRUE(GenerateArt());
    for (const PictureRule& rule : kPictures) {
        SCOPED_TRACE(rule.path);
        BmpImage picture;
        ASSERT_NO_FATAL_FAILURE(LoadPicture(rule.path, picture));
        EXPECT_EQ(picture.width, rule.width);
        EXPECT_EQ(picture.height, rule.height);
        // None of these pictures means any transparency: the title is keyed behind the menu, the
        // others are drawn additively.
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) ASSERT_FALSE(IsKeyCyan(picture, x, y)) << x << "," << y;
        }
        picture.Release();
    }
    for (const char* path : {"Data/fonts\\font1.bmp", "Data/fonts\\font2.bmp"}) {
        SCOPED_TRACE(path);
        BmpImage font;
        ASSERT_NO_FATAL_FAILURE(LoadPicture(path, font));
        // Sums the green channel over one cell. Cells start 33 pixels apart, 32 for the glyph and
        // one for the gap, and count from the space, code 32: the hyphen is 45 - 32 = 13 and
        // starts at x = 429.
        auto cellLight = [&](int glyph) {
            uint32_t sum = 0;
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) sum += (RgbAt(font, glyph * 33 + x, y) >> 8) & 255;
            }
            return sum;
        };
        EXPECT_EQ(cellLight(0), 0u) << "the blank";
        // The threshold equals about eight pixels of full light among the cell's 1024.
        EXPECT_GT(cellLight(13), 2000u) << "the hyphen, drawn as the cursor";
        EXPECT_GT(cellLight('A' - 32), cellLight(13)) << "a capital";
        // Gap n is the column before cell n: gap 1 is x = 32 and gap 94 is x = 3101. A lit pixel
        // there would mean a glyph spilling out of its cell.
        for (int gap = 1; gap < 95; ++gap) {
            for (int y = 0; y < 32; ++y) ASSERT_EQ(RgbAt(font, gap * 33 - 1, y), 0u) << "gap " << gap;
        }
        font.Release();
    }
    // The power meter: each level lights more of its row than the one before.
    BmpImage meter;
    ASSERT_NO_FATAL_FAILURE(LoadPicture("Data\\Textures\\PowerUp.bmp", meter));
    // Starting from 0 with a strict comparison means even level 0 must show some light.
    uint32_t previous = 0;
    for (int level = 0; level <= 5; ++level) {
        uint32_t light = 0;
        for (int y = level * 32; y < level * 32 + 32; ++y) {
            for (int x = 0; x < 256; ++x) light += (RgbAt(meter, x, y) >> 8) & 255;
        }
        EXPECT_GT(light, previous) << "level " << level;
        previous = light;
    }
    meter.Release();
}

TEST_F(GeneratedArtTest, LensFlaresHoldAtMostTenFlaresWithTheirPictures) {
    ASSERT_TRUE(GenerateArt());
    for (const char* path : {"Data/Lens Flares\\LensFlare01.vlf", "Data/Lens Flares\\LensFlare02.vlf",
                             "Data/Lens Flares\\LensFlare03.vlf", "Data/Lens Flares\\LensFlare04.vlf"}) {
        SCOPED_TRACE(path);
        SceneFile file;
        file.Init();
        ASSERT_TRUE(file.Read(path));
        ASSERT_GE(file.chunkCount, 2u);
        ASSERT_STREQ(file.chunks[0].keyword, "lens_flare");
        const uint32_t flares = file.chunks[0].lensFlare.flareCount;
        EXPECT_GE(flares, 1u);
        EXPECT_LE(flares, 10u);
        // One chunk for the lens flare and one for each flare, with nothing after them: three
        // flares make four chunks. The loop below relies on it for its indices.
        ASSERT_EQ(file.chunkCount, flares + 1);
        for (uint32_t i = 1; i <= flares; ++i) {
            const SceneChunk& chunk = file.chunks[i];
            EXPECT_STREQ(chunk.keyword, "flare");
            EXPECT_EQ(chunk.parentNumber, file.chunks[0].number);
            EXPECT_GT(chunk.flare.size, 0.0f);
            EXPECT_GT(chunk.flare.alpha, 0.0f);
            EXPECT_LE(chunk.flare.alpha, 1.0f);
            ExpectTexture(chunk.flare.textureName, path);
            EXPECT_FALSE(Exists(CompanionOf(chunk.flare.textureName)));
        }
        // The first flare sits on the light itself.
        EXPECT_FLOAT_EQ(file.chunks[1].flare.position, 1.0f);
        file.Release();
    }
}

TEST_F(GeneratedArtTest, TwoRunsWriteTheSameBytes) {
    MakeFolder("first");
    MakeFolder("second");
    // The generators write below the working folder, so each run gets its own by chdir. Each step
    // is asserted, since a failed one would send a run's files to the wrong place.
    ASSERT_EQ(chdir("first"), 0);
    ASSERT_TRUE(GenerateArt());
    ASSERT_EQ(chdir("../second"), 0);
    ASSERT_TRUE(GenerateArt());
    ASSERT_EQ(chdir(".."), 0);
    std::map<std::string, std::string> first, second;
    CollectFiles("first", first);
    CollectFiles("second", second);
    // Two empty runs would compare equal, so a fair number of files is required first.
    ASSERT_GT(first.size(), 50u);
    // Equal counts, with each path of the first run found in the second, mean both wrote the same
    // set of files.
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [path, bytes] : first) {
        // Drops the five letters of the first folder's name: first/Data/x becomes second/Data/x.
        const std::string other = "second" + path.substr(5);
        // Asserted before the lookup below, since operator[] would add an empty entry for a
        // missing path.
        ASSERT_TRUE(second.count(other)) << other;
        // Compared inside EXPECT_TRUE, so a difference prints the path rather than the bytes.
        EXPECT_TRUE(bytes == second[other]) << path << " differs between runs";
    }
}

// Each generator is called directly, since GenerateArt would return false as soon as one of them
// failed and hide another that did not.
TEST_F(GeneratedArtTest, ABlockedDataFolderIsReportedAsAFailure) {
    WriteFile("Data", "not a folder");
    EXPECT_FALSE(GenerateModels());
    EXPECT_FALSE(GeneratePictures());
    EXPECT_FALSE(GenerateFonts());
    EXPECT_FALSE(GenerateLensFlares());
}
