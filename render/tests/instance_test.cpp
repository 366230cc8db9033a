// Placement matrices, shared models, billboards and their frames, the camera, lights, the gameplay
// drawing holders, and every kind's release path.
#include <cmath>
#include <functional>

#include "math/material_list.h"
#include "render/billboard.h"
#include "render/camera.h"
#include "render/light.h"
#include "render/model_instance.h"
#include "render/ship_shield.h"
#include "render/shot.h"
#include "render/tests/render_fixture.h"
#include "render/texture.h"
#include "scene/model.h"
#include "scene/scene_globals.h"

namespace {
// Where point p lands under m (row vector times matrix).
Vector3 Apply(const Matrix4& m, float x, float y, float z) {
    // The point is taken as having w = 1, so the translation in row 3 is added whole; the fourth
    // column is ignored.
    Vector3 out;
    out.x = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
    out.y = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
    out.z = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2];
    return out;
}

// Adds a small model writer to the rendering fixture. Each test writes the files it needs into the
// temporary game folder before it loads them.
class InstanceTest : public RenderFixture {
protected:
    // A unit quad in the x-y plane facing -z, textured with "Data\textures\<picture>".
    static void WriteQuadModel(const char* path, const char* picture) {
        // The two triangles share the diagonal from corner 0 to corner 2. The last number of each
        // face picks entry 1 of the name list, which is the picture.
        WriteModelFile(path, {{-1, -1, 0, 0, 1}, {-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {1, -1, 0, 1, 1}},
                       {{0, 1, 2, 1}, {2, 3, 0, 1}}, {"none", picture});
    }
};

// Each row sets up a fresh object, rebuilds its matrix and carries one point through it. The
// points are chosen so that a wrong order of steps lands somewhere else.
TEST_F(InstanceTest, PlacementMatricesScaleRotateAndTranslateInOrder) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> place;
        float x, y, z;         // the point carried
        float ex, ey, ez;      // where it lands
    };
    const float half = static_cast<float>(M_PI / 2);
    // In the third row the turn about y takes (1, 0, 0) onto the z axis and the turn about x lifts
    // it to (0, 1, 0); turning about x first would leave it on the z axis. In the last row 1 * 2 +
    // 5 = 7, while translating first would give (1 + 5) * 2 = 12.
    const Case kCases[] = {
        {"uniform scale wins over axis scale", [](SceneObject& o) { o.uniformScale = 2; o.axisScale = {1, 3, 1, 0}; },
         1, 1, 1, 2, 2, 2},
        {"axis scale alone stretches y", [](SceneObject& o) { o.axisScale = {1, 3, 1, 0}; }, 1, 1, 1, 1, 3, 1},
        {"turned about y first, then x", [&](SceneObject& o) { o.SetRotation(half, half, 0); }, 1, 0, 0, 0, 1, 0},
        {"translated last", [](SceneObject& o) { o.uniformScale = 2; o.SetPosition(5, 0, 0); }, 1, 0, 0, 7, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SceneObject object;
        object.Init(KindModelInstance);
        c.place(object);
        object.UpdateMatrix();
        const Vector3 p = Apply(object.matrix, c.x, c.y, c.z);
        EXPECT_NEAR(p.x, c.ex, 1e-5f);
        EXPECT_NEAR(p.y, c.ey, 1e-5f);
        EXPECT_NEAR(p.z, c.ez, 1e-5f);
    }
    // A camera's matrix is a view matrix, so it carries the camera's own position to the origin. A
    // model's placement would move that point to (0, 150, -60) instead.
    SceneObject eye;
    eye.Init(KindCamera);
    eye.SetPosition(0, 75, -30);
    eye.UpdateMatrix();
    const Vector3 origin = Apply(eye.matrix, 0, 75, -30);
    EXPECT_NEAR(origin.x, 0, 1e-5f);
    EXPECT_NEAR(origin.y, 0, 1e-5f);
    EXPECT_NEAR(origin.z, 0, 1e-5f);
}

