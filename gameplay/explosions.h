#pragma once
// The explosion pool: a billboard and a shard burst per slot.

struct Model;

// Starts an explosion at (x, y, z) in the first free slot: the billboard's animation from its
// first frame and a burst of `model`'s triangles. A full pool starts nothing.
void SpawnExplosion(const Model* model, float x, float y, float z);
// Every explosion and its burst stops at once (a new wave).
void StopExplosions();
