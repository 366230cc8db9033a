// Particle bursts: how many particles a model gives, the fixed order of random draws, motion,
// death and the pool's limit.
#include <cmath>

#include "math/game_random.h"
#include "render/camera.h"
#include "render/tests/render_fixture.h"
#include "scene/particle_system.h"
#include "scene/scene_globals.h"

namespace {
// The game's generator, stepped here independently of the game's.
struct Sequence {
    uint32_t state;
    int Next() {
        // Unsigned arithmetic wraps at 2^32, which the generator relies on; the result is bits 16
        // to 30, from 0 to 32767. From 1234 the state becomes 266623053 and the first value is
        // 4068.
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

// Gives each test a particle system set up after the renderer and the billboard file, and released
// before the base fixture is torn down, the reverse order of SetUp.
class ParticleSystemTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        ASSERT_EQ(StartRenderer(), 0);
        WriteModelFile("Data/billboards/particle01.vlf", {{-1, -1, 0, 0, 1}, {-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}},
                       {{0, 1, 2, 0}}, {"none"});
        system.Init(1);
    }
    void TearDown() override {
        system.Release();
        RenderFixture::TearDown();
    }
    // A model of `faces` triangles; face i lies around (i, 0, 0), face 0 around the origin.
    const Model* Burstable(int faces) {
        std::vector<FixtureVertex> vertices;
        std::vector<FixtureFace> list;
        for (int i = 0; i < faces; ++i) {
            const float x = static_cast<float>(i);
            // The corners average to exactly (i, 0, 0): x is (i - 1 + i + 2 + i - 1) / 3 and y is
            // (-1 - 1 + 2) / 3. No corner is shared between faces.
            vertices.push_back({x - 1, -1, 0, 0, 0});
            vertices.push_back({x + 2, -1, 0, 0, 0});
            vertices.push_back({x - 1, 2, 0, 0, 0});
            list.push_back({3 * i, 3 * i + 1, 3 * i + 2, 0});
        }
        const std::string path = "Data/models/burst" + std::to_string(faces) + ".vlf";
        WriteModelFile(path.c_str(), vertices, list, {"none"});
        return GlobalModelRegistry.Create(path.c_str());
    }
    ParticleSystem system;
};

TEST_F(ParticleSystemTest, AModelBurstsIntoShardsAndSparksThatFitThePool) {
    struct Case {
        int faces;
        uint16_t flags;
        uint32_t shards, sparks;
    };
    // The pool holds 200 particles and the eight sparks keep their places: 250 faces give 200 - 8
    // = 192 shards, or 200 when sparks are off. A model without faces still gives sparks.
    const Case kCases[] = {{12, 0, 12, 8}, {12, ParticlesNoSparks, 12, 0}, {250, 0, 192, 8},
                           {250, ParticlesNoSparks, 200, 0}, {0, 0, 0, 8}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.faces << " faces, flags " << c.flags);
        system.flags = c.flags;
        system.Start(Burstable(c.faces));
        EXPECT_EQ(system.count, c.shards + c.sparks);
        EXPECT_EQ(system.aliveCount, c.shards + c.sparks);
        uint32_t shards = 0, sparks = 0;
        for (uint32_t i = 0; i < system.count; ++i) {
            shards += system.particles[i].type == Shard;
            sparks += system.particles[i].type == Spark;
        }
        EXPECT_EQ(shards, c.shards);
        EXPECT_EQ(sparks, c.sparks);
    }
}