// Speed is the length of the velocity and direction is the velocity divided by it: (3, 0, 4) has
// length 5, giving 0.6 and 0.8. Before a velocity is set, the direction points along +z.
TEST_F(InstanceTest, VelocityGivesSpeedAndDirection) {
    SceneObject object;
    object.Init(KindModelInstance);
    EXPECT_EQ(object.direction.z, 1.0f);
    object.SetVelocity(3, 0, 4);
    EXPECT_FLOAT_EQ(object.speed, 5.0f);
    EXPECT_FLOAT_EQ(object.direction.x, 0.6f);
    EXPECT_FLOAT_EQ(object.direction.z, 0.8f);
    // Standing still must give a zero direction, neither the previous one nor the not-a-number
    // that dividing by a zero length would produce.
    object.SetVelocity(0, 0, 0);
    EXPECT_EQ(object.speed, 0.0f);
    EXPECT_EQ(object.direction.z, 0.0f);
}

// Follows one registry record through sharing, the last release and reuse. The pointer kept in
// shared stays readable after the last release because the registry holds on to the record.
TEST_F(InstanceTest, InstancesShareOneModelAndLetItGoOnce) {
    ASSERT_EQ(StartRenderer(), 0);
    WriteFlatBmp("Data/textures/hull.bmp", 4, 4, 0xFF0000);
    WriteQuadModel("Data/models/ship.vlf", "hull.bmp");
    ModelInstance a, b;
    a.Init();
    b.Init();
    // Only a is moved, and before its load, so that the two bounds differ although the model is
    // the same.
    a.object.SetPosition(1, 0, 0);
    a.Load("Data/models\\ship.vlf");
    b.Load("Data/models\\ship.vlf");
    ASSERT_NE(a.model, nullptr);
    EXPECT_EQ(a.model, b.model);
    EXPECT_EQ(a.model->referenceCount, 2);
    // At x = 1 the farthest corner is 2 across and 1 up, giving sqrt(5); b stays at the origin,
    // where each corner is 1 across and 1 up.
    EXPECT_NEAR(a.bounds.w, std::sqrt(5.0f), 1e-5f);   // fitted around the position at load
    EXPECT_NEAR(b.bounds.w, std::sqrt(2.0f), 1e-5f);
    Model* shared = a.model;
    a.Release();
    a.Release();   // a second release takes nothing from the other user
    EXPECT_EQ(shared->referenceCount, 1);
    EXPECT_EQ(b.model, shared);
    b.Release();
    // Losing the last user empties the name, which marks the record as free for another load.
    EXPECT_EQ(shared->name[0], '\0');
    // Counted after the release, so the check at the end shows that loading again reused the free
    // record instead of adding one.
    const uint32_t records = GlobalModelRegistry.models.count;
    ModelInstance c;
    c.Init();
    c.Load("Data/models\\ship.vlf");
    // The nameless record is not found by its old name, but the model is built again in it.
    EXPECT_EQ(c.model, shared);
    EXPECT_STREQ(c.model->name, "Data/models\\ship.vlf");
    EXPECT_EQ(c.model->referenceCount, 1);
    EXPECT_EQ(GlobalModelRegistry.models.count, records);
    c.Release();
}

// Runs every kind through release twice, first without a load and then with one.
TEST_F(InstanceTest, EveryKindReleasesHarmlesslyWhenNeverLoadedOrReleasedTwice) {
    ASSERT_EQ(StartRenderer(), 0);
    WriteFlatBmp("Data/textures/hull.bmp", 4, 4, 0xFF0000);
    WriteQuadModel("Data/models/ship.vlf", "hull.bmp");
    const char* path = "Data/models/ship.vlf";
    struct Kind {
        const char* name;
        std::function<void(bool load)> run;   // init, maybe load, release twice
    };
    // Each function makes its own local object, so the second run starts fresh and inherits
    // nothing from the first.
    const Kind kKinds[] = {
        {"model instance", [&](bool load) { ModelInstance k; k.Init(); if (load) k.Load(path); k.Release(); k.Release(); }},
        {"billboard", [&](bool load) { Billboard k; k.Init(1); if (load) k.Load(path); k.Release(); k.Release(); }},
        {"shot", [&](bool load) { Shot k; k.Init(); if (load) k.Load(path); k.Release(); k.Release(); }},
        {"ship shield", [&](bool load) { ShipShield k; k.Init(); if (load) k.Load(path); k.Release(); k.Release(); }},
        {"texture", [&](bool load) { Texture k; k.Init(); if (load) k.Create("Data/textures/hull.bmp", nullptr); k.Release(); k.Release(); }},
    };
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        k.run(false);
        k.run(true);
        // A reference left behind by a kind would show here as a record still found by its path
        // with a count above 0. Finding no record passes as well, which is the normal case once
        // the name is emptied.
        Model* model = GlobalModelRegistry.Find(path);
        EXPECT_TRUE(model == nullptr || model->referenceCount == 0);
    }
}

