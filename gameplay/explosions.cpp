/*
 * Hands out and stops explosion slots, in which one index pairs a billboard with its shard burst.
 * The billboard's active flag alone decides whether a slot is free, so a burst still running there
 * is started anew when the slot is reused.
 */
#include "gameplay/explosions.h"

#include "gameplay/play_state.h"
#include "scene/model.h"

void SpawnExplosion(const Model* model, float x, float y, float z) {
    for (int i = 0; i < kExplosionSlots; ++i) {
        Billboard& billboard = ExplosionBillboards[i];
        if (billboard.active) continue;
        billboard.object.SetPosition(x, y, z);
        billboard.active = 1;
        billboard.elapsed = 0.0f;
        // A slot stopped by a new wave mid-animation would otherwise go on from that frame.
        const Model* own = billboard.model;
        // The first frame is the texture of the model's first face; without a model or faces the
        // frame stays as it was.
        if (own && own->faces && own->faceCount) billboard.frame = own->faces[0].texture;
        ParticleSystem& burst = ExplosionParticles[i];
        burst.position[0] = x;
        burst.position[1] = y;
        burst.position[2] = z;
        burst.Start(model);
        burst.active = 1;
        return;
    }
}

void StopExplosions() {
    for (int i = 0; i < kExplosionSlots; ++i) {
        ExplosionBillboards[i].active = 0;
        ExplosionParticles[i].active = 0;
    }
}
