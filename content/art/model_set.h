#pragma once
// The groups of models the generator writes, each with its textures. Each returns false, after
// saying why on stderr, when a file cannot be written.

bool WriteShipModels();     // the ship, its shield, the three shots, the four capsules
bool WriteAlienModels();    // the five alien kinds
bool WriteSceneryModels();  // the rock shield, the backdrop, the Earth
bool WriteBillboards();     // the explosion with its animation, the spark

// Model sizes the game's rules are tuned for; the tests hold the models to them.
inline constexpr int kMaxBurstFaces = 192;   // models that burst into shards: 200 particles less 8 sparks
inline constexpr int kMaxShieldFaces = 200;  // the ship shield bursts without sparks
inline constexpr int kMaxModelTextures = 8;  // face groups a model may have
