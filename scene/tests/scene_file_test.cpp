/*
 * Checks that scene files survive being written and read, that the text has the exact layout
 * expected, and that damaged input is refused. Each test works in a temporary folder, with a
 * SceneFile either filled in code and written out or read from a short text saved to disk first.
 * One object with a chunk of every writable kind serves both the round trip and the check of exact
 * lines. Reading into an object without a fresh Init shows what a failed read leaves alone and how
 * a second read adds to the first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scene/scene_file.h"
#include "tests/support/temp_game_folder.h"

namespace {
class SceneFileTest : public TempGameFolder {
protected:
    // Reads `text` as a file into `file` (Init first unless `keep`), returning Read's result.
    bool ReadText(SceneFile& file, const std::string& text, bool keep = false) {
        WriteFile("scene.vlf", text);
        if (!keep) file.Init();
        return file.Read("scene.vlf");
    }
    // Leaves the text in out.vlf, which the round trip test reads back.
    std::string WriteText(const SceneFile& file) {
        EXPECT_TRUE(file.Write("out.vlf"));
        return ReadFile("out.vlf");
    }
};

SceneChunk& Add(SceneFile& file, const char* keyword) {
    SceneChunk* chunk = file.AddChunk();
    // AddChunk has already raised the count, so numbers start at 1.
    chunk->Init(keyword, static_cast<int32_t>(file.chunkCount));
    return *chunk;
}

const char* kHeader = "03.10.00\nt\n0\n\n";
const char* kTrailer = "end_of_file\n{\n \n}";

// A file holding one chunk of every kind, as the writer lays them out.
void FillEveryKind(SceneFile& file) {
    file.Init();
    file.headerNumber = -7;

    SceneChunk& model = Add(file, "model");
    model.model.vertexCount = 3;
    model.model.vertices = MakeOwnedArray<ChunkVertex>(3);
    model.model.vertices[0] = {0.5f, -1.25f, 3.0f, 0.0f, 1.0f};
    model.model.vertices[1] = {100.0f, 0.0f, -0.125f, 0.75f, 0.25f};
    // The round trip compares vertices byte by byte, so each value must be exact again after six
    // decimals; 1e-6 is the smallest step they can show.
    model.model.vertices[2] = {-6.5f, 2.0f, 1e-6f, 1.0f, 0.0f};
    model.model.faceCount = 2;
    model.model.faces = MakeOwnedArray<ChunkFace>(2);
    model.model.faces[0] = {{0, 1, 2}, 0};
    model.model.faces[1] = {{2, 1, 0}, 1};
    const char* names[] = {"none", "Ship.bmp"};
    // A failed ASSERT here only leaves this helper; the calling test goes on.
    ASSERT_TRUE(model.model.textureNames.Assign(names, 2));
    model.model.textureCount = 2;

    SceneChunk& lens = Add(file, "lens_flare");
    lens.lensFlare.flareCount = 1;
    SceneChunk& flare = Add(file, "flare");
    // The flare names its lens_flare by number, here 2.
    flare.parentNumber = lens.number;
    flare.flare.position = -0.5f;
    flare.flare.size = 12.25f;
    flare.flare.red = 1.0f;
    flare.flare.green = 0.5f;
    flare.flare.blue = 0.125f;
    flare.flare.alpha = 0.0f;
    std::strcpy(flare.flare.textureName, "Data\\Textures\\Flare1.bmp");

    SceneChunk& texture = Add(file, "texture");
    const char* frames[] = {"Data\\Textures\\Boom0.bmp", "Data\\Textures\\Boom1.bmp"};
    ASSERT_TRUE(texture.texture.frameNames.Assign(frames, 2));
    texture.texture.frameCount = 2;
    texture.texture.frameTime = 2.5f;

    SceneChunk& path = Add(file, "path");
    path.path.pointCount = 2;
    path.path.points = MakeOwnedArray<PathPoint>(2);
    path.path.points[0] = {1, 2, 3};
    path.path.points[1] = {-4.5f, 0, 9};

    SceneChunk& setup = Add(file, "velmora_init");
    // Above 2^31, so a signed 32-bit conversion would write it as -184246664.
    setup.setup.deviceGuid.data1 = 4110720632u;
    setup.setup.deviceGuid.data2 = 0xA4E9;
    setup.setup.deviceGuid.data3 = 0x11D2;
    const uint8_t tail[8] = {0xAB, 0x7E, 0x00, 0xC0, 0x4F, 0xC4, 0x00, 0x01};
    std::memcpy(setup.setup.deviceGuid.data4, tail, 8);
    setup.setup.windowed = 1;
    setup.setup.width = 800;
    setup.setup.height = 600;
    setup.setup.bitsPerPixel = 16;
}
}  // namespace

TEST_F(SceneFileTest, ANewObjectWritesTheEmptyLayout) {
    SceneFile file;
    file.Init();
    // The count in the header includes the end marker, so an object without chunks writes 1.
    EXPECT_EQ(WriteText(file), std::string(kHeader) + "1\n\n" + kTrailer);
    file.Release();
    file.Release();  // harmless when repeated
    EXPECT_EQ(file.chunkCount, 0u);
}

TEST_F(SceneFileTest, EveryWritableKindSurvivesWriteAndRead) {
    SceneFile written;
    FillEveryKind(written);
    const std::string text = WriteText(written);

    SceneFile read;
    read.Init();
    // A value different from the expected t, so the check below proves that Read sets the letter.
    read.formatLetter = 'x';
    ASSERT_TRUE(read.Read("out.vlf"));
    EXPECT_STREQ(read.version, "03.10.00");
    EXPECT_EQ(read.formatLetter, 't');
    EXPECT_EQ(read.headerNumber, -7);
    // Stops here on a mismatch, because the loop and the later checks index both chunk arrays.
    ASSERT_EQ(read.chunkCount, written.chunkCount);
    for (uint32_t i = 0; i < read.chunkCount; ++i) {
        const SceneChunk& a = written.chunks[i];
        const SceneChunk& b = read.chunks[i];
        EXPECT_STREQ(a.keyword, b.keyword);
        EXPECT_EQ(a.number, b.number);
        EXPECT_EQ(a.parentNumber, b.parentNumber);
        EXPECT_EQ(a.reserved, b.reserved);
    }
    const ModelPayload& m = read.chunks[0].model;
    ASSERT_EQ(m.vertexCount, 3u);
    // Compares the raw bytes, so a value off by one float step fails.
    EXPECT_EQ(std::memcmp(m.vertices.get(), written.chunks[0].model.vertices.get(), 3 * sizeof(ChunkVertex)), 0);
    ASSERT_EQ(m.faceCount, 2u);
    EXPECT_EQ(std::memcmp(m.faces.get(), written.chunks[0].model.faces.get(), 2 * sizeof(ChunkFace)), 0);
    ASSERT_EQ(m.textureCount, 2u);
    EXPECT_STREQ(m.textureNames.Name(1), "Ship.bmp");

    EXPECT_EQ(read.chunks[1].lensFlare.flareCount, 1);
    const FlarePayload& f = read.chunks[2].flare;
    EXPECT_EQ(read.chunks[2].parentNumber, 2);
    EXPECT_FLOAT_EQ(f.position, -0.5f);
    EXPECT_FLOAT_EQ(f.size, 12.25f);  // three decimals: 12.250
    EXPECT_FLOAT_EQ(f.blue, 0.125f);
    EXPECT_STREQ(f.textureName, "Data\\Textures\\Flare1.bmp");

    const TexturePayload& t = read.chunks[3].texture;
    ASSERT_EQ(t.frameCount, 2);
    EXPECT_STREQ(t.frameNames.Name(0), "Data\\Textures\\Boom0.bmp");
    EXPECT_STREQ(t.frameNames.Name(1), "Data\\Textures\\Boom1.bmp");
    EXPECT_FLOAT_EQ(t.frameTime, 2.5f);

    const PathPayload& p = read.chunks[4].path;
    ASSERT_EQ(p.pointCount, 2u);
    EXPECT_FLOAT_EQ(p.points[1].x, -4.5f);
    EXPECT_FLOAT_EQ(p.points[1].z, 9.0f);

    const SetupRecord& s = read.chunks[5].setup;
    EXPECT_TRUE(s.deviceGuid == written.chunks[5].setup.deviceGuid);
    EXPECT_TRUE(s.displayDriverGuid.IsZero());
    EXPECT_EQ(s.windowed, 1);
    EXPECT_EQ(s.width, 800);
    EXPECT_EQ(s.bitsPerPixel, 16);

    // Written again, the read object gives the same text.
    EXPECT_EQ(WriteText(read), text);
}

// Vertices and the frame time use six decimals, flares three, and flare colours are padded to a
// width of six. Each expected piece is searched for on its own, so a failure names the part of the
// layout that changed.
TEST_F(SceneFileTest, WritesTheExactPayloadLines) {
    SceneFile file;
    FillEveryKind(file);
    const std::string text = WriteText(file);
    static const char* const kLines[] = {
        "model\n{\n\t1\n\t0\n\t0\n\n\t3\n\n\t0.500000, -1.250000, 3.000000, 0.000000, 1.000000\n",
        "\t2\n\n\t0, 1, 2, 0\n\t2, 1, 0, 1\n\n\t2\n\n\tnone\n\tShip.bmp\n}\n\n",
        "lens_flare\n{\n\t2\n\t0\n\t0\n\n\t1\n}\n",
        "flare\n{\n\t3\n\t2\n\t0\n\n\t-0.500\n\t12.250\n\t 1.000,  0.500,  0.125,  0.000\n\tData\\Textures\\Flare1.bmp\n}\n",
        "\t2\n\tData\\Textures\\Boom0.bmp\n\tData\\Textures\\Boom1.bmp\n\n\t2.500000\n}\n",
        // The primary driver's GUID is eleven zeros; a 32-bit part above 2^31 stays unsigned.
        "\t0 0 0 0 0 0 0 0 0 0 0\n\t4110720632 42217 4562 171 126 0 192 79 196 0 1\n\t1\n\t800\n\t600\n\t16\n}\n",
    };
    for (const char* line : kLines) EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
    // The object holds six chunks, so with the end marker the header says 7; the piece is 18
    // characters long.
    EXPECT_EQ(text.substr(0, 18), "03.10.00\nt\n-7\n\n7\n\n");
}

TEST_F(SceneFileTest, ReadsWhatTheReaderRulesAllow) {
    struct Case {
        const char* name;
        const char* text;
        uint32_t chunks;
    };
    // Reading is not bounded by the header's count: in the Model case it says 2, room for one
    // chunk and the end marker, yet two chunks are kept.
    static const Case kCases[] = {
        {"no chunks", "03.10.00\nt\n0\n\n1\n\nend_of_file\n{\n \n}", 0},
        {"nothing read after the end marker", "v\nt\n0\n1\nend_of_file garbage { {", 0},
        {"carriage returns read like line feeds",
         "03.10.00\r\nt\r\n0\r\n\r\n2\r\n\r\nlens_flare\r\n{\r\n\t1\r\n\t0\r\n\t0\r\n\r\n\t3\r\n}\r\n\r\nend_of_file\r\n", 1},
        {"two chunks of one keyword are both kept",
         "v t 0 3 lens_flare {1 0 0 2 } lens_flare {2 0 0 5 } end_of_file", 2},
        {"a capital M is not a model: its body's words become keywords",
         "v t 0 2 Model {1 0 0 } end_of_file", 2},
        {"a texture with no frames still reads its time and brace",
         "v t 0 2 texture {1 0 0 0 3.5 } end_of_file", 1},
        {"a missing comma leaves the rest read out of step, still read",
         "v t 0 2 path {1 0 0 1 1.0 2.0, 3.0 } end_of_file", 1},
        {"an empty model", "v t 0 2 model {1 0 0 0 0 0 } end_of_file", 1},
    };
    for (const Case& c : kCases) {
        SceneFile file;
        ASSERT_TRUE(ReadText(file, c.text)) << c.name;
        EXPECT_EQ(file.chunkCount, c.chunks) << c.name;
        file.Release();
    }
    SceneFile file;
    ASSERT_TRUE(ReadText(file, "v t 0 2 lens_flare {1 0 0 259 } texture {2 0 0 0 3.5 } Model {3 0 0 } end_of_file"));
    EXPECT_EQ(file.chunks[0].lensFlare.flareCount, 3);  // low 8 bits of 259
    EXPECT_FLOAT_EQ(file.chunks[1].texture.frameTime, 3.5f);
    // Keywords are matched with their case. An unknown one gets no payload, so its closing brace
    // is left unread and becomes the next chunk's keyword.
    EXPECT_EQ(file.chunks[2].Kind(), ChunkKind::None);
    EXPECT_STREQ(file.chunks[3].keyword, "}");
    file.Release();

    // Three vertices, one face and one texture name on a single line: commas separate values with
    // or without a space after them.
    ASSERT_TRUE(ReadText(file, "v t 0 2 model {1 0 0 3 0,0,0,0,0 1,0,0,0,0 0,1,0,0,0 1 0, 1, 2, 0 1 x } end_of_file"));
    const ChunkFace& face = file.chunks[0].model.faces[0];
    EXPECT_EQ(face.vertex[0], 0);
    EXPECT_EQ(face.vertex[2], 2);
    EXPECT_EQ(face.texture, 0);
}

// Every refused read must leave version, header number and chunks as the first read set them, so
// nothing may be stored in the object before the whole text has been accepted.
TEST_F(SceneFileTest, RefusesDamagedFilesAndLeavesTheObjectUnchanged) {
    // One character over the limit of 255.
    const std::string longWord(256, 'k');
    struct Case {
        const char* name;
        std::string text;
    };
    // Counts larger than the remaining text could hold are refused too, such as 99999 faces
    // followed by the numbers of one.
    const Case kCases[] = {
        {"empty file", ""},
        {"ends before the end marker", "03.10.00\nt\n0\n\n2\n\nlens_flare\n{\n\t1\n\t0\n\t0\n\n\t1\n}\n"},
        {"ends inside a model", "v t 0 2 model {1 0 0 3 0,0,0,0,0"},
        {"version longer than 8", "03.10.000 t 0 1 end_of_file"},
        {"keyword longer than 255", "v t 0 2 " + longWord + " {1 0 0 end_of_file"},
        {"texture name longer than 255", "v t 0 2 model {1 0 0 0 0 1 " + longWord + " } end_of_file"},
        {"flare picture longer than 255", "v t 0 2 flare {1 0 0 1 1 1,1,1,1 " + longWord + " } end_of_file"},
        {"vertex count beyond the file", "v t 0 2 model {1 0 0 4000000000 0,0,0,0,0 } end_of_file"},
        {"negative vertex count", "v t 0 2 model {1 0 0 -1 } end_of_file"},
        {"face count beyond the file", "v t 0 2 model {1 0 0 0 99999 0,0,0,0 } end_of_file"},
        {"frame count beyond the file", "v t 0 2 texture {1 0 0 65535 a b 1 } end_of_file"},
        {"point count beyond the file", "v t 0 2 path {1 0 0 1000 1,2,3 } end_of_file"},
    };
    for (const Case& c : kCases) {
        SceneFile file;
        ASSERT_TRUE(ReadText(file, "v2 t 5 2 lens_flare {1 0 0 4 } end_of_file"));
        // keep is true, so the read works on the filled object instead of a fresh one.
        EXPECT_FALSE(ReadText(file, c.text, true)) << c.name;
        EXPECT_STREQ(file.version, "v2") << c.name;
        EXPECT_EQ(file.headerNumber, 5) << c.name;
        ASSERT_EQ(file.chunkCount, 1u) << c.name;
        EXPECT_EQ(file.chunks[0].lensFlare.flareCount, 4) << c.name;
        file.Release();
    }
    SceneFile missing;
    missing.Init();
    // A missing file, a path leading out of the folder and a write into a folder that does not
    // exist all return false.
    EXPECT_FALSE(missing.Read("Data/none.vlf"));
    EXPECT_FALSE(missing.Read("../outside.vlf"));
    EXPECT_FALSE(missing.Write("no-such-folder/x.vlf"));
}

// The header is replaced by the later file, while its chunks go after those held: one plus two
// make three, and index 1 is the second file's path.
TEST_F(SceneFileTest, ReadingAppendsToTheChunksAlreadyHeld) {
    SceneFile file;
    ASSERT_TRUE(ReadText(file, "a t 1 2 lens_flare {1 0 0 1 } end_of_file"));
    ASSERT_TRUE(ReadText(file, "b t 2 2 path {1 0 0 0 } lens_flare {2 0 0 9 } end_of_file", true));
    ASSERT_EQ(file.chunkCount, 3u);
    EXPECT_STREQ(file.version, "b");
    EXPECT_EQ(file.chunks[0].lensFlare.flareCount, 1);
    EXPECT_STREQ(file.chunks[1].keyword, "path");
    EXPECT_EQ(file.chunks[2].lensFlare.flareCount, 9);
    file.Release();
}