// The checks replay Start's draws through r, so they must keep the order and number of those
// draws; dropping one shifts all that follow.
TEST_F(ParticleSystemTest, RandomValuesAreDrawnInAFixedOrder) {
    const Model* model = Burstable(2);
    system.position[0] = 10;
    // Seeded only after the model is built, so that nothing done while loading can shift the
    // sequence.
    GameRandom::Seed(1234);
    Sequence r{1234};
    system.Start(model);
    for (uint32_t i = 0; i < 2; ++i) {   // shards: lifetime, speed, spin x, y, z
        const Particle& p = system.particles[i];
        // Lifetimes run from 30 to 44. The first value, 4068, gives 4068 % 15 + 30 = 33.
        EXPECT_EQ(p.lifetime, static_cast<uint32_t>(r.Next() % 15 + 30));
        EXPECT_FLOAT_EQ(p.scaleStep, 1.0f / p.lifetime);
        EXPECT_FLOAT_EQ(p.speed, (r.Next() % 10 + 1) / 2.0f);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(p.spin[k], (r.Next() % 100) / 500.0f);
    }
    for (uint32_t i = 2; i < 10; ++i) {   // sparks: lifetime, direction x, y, z, speed
        const Particle& p = system.particles[i];
        EXPECT_EQ(p.lifetime, static_cast<uint32_t>(r.Next() % 15 + 30));
        float d[3];
        for (float& v : d) v = (r.Next() % 200 - 100) / 100.0f;
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        EXPECT_NEAR(p.direction.x, d[0] / length, 1e-6f);
        EXPECT_NEAR(p.direction.z, d[2] / length, 1e-6f);
        EXPECT_FLOAT_EQ(p.speed, (r.Next() % 10 + 1) / 2.0f);
        EXPECT_EQ(p.position[0], 10.0f);
    }
    // Face 0 is centred on the model's origin: no direction, it spins in place.
    EXPECT_EQ(system.particles[0].direction.x, 0.0f);
    EXPECT_EQ(system.particles[0].direction.w, 0.0f);
    // Face 1 is centred at (1, 0, 0), so it flies along x; its first corner at x = 0 lies at -1
    // from that centre.
    EXPECT_FLOAT_EQ(system.particles[1].direction.x, 1.0f);
    EXPECT_FLOAT_EQ(system.particles[1].vertices[0].x, -1.0f);   // relative to the shard's centre
}

TEST_F(ParticleSystemTest, SpeedsFallToAFloorAndParticlesDieAfterTheirLifetime) {
    system.flags = ParticlesNoSparks;
    system.Start(Burstable(2));
    system.active = 1;
    struct Case {
        float start;
        std::vector<float> after;   // speed after each update
    };
    // Each update takes 0.2 off a speed above 0.5. A speed of 0.5 stays, while 0.6 drops once to
    // 0.4 and then rests there.
    const Case kCases[] = {
        {5.0f, {4.8f, 4.6f}},
        {0.5f, {0.5f, 0.5f}},
        {0.6f, {0.4f, 0.4f}},
    };
    for (const Case& c : kCases) {
        Particle p;
        p.alive = 1;
        p.lifetime = 100;
        p.speed = c.start;
        system.particles[1] = p;
        system.count = 2;
        for (float expected : c.after) {
            system.Update();
            EXPECT_NEAR(system.particles[1].speed, expected, 1e-5f) << c.start;
        }
    }
    Particle p;
    p.alive = 1;
    p.speed = 5.0f;
    p.lifetime = 30;
    system.particles[1] = p;
    // From 5 the speed needs 23 updates to reach 0.4, fewer than the lifetime of 30; the updates
    // after that must not lower it.
    for (int i = 0; i < 40; ++i) system.Update();
    EXPECT_NEAR(system.particles[1].speed, 0.4f, 1e-5f);

    // A single shard, so its death ends the whole burst and clears active.
    system.flags = ParticlesNoSparks;
    system.Start(Burstable(1));
    system.active = 1;
    const uint32_t lifetime = system.particles[0].lifetime;
    for (uint32_t i = 0; i < lifetime; ++i) system.Update();
    EXPECT_EQ(system.particles[0].alive, 1);
    // The scale falls by 1/lifetime per update and is about 0 after lifetime updates, so one more
    // makes it negative and kills the shard. It ends at most 1/30, about 0.033, below zero.
    system.Update();
    EXPECT_EQ(system.particles[0].alive, 0);
    EXPECT_LT(system.particles[0].scale, 0.0f);
    EXPECT_GT(system.particles[0].scale, -0.05f);
    EXPECT_EQ(system.active, 0);
}

TEST_F(ParticleSystemTest, DrawingSetsStatesBackAndTheSpriteIsSharedByEverySystem) {
    Camera camera;
    camera.Init();
    camera.MakeCurrent();
    camera.SetPosition(0, 0, -20);
    camera.Update();
    ParticleSystem second;
    second.Init(1);
    ASSERT_NE(ParticleSprite.model, nullptr);
    EXPECT_EQ(ParticleSprite.model->referenceCount, 2);
    system.flags = ParticlesBlended;
    system.Start(Burstable(3));
    system.active = 1;
    system.Update();
    system.UpdateMatrices();
    Frame([&] { system.Draw(); });
    ExpectDefaultStates("particles");
    second.Release();
    // Both systems hold a reference to the one sprite. Releasing second again must not drop
    // another, or the count would reach 0 while system still uses it.
    second.Release();
    EXPECT_EQ(ParticleSprite.model->referenceCount, 1);
}
}  // namespace
