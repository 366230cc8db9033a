// The generated Data folder read back with the game's own readers over the headless device: every
// file the game opens is there, every model builds with all its textures, the explosion animates
// through its companion file, every lens flare and picture loads at the size its user needs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "content/generators.h"
#include "platform/files/data_path.h"
#include "render/billboard.h"
#include "render/bmp_image.h"
#include "render/model_instance.h"
#include "render/screen_image.h"
#include "render/tests/render_fixture.h"
#include "render/texture.h"
#include "scene/lens_flare.h"
#include "scene/model.h"
#include "scene/scene_file.h"

namespace {

// Every model the game loads, by the path it loads it with.
const char* const kModels[] = {
    "Data/models\\ship.vlf",          "Data/models\\shipshield.vlf",     "Data/Models\\ExtraShipCap.vlf",
    "Data/Models\\PowerMeterCap.vlf", "Data/Models\\ShieldCap.vlf",      "Data/Models\\GenericCap.vlf",
    "Data/models\\Laser2.vlf",        "Data/models\\Laser.vlf",          "Data/models\\SuperPlasma.vlf",
    "Data/billboards\\Explosion1.vlf", "Data/billboards\\particle01.vlf", "Data/models\\Shield.vlf",
    "Data/models\\Backdrop.vlf",      "Data/models\\Earth.vlf",          "Data/models\\squid.vlf",
    "Data/models\\face.vlf",          "Data/models\\legs.vlf",           "Data/models\\scorpion.vlf",
    "Data/models\\octo.vlf",
};

const char* const kLensFlares[] = {
    "Data/Lens Flares\\LensFlare01.vlf", "Data/Lens Flares\\LensFlare02.vlf", "Data/Lens Flares\\LensFlare03.vlf",
    "Data/Lens Flares\\LensFlare04.vlf",
};

const char* const kSounds[] = {
    "Fire01",         "AlienShoot",     "InvaderDie", "ShipExplode1",   "Explode",        "flyin",
    "shiprespawn1",   "begin",          "gameover",   "mainmenu",       "menuitemselect", "menuitemchange",
    "pause_unpause",  "AlienDive",      "hitrockshield", "extraship",   "warp",           "shieldon",
    "shieldoff",      "alienhit",       "powermeterfull", "powermeterEmpty",
};

struct PictureRule {
    const char* path;
    int32_t width, height;
    bool atLeast;   // fonts: one row of 95 cells of 32 x 32 with one-pixel gaps, or larger
};

const PictureRule kPictures[] = {
    {"Data\\Textures\\Halvenor.bmp", 640, 480, false},    {"Data\\Textures\\Tesselkin.bmp", 640, 480, false},
    {"Data\\Textures\\TitleScreen.bmp", 640, 480, false}, {"Data\\Textures\\ExtraShip.bmp", 32, 32, false},
    {"Data\\Textures\\PowerUp.bmp", 256, 192, false},     {"Data/fonts\\font1.bmp", 95 * 33 - 1, 32, true},
    {"Data/fonts\\font2.bmp", 95 * 33 - 1, 32, true},
};

constexpr int kHighScoreBytes = 10 * 15;
constexpr int kWaves = 49;

long FileSize(const char* dataPath) {
    FILE* file = OpenDataFile(dataPath, "rb");
    if (!file) return -1;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

bool PowerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

// A texture a model or flare draws with: a surface of the picture's own size, each side a power
// of two up to 256, so that it can be drawn whole and repeated.
void ExpectDrawableTexture(const Texture* texture, const std::string& user) {
    ASSERT_NE(texture, nullptr) << user;
    SCOPED_TRACE(texture->name);
    EXPECT_NE(texture->surface, nullptr) << user;
    EXPECT_EQ(texture->surfaceWidth, texture->pictureWidth);
    EXPECT_EQ(texture->surfaceHeight, texture->pictureHeight);
    EXPECT_TRUE(PowerOfTwo(texture->surfaceWidth) && texture->surfaceWidth <= Texture::kMaxWholeSide)
        << texture->surfaceWidth;
    EXPECT_TRUE(PowerOfTwo(texture->surfaceHeight) && texture->surfaceHeight <= Texture::kMaxWholeSide)
        << texture->surfaceHeight;
}

class DataFolderTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        ASSERT_TRUE(GenerateDataFolder());
    }
};

}  // namespace

