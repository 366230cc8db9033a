/*
 * Runs a burst from start to finish over a fixed pool of particles. Starting one fills the pool
 * from the front, shards first and sparks behind them, and each update then advances those slots.
 * A dead particle keeps its slot and is skipped until the next start. Shard matrices are rebuilt
 * from the updated positions, so that step belongs between updating and drawing. All systems share
 * one sprite for their sparks, kept alive by the reference count of its model.
 */
#include "scene/particle_system.h"

#include "math/game_random.h"
#include "math/material_list.h"
#include "platform/graphics/display_device.h"
#include "platform/graphics/graphics_constants.h"
#include "render/render_globals.h"
#include "render/texture.h"
#include "scene/scene_globals.h"

namespace {
const char* const kSparkModel = "Data\\billboards\\particle01.vlf";

int Random() { return GameRandom::Next(); }
}  // namespace

void ParticleSystem::Init(uint8_t newKind) {
    kind = newKind;
    position[0] = position[1] = position[2] = 0.0f;
    active = 0;
    count = 0;
    aliveCount = 0;
    // Has to be read before the next line replaces the pool: a second Init gets a fresh pool but
    // must not count a second use of the sprite, because Release gives back just one.
    const bool held = particles != nullptr;
    particles = MakeOwnedArray<Particle>(kPoolSize);
    if (held) return;  // this system already counts as a user of the sprite
    // The first system loads the sprite; every other one counts one more use of its model, so the
    // sprite lives until the last system lets it go.
    if (ParticleSprite.model) {
        ++ParticleSprite.model->referenceCount;
    } else {
        ParticleSprite.Init(BillboardBlended);
        ParticleSprite.Load(kSparkModel);
    }
}

void ParticleSystem::Release() {
    count = 0;
    aliveCount = 0;
    active = 0;
    if (!particles) return;   // never initialised, or already released: the sprite use is gone too
    particles.reset();
    if (Model* model = ParticleSprite.model) {
        model->Release();
        if (model->referenceCount <= 0) {
            // With the pointer cleared, the next Init takes the loading branch again instead of
            // counting a use on a released model.
            ParticleSprite.model = nullptr;   // the last use is gone; the record stays with the registry
            ParticleSprite.frame = nullptr;
        }
    }
}

void ParticleSystem::Start(const Model* model) {
    if (kind != 1 || !particles || !model) return;
    const uint32_t extra = (flags & ParticlesNoSparks) ? 0 : kSparks;
    uint32_t shards = model->faceCount;
    if (!model->faces) shards = 0;
    // Sparks keep their room and the shards give way: 250 faces with 8 sparks leave 192 shards, or
    // 200 when sparks are off.
    if (shards > kPoolSize - extra) shards = kPoolSize - extra;
    count = aliveCount = shards + extra;

    const ShardVertex* source = nullptr;
    void* data = nullptr;
    // If the lock fails, source stays null and the shards are still created, with all-zero
    // vertices.
    if (model->sourceBuffer && model->sourceBuffer->Lock(kLockWait, &data, nullptr) == kGraphicsOk) {
        source = static_cast<const ShardVertex*>(data);
    }
    Texture* texture = model->faces && model->faceCount ? model->faces[0].texture : nullptr;
    for (uint32_t i = 0; i < shards; ++i) {
        Particle& p = particles[i];
        p.type = Shard;
        p.alive = 1;
        p.lifetime = static_cast<uint32_t>(Random() % 15 + 30);
        p.age = 0;
        p.scale = 1.0f;
        // Brings the scale to about zero just as age reaches lifetime: with a lifetime of 40, each
        // update takes off 0.025.
        p.scaleStep = 1.0f / static_cast<float>(p.lifetime);
        SetIdentity(p.matrix);
        for (int k = 0; k < 3; ++k) p.position[k] = p.rotation[k] = 0.0f;
        p.vertexCount = 3;
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = model->faces[i].vertexIndices[k];
            p.vertices[k] = source && v < model->vertexCount ? source[v] : ShardVertex{};
        }
        p.faceCount = 1;
        p.faces[0] = ModelFace{};
        p.faces[0].vertexIndices[0] = 0;
        p.faces[0].vertexIndices[1] = 1;
        p.faces[0].vertexIndices[2] = 2;
        p.texture = texture;
        p.indexCount = 3;
        p.indices[0] = 0;
        p.indices[1] = 1;
        p.indices[2] = 2;
        // The average of the corners becomes the shard's position, and the corners are then made
        // relative to it, so the shard turns about its own middle. Corners at x 0, 3 and 6 give
        // position 3 and corners -3, 0 and 3.
        p.position[0] = (p.vertices[0].x + p.vertices[1].x + p.vertices[2].x) / 3.0f;
        p.position[1] = (p.vertices[0].y + p.vertices[1].y + p.vertices[2].y) / 3.0f;
        p.position[2] = (p.vertices[0].z + p.vertices[1].z + p.vertices[2].z) / 3.0f;
        for (int k = 0; k < 3; ++k) {
            p.vertices[k].x -= p.position[0];
            p.vertices[k].y -= p.position[1];
            p.vertices[k].z -= p.position[2];
        }
        // The centre, still measured from the model's origin, doubles as the outward direction.
        p.direction.Set(p.position[0], p.position[1], p.position[2], 0.0f);
        p.direction.ComputeLength();
        p.direction.Normalize();
        p.speed = static_cast<float>(Random() % 10 + 1) / 2.0f;
        for (int k = 0; k < 3; ++k) p.spin[k] = static_cast<float>(Random() % 100) / 500.0f;
    }
    if (source) model->sourceBuffer->Unlock();

    for (uint32_t i = shards; i < shards + extra; ++i) {
        Particle& p = particles[i];
        p.type = Spark;
        p.alive = 1;
        p.lifetime = static_cast<uint32_t>(Random() % 15 + 30);
        p.age = 0;
        p.scale = 1.0f;
        p.scaleStep = 1.0f / static_cast<float>(p.lifetime);
        for (int k = 0; k < 3; ++k) {
            // Sparks start at the world point itself and don't follow later changes to the
            // system's position, while shards have it added whenever their matrices are rebuilt.
            p.position[k] = position[k];
            p.rotation[k] = 0.0f;
        }
        // Separate statements fix the order of the three draws; as arguments of one call they
        // could be evaluated in any order. Each value lies between -1.00 and 0.99.
        const float x = static_cast<float>(Random() % 200 - 100) / 100.0f;
        const float y = static_cast<float>(Random() % 200 - 100) / 100.0f;
        const float z = static_cast<float>(Random() % 200 - 100) / 100.0f;
        p.direction.Set(x, y, z, 0.0f);
        p.direction.ComputeLength();
        p.direction.Normalize();
        p.speed = static_cast<float>(Random() % 10 + 1) / 2.0f;
    }
    materialIndex = model->materialIndex;
}

