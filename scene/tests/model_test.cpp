// Building models: sort and groups, indices, face normals, smoothed vertex normals, the limits that
// turn a file into an empty model, and sharing through the registry.
#include <cmath>

#include "render/model_instance.h"
#include "render/tests/render_fixture.h"
#include "render/texture.h"
#include "scene/model.h"
#include "scene/scene_globals.h"

namespace {
// Starts the renderer and writes two pictures before each test, so model files can name a.bmp and
// b.bmp as textures that exist.
class ModelTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        ASSERT_EQ(StartRenderer(), 0);
        WriteFlatBmp("Data/textures/a.bmp", 2, 2, 0xFF0000);
        WriteFlatBmp("Data/textures/b.bmp", 2, 2, 0x00FF00);
    }
    // ASSERT macros need a function returning void, so a null model is only recorded as a failure
    // here and still returned to the caller.
    Model* Build(const char* path) {
        Model* model = GlobalModelRegistry.Create(path);
        EXPECT_NE(model, nullptr);
        return model;
    }
    // Reads one vertex of the built model from its source buffer. The vertex is copied out before
    // Unlock because the locked pointer must not be used afterwards; i has to be below the vertex
    // count.
    static ModelVertex Vertex(const Model* model, uint32_t i) {
        void* data = nullptr;
        EXPECT_EQ(model->sourceBuffer->Lock(kLockWait, &data, nullptr), kGraphicsOk);
        const ModelVertex v = static_cast<const ModelVertex*>(data)[i];
        model->sourceBuffer->Unlock();
        return v;
    }
};

TEST_F(ModelTest, FacesAreSortedStablyByTextureIntoGroups) {
    // Faces in file order: texture 2 (marked by vertex 0), 0, 2 (vertex 1), 1.
    WriteModelFile("Data/models/m.vlf",
                   {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}},
                   {{0, 1, 2, 2}, {3, 2, 1, 0}, {1, 2, 3, 2}, {2, 3, 0, 1}}, {"zero", "a.bmp", "b.bmp"});
    Model* model = Build("Data/models/m.vlf");
    ASSERT_EQ(model->faceCount, 4u);
    const uint32_t kTextures[] = {0, 1, 2, 2};
    // The two faces with texture 2 must stay in file order, so vertex 0 comes before vertex 1; an
    // unstable sort could swap them.
    const uint32_t kFirstVertex[] = {3, 2, 0, 1};
    for (uint32_t f = 0; f < 4; ++f) {
        EXPECT_EQ(model->faces[f].textureIndex, kTextures[f]) << f;
        EXPECT_EQ(model->faces[f].vertexIndices[0], kFirstVertex[f]) << f;
        // The index list follows the sorted faces, three entries each, so face f starts at 3 * f.
        EXPECT_EQ(model->indices[3 * f], kFirstVertex[f]) << f;
    }
    EXPECT_EQ(model->indexCount, 12u);
    ASSERT_EQ(model->groupCount, 3u);
    EXPECT_EQ(model->groups[0].faceCount, 1u);
    EXPECT_EQ(model->groups[1].faceCount, 1u);
    EXPECT_EQ(model->groups[2].faceCount, 2u);
    // Texture index 0 stands for no texture whatever the file calls it: the name given was zero,
    // and entry 0 is expected to read none.
    EXPECT_EQ(model->groups[0].texture, nullptr);
    ASSERT_NE(model->groups[1].texture, nullptr);
    EXPECT_STREQ(model->groups[1].texture->name, "Data\\textures\\a.bmp");
    EXPECT_STREQ(model->groups[2].texture->name, "Data\\textures\\b.bmp");
    EXPECT_STREQ(model->textures[0].name, "none");
    EXPECT_EQ(model->faces[2].texture, model->groups[2].texture);
    EXPECT_EQ(GlobalTextureRegistry.textures.count, 2u);   // each picture loaded once
}

// Vertex 0 is used by faces 0 and 2 and vertex 4 only by face 1, so their normals can agree only
// if smoothing gathers faces by position instead of by vertex index.
TEST_F(ModelTest, NormalsAreComputedPerFaceAndSmoothedPerPosition) {
    // Two triangles folded along the x axis; vertices 4 and 5 repeat 0 and 1 with other u, v.
    WriteModelFile("Data/models/fold.vlf",
                   {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}, {0, 0, -1, 0, 0}, {0, 0, 0, 0.5f, 0.5f},
                    {1, 0, 0, 0.25f, 0.75f}, {2, 2, 2, 0, 0}, {7, 7, 7, 0, 0}},
                   {{0, 2, 1, 0}, {4, 5, 3, 0}, {0, 1, 6, 0}}, {"none"});
    Model* model = Build("Data/models/fold.vlf");
    ASSERT_EQ(model->faceCount, 3u);
    // Face 0: (p2 - p0) x (p1 - p0) = (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    EXPECT_FLOAT_EQ(model->faces[0].normal.z, -1.0f);
    // w is 1 when the face has a direction and 0 when it has none, as in the straight line below.
    EXPECT_FLOAT_EQ(model->faces[0].normal.w, 1.0f);
    // Corner x values 0, 0 and 1 average to 1/3.
    EXPECT_FLOAT_EQ(model->faces[0].centre[0], 1.0f / 3.0f);
    // Measured from the centre (1/3, 1/3, 0) to the farthest corner, here (1, 0, 0): the root of
    // 4/9 + 1/9, about 0.745.
    EXPECT_NEAR(model->faces[0].radius, std::sqrt(5.0f) / 3.0f, 1e-6f);
    const ModelVertex shared = Vertex(model, 0), repeat = Vertex(model, 4);
    EXPECT_EQ(shared.nx, repeat.nx);
    EXPECT_EQ(shared.ny, repeat.ny);
    EXPECT_EQ(shared.nz, repeat.nz);
    EXPECT_EQ(repeat.u, 0.5f);   // texture coordinates stay each vertex's own
    const ModelVertex lone = Vertex(model, 7);
    EXPECT_EQ(lone.nx, 0.0f);    // no face touches it
    EXPECT_EQ(lone.nz, 0.0f);

    // Three corners on one line give a zero cross product. The face is kept with an all-zero
    // normal, where dividing by the length would give NaN.
    WriteModelFile("Data/models/line.vlf", {{0, 0, 0, 0, 0}, {1, 1, 1, 0, 0}, {2, 2, 2, 0, 0}}, {{0, 1, 2, 0}},
                   {"none"});
    Model* line = Build("Data/models/line.vlf");
    EXPECT_EQ(line->faces[0].normal.x, 0.0f);
    EXPECT_EQ(line->faces[0].normal.y, 0.0f);
    EXPECT_EQ(line->faces[0].normal.z, 0.0f);
    EXPECT_EQ(line->faces[0].normal.w, 0.0f);
}