TEST_F(DataFolderTest, EveryFileTheGameOpensIsThere) {
    // The setup file is the player's, written by the setup tool, never by the generator.
    EXPECT_EQ(FileSize("Data/Setup.vlf"), -1);
    std::vector<std::string> paths(std::begin(kModels), std::end(kModels));
    paths.insert(paths.end(), std::begin(kLensFlares), std::end(kLensFlares));
    for (const PictureRule& picture : kPictures) paths.push_back(picture.path);
    for (const char* sound : kSounds) paths.push_back(std::string("Data/sound/") + sound + ".wav");
    for (int wave = 1; wave <= kWaves; ++wave) paths.push_back("data\\waves\\wave." + std::to_string(wave));
    for (const std::string& path : paths) EXPECT_GT(FileSize(path.c_str()), 0) << path;
    EXPECT_EQ(FileSize(("data\\waves\\wave." + std::to_string(kWaves + 1)).c_str()), -1) << "a wave past the last";
    EXPECT_EQ(FileSize("Data/HighScore.dat"), kHighScoreBytes);
}

TEST_F(DataFolderTest, EveryModelBuildsWithAllItsTextures) {
    ASSERT_EQ(StartRenderer(), 0);
    for (const char* path : kModels) {
        SCOPED_TRACE(path);
        Model* model = UseModel(path);
        ASSERT_NE(model, nullptr);
        // A model file that breaks a limit builds an empty model.
        EXPECT_GT(model->vertexCount, 0u);
        ASSERT_GT(model->faceCount, 0u);
        ASSERT_NE(model->faces, nullptr);
        EXPECT_NE(model->sourceBuffer, nullptr);
        EXPECT_GE(model->groupCount, 1u);
        EXPECT_LE(model->groupCount, Model::kMaxGroups);
        for (uint32_t f = 0; f < model->faceCount; ++f) {
            const ModelFace& face = model->faces[f];
            ASSERT_GE(face.textureIndex, 1u) << "face " << f << " draws untextured";
            ASSERT_NO_FATAL_FAILURE(ExpectDrawableTexture(face.texture, path));
            EXPECT_GT(face.normal.w, 0.0f) << "face " << f << " has no area";
        }
        LeaveModel(model);
    }
}

// Shots leave the ship at z 10 and move 4 a frame, and formation rows stand at z 68 to 148, 8
// apart: every shot passes each row 2 units in depth from its aliens' centres. An alien whose
// collision radius (its model's radius times its kind's factor) is not well above 2 can only be hit
// while it dives, and a wave that ends with such aliens in formation can never be cleared. With a
// radius of 3 a shot hits within 2.2 of the centre across, a fair share of the 10 between columns.
TEST_F(DataFolderTest, EveryAlienCanBeShotInFormation) {
    ASSERT_EQ(StartRenderer(), 0);
    struct AlienRule {
        const char* path;
        float radiusFactor;   // the kind's share of its model's radius that counts as a hit
    };
    const AlienRule kAliens[] = {
        {"Data/models\\squid.vlf", 0.5f}, {"Data/models\\face.vlf", 0.5f},  {"Data/models\\legs.vlf", 0.9f},
        {"Data/models\\scorpion.vlf", 0.9f}, {"Data/models\\octo.vlf", 0.5f},
    };
    for (const AlienRule& alien : kAliens) {
        ModelInstance instance;
        instance.Init();
        ASSERT_TRUE(instance.Load(alien.path));
        EXPECT_GE(instance.bounds.w * alien.radiusFactor, 3.0f) << alien.path << ": model radius " << instance.bounds.w;
        instance.Release();
    }
}

