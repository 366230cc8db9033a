#pragma once
// A light of the device's fixed-function lighting, with a device index handed out in creation
// order and never reused. Created once, switched on and off at will; a moved light is updated.

#include <cstdint>

#include "platform/graphics/light_record.h"

struct Light {
    uint8_t lightType = 0;            // 1 point, 2 spot, 3 directional
    float lightPosition[3] = {};
    float lightDirection[3] = {};     // not normalised here
    float diffuse[3] = {};            // may exceed 1
    float specular[3] = {};
    float attenuation = 0.0f;         // linear
    float range = 0.0f;
    int32_t lightIndex = -1;
    LightRecord record;

    // Stores the values, takes the next light index, builds the record and sets it on the device
    // (not enabled).
    void Create(uint8_t type, float px, float py, float pz, float dx, float dy, float dz, float red, float green,
                float blue, float specularRed, float specularGreen, float specularBlue, float newAttenuation,
                float newRange);
    // Rebuilds the whole record from the fields and sets it again.
    void Update();
    void Enable();
    void Disable();
};
