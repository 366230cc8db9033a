/*
 * Keeps a light's settings in plain fields and copies them into a device record under the light's
 * own index. Create fills the fields, takes the next index and calls Update, which rebuilds and
 * sends the record; a field changed later reaches the device at the next Update. Enable and
 * Disable switch that index on and off separately.
 */
#include "render/light.h"

#include "platform/graphics/display_device.h"
#include "render/render_globals.h"

int32_t NextLightIndex = 0;

void Light::Create(uint8_t type, float px, float py, float pz, float dx, float dy, float dz, float red, float green,
                   float blue, float specularRed, float specularGreen, float specularBlue, float newAttenuation,
                   float newRange) {
    lightType = type;
    lightPosition[0] = px;
    lightPosition[1] = py;
    lightPosition[2] = pz;
    lightDirection[0] = dx;
    lightDirection[1] = dy;
    lightDirection[2] = dz;
    diffuse[0] = red;
    diffuse[1] = green;
    diffuse[2] = blue;
    specular[0] = specularRed;
    specular[1] = specularGreen;
    specular[2] = specularBlue;
    attenuation = newAttenuation;
    range = newRange;
    lightIndex = NextLightIndex++;
    Update();
}

void Light::Update() {
    // Starting from a blank record puts every field not set below back to its default.
    record = LightRecord{};
    record.type = lightType;
    for (int i = 0; i < 3; ++i) {
        record.position[i] = lightPosition[i];
        record.direction[i] = lightDirection[i];
    }
    record.diffuse = ColourValue{diffuse[0], diffuse[1], diffuse[2], 0.0f};
    record.specular = ColourValue{specular[0], specular[1], specular[2], 0.0f};
    record.attenuation1 = attenuation;
    record.range = range;
    // A negative index would become a huge light number in the cast, so such a light is not sent.
    if (GlobalRenderer.device && lightIndex >= 0) {
        GlobalRenderer.device->SetLight(static_cast<uint32_t>(lightIndex), &record);
    }
}

void Light::Enable() {
    if (GlobalRenderer.device && lightIndex >= 0) GlobalRenderer.device->LightEnable(static_cast<uint32_t>(lightIndex), true);
}

void Light::Disable() {
    if (GlobalRenderer.device && lightIndex >= 0) GlobalRenderer.device->LightEnable(static_cast<uint32_t>(lightIndex), false);
}