TEST_F(DataFolderTest, ExplosionPlaysEveryFrameItsCompanionFileNames) {
    ASSERT_EQ(StartRenderer(), 0);
    // The frame pictures on disk: Explosion01.bmp onwards, without a gap.
    uint16_t onDisk = 0;
    for (char name[64];; ++onDisk) {
        std::snprintf(name, sizeof name, "Data\\textures\\Explosion%02d.bmp", onDisk + 1);
        if (FileSize(name) <= 0) break;
    }
    ASSERT_GE(onDisk, 2);

    Billboard explosion;
    explosion.Init(BillboardBlended);
    explosion.Load("Data/billboards\\Explosion1.vlf");
    ASSERT_TRUE(explosion.flags & BillboardAnimated) << "the companion Explosion.vlf was not found";
    const Texture* first = explosion.frame;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frameCount, onDisk);
    uint16_t linked = 0;
    for (const Texture* frame = first; frame; frame = frame->nextFrame) {
        ++linked;
        ASSERT_NO_FATAL_FAILURE(ExpectDrawableTexture(frame, "Explosion.vlf"));
        if (frame->nextFrame) {
            EXPECT_EQ(frame->nextFrame->previousFrame, frame);
        }
    }
    EXPECT_EQ(linked, onDisk);
    // Each frame shows for two updates; the update after the last frame's second one ends it.
    explosion.active = 1;
    int updates = 0;
    while (explosion.active && updates < 1000) {
        explosion.Update();
        ++updates;
    }
    EXPECT_EQ(updates, 2 * onDisk + 1);
    explosion.Release();

    Billboard spark;
    spark.Init(BillboardBlended);
    spark.Load("Data/billboards\\particle01.vlf");
    EXPECT_FALSE(spark.flags & BillboardAnimated);
    ExpectDrawableTexture(spark.frame, "particle01.vlf");
    spark.Release();
}

TEST_F(DataFolderTest, EveryLensFlareLoadsAllItsFlares) {
    ASSERT_EQ(StartRenderer(), 0);
    for (const char* path : kLensFlares) {
        SCOPED_TRACE(path);
        SceneFile file;
        file.Init();
        ASSERT_TRUE(file.Read(path));
        const uint32_t announced = file.chunks[0].lensFlare.flareCount;
        file.Release();
        LensFlare flare;
        flare.Init();
        flare.Load(path);
        EXPECT_GE(flare.flareCount, 1u);
        EXPECT_LE(flare.flareCount, LensFlare::kMaxFlares);
        EXPECT_EQ(flare.flareCount, announced) << "flares left out";
        for (uint32_t i = 0; i < flare.flareCount; ++i) {
            const ScreenImage& picture = flare.flares[i].picture;
            ASSERT_EQ(picture.faceCount, 2u) << "flare " << i << " is one quad";
            ExpectDrawableTexture(picture.faces[0].texture, path);
        }
        flare.Release();
    }
}

TEST_F(DataFolderTest, EveryPictureLoadsAtItsSize) {
    ASSERT_EQ(StartRenderer(), 0);
    for (const PictureRule& rule : kPictures) {
        SCOPED_TRACE(rule.path);
        BmpImage image;
        image.Init();
        ASSERT_TRUE(image.Load(rule.path));
        if (rule.atLeast) {
            EXPECT_GE(image.width, rule.width);
            EXPECT_GE(image.height, rule.height);
        } else {
            EXPECT_EQ(image.width, rule.width);
            EXPECT_EQ(image.height, rule.height);
        }
        image.Release();
        // Whole, as the screen pictures are loaded: every quad or tile has its texture surface.
        ScreenImage picture;
        picture.Init(1.0f, Smooth);
        picture.Load(rule.path, nullptr);
        ASSERT_GT(picture.faceCount, 0u);
        for (uint32_t f = 0; f < picture.faceCount; f += 2) {
            ASSERT_NE(picture.faces[f].texture, nullptr);
            EXPECT_NE(picture.faces[f].texture->surface, nullptr) << "quad " << f / 2;
        }
        picture.Release();
    }
}
