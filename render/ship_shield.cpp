/*
 * Keeps a blended model instance behind a state byte, which Draw checks before passing the call
 * on.
 */
#include "render/ship_shield.h"

#include "scene/model.h"

void ShipShield::Init() {
    state = 0;
    duration = 300;
    scrollU = -0.02f;
    scrollV = -0.04f;
    instance.Init();
    instance.flags |= 1;
}

bool ShipShield::Load(const char* path) {
    const bool loaded = instance.Load(path);
    // The index lives in the model, so instances sharing that model see it too.
    if (instance.model) instance.model->materialIndex = 2;
    return loaded;
}

void ShipShield::Release() {
    instance.Release();
}

void ShipShield::Draw() {
    if (state == 1) instance.Draw();
}