// Steps an explosion through its three pictures and past the last one. The billboard is started by
// setting active and elapsed directly.
TEST_F(InstanceTest, AnimatedBillboardShowsEachFrameForTwoUpdatesThenSwitchesOff) {
    ASSERT_EQ(StartRenderer(), 0);
    for (const char* frame : {"Data/textures/Boom01.bmp", "Data/textures/Boom02.bmp", "Data/textures/Boom03.bmp"}) {
        WriteFlatBmp(frame, 4, 4, 0xFFFF00);
    }
    WriteTextureFile("Data/textures/Boom.vlf",
                     {"Data\\textures\\Boom01.bmp", "Data\\textures\\Boom02.bmp", "Data\\textures\\Boom03.bmp"}, 1.0f);
    WriteQuadModel("Data/billboards/boom.vlf", "Boom01.bmp");
    Camera camera;
    camera.Init();
    camera.MakeCurrent();
    Billboard boom;
    boom.Init(BillboardBlended);
    boom.Load("Data/billboards\\boom.vlf");
    ASSERT_TRUE(boom.flags & BillboardAnimated);
    EXPECT_EQ(boom.model->materialIndex, 1u);
    Texture* first = boom.frame;
    ASSERT_NE(first, nullptr);
    // The frames are chained through nextFrame. Their addresses are taken before the first update,
    // so the loop can compare against fixed pointers.
    Texture* frames[3] = {first, first->nextFrame, first->nextFrame->nextFrame};
    boom.active = 1;
    boom.elapsed = 0.0f;
    // Update n shows frame n / 2: updates 0 and 1 show the first, 4 and 5 the last.
    const int kShown[] = {0, 0, 1, 1, 2, 2};
    for (int update = 0; update < 6; ++update) {
        boom.Update();
        EXPECT_EQ(boom.frame, frames[kShown[update]]) << update;
        EXPECT_EQ(boom.active, 1) << update;
    }
    // The seventh update runs past the last frame: the billboard goes inactive and returns to the
    // first frame, ready for another start.
    boom.Update();
    EXPECT_EQ(boom.active, 0);
    EXPECT_EQ(boom.frame, first);
    boom.Release();
}

// Draws the three blended kinds in one frame, then checks that no changed state is left for
// whatever is drawn next.
TEST_F(InstanceTest, BlendedDrawsSetTheirStatesBack) {
    ASSERT_EQ(StartRenderer(), 0);
    WriteFlatBmp("Data/textures/hull.bmp", 4, 4, 0xFF0000);
    WriteQuadModel("Data/models/ship.vlf", "hull.bmp");
    Camera camera;
    camera.Init();
    camera.MakeCurrent();
    camera.SetPosition(0, 0, -5);
    camera.Update();
    ModelInstance instance;
    instance.Init();
    instance.flags = 1;
    instance.Load("Data/models/ship.vlf");
    instance.Update();
    Billboard billboard;
    billboard.Init(BillboardBlended);
    billboard.Load("Data/models/ship.vlf");
    billboard.Update();
    // The shield loads the same path as the instance, so both use one model, and the material
    // index set by this later load applies to both.
    ShipShield shield;
    shield.Init();
    shield.Load("Data/models/ship.vlf");
    EXPECT_EQ(shield.instance.flags & 1, 1);
    EXPECT_EQ(shield.instance.model->materialIndex, 2u);
    Frame([&] {
        instance.Draw();
        billboard.Draw();
        // Without this the shield's Draw would return at once and its states would go untested.
        shield.state = ShieldShown;
        shield.Draw();
    });
    ExpectDefaultStates("blended instance, billboard and shield");
    instance.Release();
    billboard.Release();
    shield.Release();
}