// Each case breaks one limit. The whole model comes out empty, not just the bad face, but it still
// exists and keeps its name.
TEST_F(ModelTest, FilesBreakingTheLimitsBuildEmptyModels) {
    const std::vector<FixtureVertex> three = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}};
    std::vector<std::string> nineNames = {"none"};
    std::vector<FixtureFace> nineTextures;
    // Textures are told apart by index, so nine entries with one picture count as nine.
    for (int t = 1; t <= 9; ++t) {
        nineNames.push_back("a.bmp");
        nineTextures.push_back({0, 1, 2, t});
    }
    // One more vertex than 16-bit indices can tell apart, 0 to 65535.
    std::vector<FixtureVertex> tooMany(65537, FixtureVertex{0, 0, 0, 0, 0});
    struct Case {
        const char* name;
        std::vector<FixtureVertex> vertices;
        std::vector<FixtureFace> faces;
        std::vector<std::string> names;
    };
    const Case kCases[] = {
        {"vertex index at the vertex count", three, {{0, 1, 3, 0}}, {"none"}},
        {"negative vertex index", three, {{0, -1, 2, 0}}, {"none"}},
        {"texture index past the names", three, {{0, 1, 2, 2}}, {"none", "a.bmp"}},
        {"negative texture index", three, {{0, 1, 2, -1}}, {"none", "a.bmp"}},
        {"nine textures", three, nineTextures, nineNames},
        {"65537 vertices", tooMany, {{0, 1, 2, 0}}, {"none"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteModelFile("Data/models/bad.vlf", c.vertices, c.faces, c.names);
        Model* model = Build("Data/models/bad.vlf");
        EXPECT_EQ(model->faceCount, 0u);
        EXPECT_EQ(model->vertexCount, 0u);
        EXPECT_EQ(model->groupCount, 0u);
        EXPECT_EQ(model->sourceBuffer, nullptr);
        EXPECT_STREQ(model->name, "Data/models/bad.vlf");
    }
    WriteFile("Data/models/junk.vlf", "03.10.00\nt\n0\n\n2\n\nmodel\n{\n 1 2 3");
    Model* unreadable = Build("Data/models/junk.vlf");
    EXPECT_EQ(unreadable->faceCount, 0u);
    Model* missing = Build("Data/models/missing.vlf");
    EXPECT_EQ(missing->faceCount, 0u);

    // An empty model draws nothing and sets nothing.
    ModelInstance instance;
    instance.Init();
    instance.Load("Data/models/missing.vlf");
    Frame([&] { instance.Draw(); });
    EXPECT_EQ(instance.bounds.w, 0.0f);
    instance.Release();

    // Eight textures are still one group each.
    nineTextures.pop_back();
    // The faces now use textures 1 to 8. The name list still holds ten entries, so what counts
    // against the limit is the textures used, not the names listed.
    WriteModelFile("Data/models/eight.vlf", three, nineTextures, nineNames);
    EXPECT_EQ(Build("Data/models/eight.vlf")->groupCount, 8u);
}

// Both spellings lead to the same file, but the registry compares text: a gets a model of its own,
// while b and c share one with two references.
TEST_F(ModelTest, PathsAreComparedAsWritten) {
    WriteModelFile("Data/billboards/particle01.vlf", {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}},
                   {{0, 1, 2, 0}}, {"none"});
    ModelInstance a, b, c;
    a.Init();
    b.Init();
    c.Init();
    a.Load("Data/billboards\\particle01.vlf");
    b.Load("Data\\billboards\\particle01.vlf");
    c.Load("Data\\billboards\\particle01.vlf");
    EXPECT_NE(a.model, b.model);
    EXPECT_EQ(b.model, c.model);
    EXPECT_EQ(b.model->referenceCount, 2);
    EXPECT_EQ(a.model->faceCount, 1u);
    EXPECT_EQ(b.model->faceCount, 1u);
    a.Release();
    b.Release();
    c.Release();
}
}  // namespace
