/*
 * Stores the global material list and fills it in a fixed order, which decides each material's
 * index.
 */
#include "math/material_list.h"

#include <cassert>

MaterialList GlobalMaterials;

void MaterialList::Init() { count = 0; }
void MaterialList::Clear() { count = 0; }

void MaterialList::Add(const Material& material) {
    assert(count < kCapacity && "the game adds three materials");
    // Where NDEBUG removes the assert, this check alone prevents a write past the array.
    if (count >= kCapacity) return;
    materials[count++] = material;
}

void MaterialList::AddGameMaterials() {
    Clear();
    const ColourValue white{1.0f, 1.0f, 1.0f, 0.0f};
    Material lit;
    lit.diffuse = white;
    lit.ambient = white;
    // Copied before emissive is set, so `lit` keeps none.
    Material selfLit = lit;
    selfLit.emissive = white;
    Material emissiveOnly;
    emissiveOnly.emissive = white;
    Add(lit);
    Add(selfLit);
    Add(emissiveOnly);
}