// Compares the centre pixel of one shot drawn idle and then flying, with nothing but the state
// byte changed in between.
TEST_F(InstanceTest, HoldersDrawOnlyWhileShown) {
    ASSERT_EQ(StartRenderer(), 0);
    WriteFlatBmp("Data/textures/hull.bmp", 4, 4, 0xFFFFFF);
    WriteQuadModel("Data/models/shot.vlf", "hull.bmp");
    Camera camera;
    camera.Init();
    camera.MakeCurrent();
    camera.SetPosition(0, 0, -3);
    camera.Update();
    Shot shot;
    shot.Init();
    shot.Load("Data/models/shot.vlf");
    // Reset comes after Load because the material index is written into the loaded model.
    shot.Reset();
    EXPECT_EQ(shot.instance.model->materialIndex, 1u);
    shot.instance.Update();
    // Row 24, column 32 of the 64 x 48 picture, where the quad covers the view.
    auto centre = [&] { return Picture().pixels[24 * 64 + 32]; };
    Frame([&] { shot.Draw(); });
    // The grey has been through 16 bits: red and blue at 10 of 31 widen to 0x52, green at 21 of 63
    // to 0x55.
    EXPECT_EQ(centre(), 0x525552u);   // idle: nothing drawn over the grey
    shot.state = ShotFlying;
    Frame([&] { shot.Draw(); });
    // No light is created in this test, so the white comes from the material alone.
    EXPECT_EQ(centre(), 0xFFFFFFu);   // self-lit white
    shot.Release();
}

// Becoming current and updating are separate steps, and the device's view changes only when both
// have happened. Element [3][1] is the view's y translation, which is not 0 for either camera
// placed here.
TEST_F(InstanceTest, CameraSetsTheViewOnlyWhenItUpdatesAsTheCurrentOne) {
    ASSERT_EQ(StartRenderer(), 0);
    Camera camera, other;
    camera.Init();
    other.Init();
    camera.SetPosition(0, 75, -30);
    camera.SetRotation(-0.8f, 0, 0);
    camera.MakeCurrent();
    Matrix4 view;
    GlobalRenderer.device->GetTransform(TransformState::View, &view);
    EXPECT_EQ(view.m[3][1], 0.0f);   // not yet
    other.SetPosition(1, 2, 3);
    // Had this update reached the device, the unturned camera's y of 2 would appear as -2.
    other.Update();
    GlobalRenderer.device->GetTransform(TransformState::View, &view);
    EXPECT_EQ(view.m[3][1], 0.0f);   // not the current camera
    camera.Update();
    GlobalRenderer.device->GetTransform(TransformState::View, &view);
    // Compared exactly, without a tolerance, since the matrix should be handed over as it is.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(view.m[r][c], camera.matrix.m[r][c]);
}

TEST_F(InstanceTest, LightsTakeIndicesInCreationOrderAndReachTheDeviceUnchanged) {
    ASSERT_EQ(StartRenderer(), 0);
    // Read first instead of assuming 0, because the counter is global and lights made earlier in
    // the same process may have moved it.
    const int32_t base = NextLightIndex;
    Light scene, white, green;
    scene.Create(3, 0, 0, 0, 0, -1, 1, 1.5f, 1.5f, 1.5f, 0, 0, 0, 0, 0);
    white.Create(1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0.05f, 100);
    green.Create(1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.05f, 100);
    EXPECT_EQ(scene.lightIndex, base);
    EXPECT_EQ(white.lightIndex, base + 1);
    EXPECT_EQ(green.lightIndex, base + 2);
    LightRecord record;
    GlobalRenderer.device->GetLight(static_cast<uint32_t>(base), &record);
    EXPECT_EQ(record.type, 3u);
    EXPECT_EQ(record.direction[1], -1.0f);
    EXPECT_EQ(record.direction[2], 1.0f);
    // Brightness above 1 must arrive unclamped.
    EXPECT_EQ(record.diffuse.r, 1.5f);
    EXPECT_EQ(record.diffuse.a, 0.0f);
    bool enabled = true;
    GlobalRenderer.device->GetLightEnable(static_cast<uint32_t>(base), &enabled);
    // Creating a light leaves it off; it takes a separate Enable call to turn it on.
    EXPECT_FALSE(enabled);
    white.Enable();
    GlobalRenderer.device->GetLightEnable(static_cast<uint32_t>(base + 1), &enabled);
    EXPECT_TRUE(enabled);
    white.lightPosition[0] = 12;
    white.range = 7;
    // Update sends the edited position and range together with the fields left alone, so
    // attenuation1 still holds 0.05 from Create.
    white.Update();
    GlobalRenderer.device->GetLight(static_cast<uint32_t>(base + 1), &record);
    EXPECT_EQ(record.position[0], 12.0f);
    EXPECT_EQ(record.range, 7.0f);
    EXPECT_EQ(record.attenuation1, 0.05f);
}
}  // namespace
