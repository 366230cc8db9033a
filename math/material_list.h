#pragma once
#include <cstdint>

#include "math/material.h"

// The fixed list of materials that models choose from by index. One global list; the scene
// services fill it with the three game materials at start-up and clear it at shutdown.
struct MaterialList {
    static constexpr uint32_t kCapacity = 16;
    uint32_t count = 0;
    Material materials[kCapacity];

    void Init();
    void Clear();
    // Copies one record into the slot at `count`; a full list ignores the record.
    void Add(const Material& material);
    // Clears the list and adds the game's three: 0 plain lit, 1 fully self-lit, 2 emissive only.
    void AddGameMaterials();
};

extern MaterialList GlobalMaterials;  // written by the scene services' set-up and shutdown only