void ParticleSystem::Update() {
    if (!particles) return;
    for (uint32_t i = 0; i < count; ++i) {
        Particle& p = particles[i];
        if (!p.alive) continue;
        ++p.age;
        // Slows by 0.2 only while the result stays above 0.3: a speed of 1.0 falls to 0.8, 0.6 and
        // 0.4, then holds, and 0.5 never slows.
        if (p.speed - 0.2f > 0.3f) p.speed -= 0.2f;
        // Death comes on the update after the full lifetime. The particle still finishes this
        // pass, but later passes skip it, so it is counted off once.
        if (p.age > p.lifetime) {
            p.alive = 0;
            --aliveCount;
        }
        p.scale -= p.scaleStep;
        for (int k = 0; k < 3; ++k) p.rotation[k] += p.spin[k];
        p.position[0] += p.direction.x * p.speed;
        p.position[1] += p.direction.y * p.speed;
        p.position[2] += p.direction.z * p.speed;
    }
    if (aliveCount == 0) active = 0;
}

void ParticleSystem::UpdateMatrices() {
    if (!particles) return;
    for (uint32_t i = 0; i < count; ++i) {
        Particle& p = particles[i];
        // Only Draw reads a matrix, and only a living particle's; a dead one never lives again
        // before its system is started anew.
        if (p.type != Shard || !p.alive) continue;
        SetScaledTurnedMoved(p.matrix, p.scale, p.rotation, position, p.position);
    }
}

void ParticleSystem::Draw() {
    RenderDevice* d = GlobalRenderer.device;
    if (!d || !particles) return;
    // An index past the list leaves the device's current material in place.
    if (materialIndex < GlobalMaterials.count) d->SetMaterial(&GlobalMaterials.materials[materialIndex]);
    if (flags & ParticlesBlended) d->SetRenderState(RenderState::AlphaBlendEnable, 1);
    // Shards show both faces; sparks and everything after the system see the usual culling. The
    // shards between sparks go to the device together, culling off around them.
    WorldTriangle shards[64];
    uint32_t gathered = 0;
    // Sends the gathered shards and empties the batch. The entries point into the pool rather than
    // copying it. 150 shards in a row go out as 64, 64 and 22.
    const auto drawShards = [&] {
        if (gathered == 0) return;
        d->SetRenderState(RenderState::CullMode, CullNone);
        d->DrawWorldTriangles(shards, gathered);
        d->SetRenderState(RenderState::CullMode, CullCounterClockwise);
        gathered = 0;
    };
    for (uint32_t i = 0; i < count; ++i) {
        Particle& p = particles[i];
        if (!p.alive) continue;
        if (p.type == Shard) {
            // A shard of an untextured face is drawn untextured.
            shards[gathered++] = WorldTriangle{&p.matrix, p.texture ? p.texture->surface : nullptr, p.vertices, p.indices};
            if (gathered == sizeof shards / sizeof shards[0]) drawShards();
        } else if (p.type == Spark) {
            // Flushing first keeps the drawing in pool order and restores the usual culling before
            // the sprite is drawn.
            drawShards();
            // The one sprite is moved, updated and drawn anew for each spark. The particle's scale
            // isn't passed on, so a spark doesn't shrink.
            ParticleSprite.object.SetPosition(p.position[0], p.position[1], p.position[2]);
            ParticleSprite.Update();
            ParticleSprite.Draw();
        }
    }
    // Sends the last partly filled batch, which no full batch or spark has flushed.
    drawShards();
    if (flags & ParticlesBlended) d->SetRenderState(RenderState::AlphaBlendEnable, 0);
}
